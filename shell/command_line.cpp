/*
 * Turns the program's arguments into one CommandLine, or into an error line for the user.
 * parse_command_line walks the words, take_option looks each option up in COMMAND_OPTIONS, and the
 * row's function writes its value into the CommandLine. Help, version and a refusal end the walk.
 * Options that belong to one mode raise a flag as they are read, and the flags are compared with
 * the final action after the last word, so such an option may come before its mode. usage_text
 * prints its option list from the same table.
 */
#include "shell/command_line.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "shell/test_mode.h"

namespace {

// A refusal is an action of its own: finished sees COMMAND_ERROR and stops the reading, so the
// user is told of the first mistake. A second call would overwrite that message, hence the
// finished tests at the end of parse_command_line.
void refuse(CommandLine& line, const std::string& why) {
    line.action = COMMAND_ERROR;
    line.error = why + " (keppu --help lists the options)";
}

// Replaces whatever action came before and ends the reading, so "--serve --help --bogus" shows the
// help and never meets the unknown word.
void ask_help(CommandLine& line, const char*) { line.action = COMMAND_HELP; }
void ask_version(CommandLine& line, const char*) { line.action = COMMAND_VERSION; }
void no_mouse(CommandLine& line, const char*) { line.mouse = false; }
void use_user_maps(CommandLine& line, const char*) { line.user_maps = true; }

// The argument is never null here, since take_option refuses an option that lacks one, but
// "--maps=" arrives as an empty word.
void set_maps_folder(CommandLine& line, const char* folder) {
    if (*folder == '\0') return refuse(line, "--maps needs a folder, not an empty word");
    line.maps_folder = folder;
}

void set_language_code(CommandLine& line, const char* code) {
    if (*code == '\0') return refuse(line, "--language needs a language, not an empty word");
    line.language = code;
}

void set_test_map(CommandLine& line, const char* map) {
    if (*map == '\0') return refuse(line, "--test-run needs a map, not an empty word");
    // Only the default action gives way, so of --test-run and --serve the first given stays;
    // --room and --join replace either.
    if (line.action == COMMAND_PLAY) line.action = COMMAND_TEST_RUN;
    line.test_map = map;
}

// A whole number lo..hi written in decimal digits alone.
bool read_number(const char* text, long long lo, long long hi, long long& value) {
    // Eighteen digits reach at most 999999999999999999, which a long long holds, so the sum below
    // cannot overflow. Leading zeros count towards the eighteen.
    if (*text == '\0' || std::strlen(text) > 18) return false;
    value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        // "42" goes 0, 4, 42. A sign or a space has been refused just above, so a negative number
        // cannot be typed.
        value = value * 10 + (*p - '0');
    }
    return value >= lo && value <= hi;
}

// Reads the number of a --games, --seed or --jobs; false after a refusal.
bool take_number(CommandLine& line, const char* option, const char* text, long long lo, long long hi,
                 long long& value) {
    line.test_option_given = true;
    if (read_number(text, lo, hi, value)) return true;
    refuse(line, std::string(option) + " needs a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not '" + text + "'");
    return false;
}

void set_games(CommandLine& line, const char* text) {
    long long n;
    if (take_number(line, "--games", text, 1, MAX_TEST_GAMES, n)) line.test_games = static_cast<long>(n);
}

void set_seed(CommandLine& line, const char* text) {
    long long n;
    if (take_number(line, "--seed", text, 0, UINT32_MAX, n)) line.test_seed = static_cast<uint32_t>(n);
}

void set_jobs(CommandLine& line, const char* text) {
    long long n;
    if (take_number(line, "--jobs", text, 1, MAX_TEST_JOBS, n)) line.test_jobs = static_cast<int>(n);
}

void ask_serve(CommandLine& line, const char*) {
    if (line.action == COMMAND_PLAY) line.action = COMMAND_SERVE;
}

