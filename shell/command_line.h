// The program's command line: what the user asked for, read from argv
// without touching the terminal or the file system.
#pragma once

#include <cstdint>
#include <string>

enum CommandAction {
    COMMAND_PLAY,     // start the game
    COMMAND_HELP,     // print the usage and end
    COMMAND_VERSION,  // print the version and end
    COMMAND_ERROR,    // print error and end with status 2
    COMMAND_TEST_RUN, // play computer games on a map and print the results
    COMMAND_SERVE,    // serve the browser site and game rooms
    COMMAND_ROOM,     // one room's game, started by the server on a descriptor
    COMMAND_JOIN,     // a room of a server, in this terminal
};

inline constexpr int DEFAULT_SERVE_PORT = 8080;
// How long a room no one is in waits for someone to come back, how long a
// room's game may leave keys unread and say nothing before it is taken for
// hung, and how long keppu --join tries to take a lost connection back.
inline constexpr int DEFAULT_ROOM_IDLE_S = 30 * 60;
inline constexpr int DEFAULT_ROOM_HANG_S = 30;
inline constexpr int DEFAULT_RECONNECT_S = 30;
inline constexpr int MAX_WAIT_S = 7 * 24 * 60 * 60;

// What a test run plays when the command line does not say.
inline constexpr long DEFAULT_TEST_GAMES = 100;
inline constexpr long MAX_TEST_GAMES = 1000000000;
inline constexpr int MAX_TEST_JOBS = 1024;

struct CommandLine {
    CommandAction action = COMMAND_PLAY;
    std::string maps_folder;  // --maps; empty when not given
    bool user_maps = false;   // --user-maps: the user's own maps folder
    std::string language;     // --language; empty: the environment's
    bool mouse = true;        // --no-mouse: false
    std::string error;        // one line, without the program's name
    std::string test_map;     // --test-run
    long test_games = DEFAULT_TEST_GAMES;  // --games
    uint32_t test_seed = 1;   // --seed: the first game's
    int test_jobs = 1;        // --jobs
    bool test_option_given = false;  // --games, --seed or --jobs
    std::string bind_address = "127.0.0.1";  // --bind
    int port = DEFAULT_SERVE_PORT;  // --port; 0: any free port, printed
    std::string site_folder;        // --site
    int room_fd = -1;               // --room
    std::string join_url;           // --join
    int32_t fixed_time = -1;        // --fixed-time: every room's time of day
    bool serve_option_given = false;  // --bind, --port, --site or --fixed-time
    int room_idle_s = DEFAULT_ROOM_IDLE_S;  // --room-idle
    int room_hang_s = DEFAULT_ROOM_HANG_S;  // --room-hang
    bool room_option_given = false;         // either
    int reconnect_s = DEFAULT_RECONNECT_S;  // --reconnect
    bool join_option_given = false;
};

// One option. Another option is another row of COMMAND_OPTIONS.
struct CommandOption {
    const char* name;        // "--maps"
    const char* short_name;  // "-h", or nullptr
    const char* argument;    // what the option takes ("DIR"), nullptr for none
    const char* help;        // its line in the usage
    // Takes the option into line; argument is nullptr for an option that
    // takes none. A refusal sets line.action to COMMAND_ERROR and line.error.
    void (*apply)(CommandLine& line, const char* argument);
};

extern const CommandOption COMMAND_OPTIONS[];
extern const int COMMAND_OPTION_COUNT;

// Reads argv[1..argc-1]. Options may come in any order; an option's
// argument is the next word or follows "=" ("--maps=DIR"); "--" ends the
// options. The first fault, --help or --version ends the reading.
CommandLine parse_command_line(int argc, const char* const* argv);

// The text of --help, every line ended by a newline.
std::string usage_text();