void set_bind(CommandLine& line, const char* address) {
    line.serve_option_given = true;
    if (*address == '\0') return refuse(line, "--bind needs an address, not an empty word");
    line.bind_address = address;
}

void set_port(CommandLine& line, const char* text) {
    long long n;
    line.serve_option_given = true;
    // 0 is let through: the server then listens on a free port and prints which.
    if (!read_number(text, 0, 65535, n))
        return refuse(line, std::string("--port needs a whole number from 0 to 65535, not '") + text + "'");
    line.port = static_cast<int>(n);
}

void set_site(CommandLine& line, const char* folder) {
    line.serve_option_given = true;
    if (*folder == '\0') return refuse(line, "--site needs a folder, not an empty word");
    line.site_folder = folder;
}

void set_fixed_time(CommandLine& line, const char* text) {
    long long n;
    line.serve_option_given = true;
    // Digits alone are read, so the -1 that ServeOptions takes for the calendar's time cannot be
    // typed here.
    if (!read_number(text, 0, INT32_MAX, n))
        return refuse(line, std::string("--fixed-time needs a whole number of seconds, not '") + text + "'");
    line.fixed_time = static_cast<int32_t>(n);
}

// Shared by three options; seconds refers to the caller's own field, which keeps its earlier value
// when the text is refused.
void set_seconds(CommandLine& line, const char* option, const char* text, int& seconds) {
    long long n;
    if (!read_number(text, 1, MAX_WAIT_S, n))
        return refuse(line, std::string(option) + " needs a whole number of seconds from 1 to " +
                                std::to_string(MAX_WAIT_S) + ", not '" + text + "'");
    seconds = static_cast<int>(n);
}

void set_room_idle(CommandLine& line, const char* text) {
    line.room_option_given = true;
    set_seconds(line, "--room-idle", text, line.room_idle_s);
}

void set_room_hang(CommandLine& line, const char* text) {
    line.room_option_given = true;
    set_seconds(line, "--room-hang", text, line.room_hang_s);
}

void set_reconnect(CommandLine& line, const char* text) {
    line.join_option_given = true;
    set_seconds(line, "--reconnect", text, line.reconnect_s);
}

void set_room(CommandLine& line, const char* text) {
    long long n;
    // 0, 1 and 2 are the standard streams, so a room's descriptor begins at 3.
    if (!read_number(text, 3, 1023, n))
        return refuse(line, std::string("--room needs a descriptor from 3 to 1023, not '") + text + "'");
    line.action = COMMAND_ROOM;
    line.room_fd = static_cast<int>(n);
}

void set_join(CommandLine& line, const char* url) {
    if (*url == '\0') return refuse(line, "--join needs a room's address, not an empty word");
    line.action = COMMAND_JOIN;
    line.join_url = url;
}

bool finished(const CommandLine& line) {
    return line.action == COMMAND_HELP || line.action == COMMAND_VERSION || line.action == COMMAND_ERROR;
}

// The row whose name is word (or its part before "="), or nullptr.
const CommandOption* find_option(const char* word, size_t length) {
    for (int i = 0; i < COMMAND_OPTION_COUNT; ++i) {
        const CommandOption& option = COMMAND_OPTIONS[i];
        // The lengths must agree as well: by its first 6 characters alone "--room" would also
        // match "--room-idle". For "--port=80" the length is 6, up to the equals sign.
        if (std::strlen(option.name) == length && std::strncmp(option.name, word, length) == 0) return &option;
        if (option.short_name && std::strcmp(option.short_name, word) == 0) return &option;
    }
    return nullptr;
}

// Reads the option at argv[at]; returns the index of the next word.
int take_option(CommandLine& line, int at, int argc, const char* const* argv) {
    const char* word = argv[at];
    // Only a word with two dashes is split, at its first '='; the value may hold more of them, as
    // a URL can.
    const char* equals = std::strncmp(word, "--", 2) == 0 ? std::strchr(word, '=') : nullptr;
    size_t length = equals ? static_cast<size_t>(equals - word) : std::strlen(word);
    const CommandOption* option = find_option(word, length);
    if (option == nullptr) {
        refuse(line, "unknown option '" + std::string(word, length) + "'");
        return at + 1;
    }
    // A null argument in the row marks a plain switch. Its function gets nullptr and must not read
    // it, and "--serve=1" is refused.
    if (option->argument == nullptr) {
        if (equals) refuse(line, std::string(option->name) + " takes no argument");
        else option->apply(line, nullptr);
        return at + 1;
    }
    if (equals) {
        option->apply(line, equals + 1);
        return at + 1;
    }
    if (at + 1 >= argc) {
        refuse(line, std::string(option->name) + " needs an argument: " + option->name + " " + option->argument);
        return at + 1;
    }
    // The next word is taken whatever it looks like: "--maps --serve" names a maps folder
    // "--serve". Two words are used up, hence at + 2.
    option->apply(line, argv[at + 1]);
    return at + 2;
}

}  // namespace

// One row for each option: name, short name, the argument's name (null for a switch), the help
// text and the function, which is called without a null test. The order of the rows is that of the
// help. The defaults in brackets are plain text, so a default changed elsewhere has to be changed
// here too.
const CommandOption COMMAND_OPTIONS[] = {
    {"--help", "-h", nullptr, "show this help and end", ask_help},
    {"--version", "-V", nullptr, "show the version and end", ask_version},
    {"--maps", nullptr, "DIR", "read and save the maps (*.map) in DIR", set_maps_folder},
    {"--user-maps", nullptr, nullptr, "the maps in the user's folder (as the desktop starts it)", use_user_maps},
    {"--language", nullptr, "LANG", "texts in LANG: fi (Finnish, the default) or en", set_language_code},
    {"--no-mouse", nullptr, nullptr, "leave the mouse to the terminal (its own selection)", no_mouse},
    {"--test-run", nullptr, "MAP", "play test games on MAP at full speed, print the results", set_test_map},
    {"--games", nullptr, "N", "with --test-run: play N games (100)", set_games},
    {"--seed", nullptr, "S", "with --test-run: the seed of the first game (1)", set_seed},
    {"--jobs", nullptr, "J", "with --test-run: share the games among J processes (1)", set_jobs},
    {"--serve", nullptr, nullptr, "serve the browser site and game rooms", ask_serve},
    {"--bind", nullptr, "ADDR", "with --serve: listen on ADDR (127.0.0.1)", set_bind},
    {"--port", nullptr, "P", "with --serve: listen on port P (8080; 0: any)", set_port},
    {"--site", nullptr, "DIR", "with --serve: the site's files (build/web/site)", set_site},
    {"--fixed-time", nullptr, "S", "with --serve: rooms' clocks say S (tests)", set_fixed_time},
    {"--room-idle", nullptr, "S", "with --serve: close an empty room after S seconds (1800)", set_room_idle},
    {"--room-hang", nullptr, "S", "with --serve: end a room's game hung for S seconds (30)", set_room_hang},
    {"--room", nullptr, "FD", "one room's game on descriptor FD (the server's)", set_room},
    {"--join", nullptr, "URL", "play in the room at URL (without #ROOM: a new one)", set_join},
    {"--reconnect", nullptr, "S", "with --join: give up reconnecting after S seconds (30)", set_reconnect},
};
// Counted from the array, so a new row is found and listed in the help without another edit.
const int COMMAND_OPTION_COUNT = sizeof COMMAND_OPTIONS / sizeof COMMAND_OPTIONS[0];

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine line;
    bool options_ended = false;
    // at moves on inside the branches, by one or two words. The last branch leaves it as it is,
    // since its refusal ends the loop.
    for (int at = 1; at < argc && !finished(line);) {
        const char* word = argv[at];
        // No plain arguments are taken, so after "--" a further word is refused, even "--help" or
        // another "--".
        if (!options_ended && std::strcmp(word, "--") == 0) {
            options_ended = true;
            ++at;
        } else if (!options_ended && word[0] == '-' && word[1] != '\0') {
            at = take_option(line, at, argc, argv);
        } else {
            // A lone "-" and an empty word come here too, as neither begins an option.
            refuse(line, "unexpected argument '" + std::string(word) + "'");
        }
    }
    if (line.action == COMMAND_PLAY && line.test_option_given)
        refuse(line, "--games, --seed and --jobs go with --test-run MAP");
    // These tests wait until here because --serve may follow its options, as in "--port 0
    // --serve". A --room line may carry these options too, --fixed-time among them.
    if (line.action != COMMAND_SERVE && line.action != COMMAND_ROOM && line.serve_option_given &&
        !finished(line))
        refuse(line, "--bind, --port, --site and --fixed-time go with --serve");
    if (line.action != COMMAND_SERVE && line.room_option_given && !finished(line))
        refuse(line, "--room-idle and --room-hang go with --serve");
    if (line.action != COMMAND_JOIN && line.join_option_given && !finished(line))
        refuse(line, "--reconnect goes with --join");
    return line;
}

std::string usage_text() {
    std::string text =
        "Usage: keppu [OPTION]...\n"
        "       keppu --test-run MAP [--games N] [--seed S] [--jobs J]\n"
        "       keppu --serve [--bind ADDR] [--port P] [--site DIR]\n"
        "       keppu --join http[s]://HOST[:PORT]/[#ROOM]\n"
        "A turn-based territory-conquest game for up to four players at one\n"
        "keyboard, in a terminal of at least 80 x 25 (Finnish user interface).\n"
        "\n";
    for (int i = 0; i < COMMAND_OPTION_COUNT; ++i) {
        const CommandOption& option = COMMAND_OPTIONS[i];
        // Without a short name four spaces stand in for "-h, ", so the long names line up.
        std::string left = std::string(option.short_name ? option.short_name : "  ") +
                           (option.short_name ? ", " : "  ") + option.name;
        if (option.argument) left += std::string(" ") + option.argument;
        // Pads to 20 columns, or adds one space when the text is that long already: "-h, --help"
        // has 10 characters and gets 10 spaces.
        left.resize(left.size() < 20 ? 20 : left.size() + 1, ' ');
        text += "  " + left + option.help + "\n";
    }
    text +=
        "\n"
        "The maps are read and saved in DIR of --maps, else in $KEPPU_MAPS, else\n"
        "in the current directory. With --user-maps, as the desktop menu's entry\n"
        "starts the game, the last of these is the user's own folder in its stead:\n"
        "$XDG_DATA_HOME/keppu (by default ~/.local/share/keppu, where ./play\n"
        "keeps them), made on first use. Keys and rules: man 6 keppu\n"
        "\n"
        "--test-run plays the games the test mode (Toiminta, Testaus) would play\n"
        "on MAP, without animation or sound: the first from seed S, the next from\n"
        "S + 1 and so on. MAP is a path, or a map in the maps folder (.map may be\n"
        "left out); every player on it must be a computer player. It prints each\n"
        "player's wins with their share and its 95 % interval, the number of\n"
        "games and their average length in rounds. A game still\n"
        "going after round " + std::to_string(TEST_RUN_ROUND_LIMIT) +
        " is stopped and listed by its seed. On a terminal a\n"
        "progress line is shown on stderr.\n"
        "\n"
        "--join takes a room's link as the server or its TLS proxy gives it:\n"
        "http:// or ws://, or https:// or wss:// through TLS, where the server's\n"
        "certificate must hold the link's host and be trusted by the system's\n"
        "store (SSL_CERT_FILE, SSL_CERT_DIR). Its exit status: 0 the game was\n"
        "left, 1 no server or no such room, 3 the room's game failed, 4 the\n"
        "connection was lost, 5 the seat was taken elsewhere, 6 TLS refused the\n"
        "server (its certificate, or no TLS spoken): never plain text instead.\n";
    return text;
}
