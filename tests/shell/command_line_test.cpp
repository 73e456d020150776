/*
 * Runs tables of argument lists through parse_command_line and compares the fields of the
 * CommandLine that comes back. Each row goes through parse, which puts the program's name in
 * front, and through command, which names the row in a failure's trace. Errors are compared by
 * their beginning, and many error rows also state what the other fields hold afterwards, so a
 * table shows which values outlive a refusal. The usage text is held against COMMAND_OPTIONS, the
 * options' own table, and against a limit on its line width.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the words by value, so that the insertion below leaves the table's row as it was for the
// trace and later use.
CommandLine parse(std::vector<const char*> words) {
    // The name stands where argv[0] does: {"--help"} becomes two words, with the option at index
    // 1.
    words.insert(words.begin(), "keppu");
    // Unlike the argv of main, this array has no null pointer after its last word, so the parser
    // must go by the count.
    return parse_command_line(static_cast<int>(words.size()), words.data());
}

// The command as a trace names it, each word in brackets.
std::string command(const std::vector<const char*>& words) {
    std::string shown = "keppu";
    // The brackets keep an empty word visible: {"--maps", ""} shows as "keppu [--maps] []", while
    // {"--maps"} shows as "keppu [--maps]".
    for (const char* w : words) shown += std::string(" [") + w + "]";
    return shown;
}

struct Case {
    std::vector<const char*> words;
    CommandAction action;
    // Compared whatever the action is, so a folder read before --help is expected to be there
    // still.
    const char* maps_folder;
    const char* error_start;  // the error begins so; "" for none
};

// The first word that settles the outcome wins: "--help --bogus" is help, but "--bogus --help" is
// an error. Of two --maps the later one counts. After "--" nothing is an option any more, so
// "--help" there is an unexpected argument, while "--" alone simply plays.
const Case CASES[] = {
    {{}, COMMAND_PLAY, "", ""},
    {{"--help"}, COMMAND_HELP, "", ""},
    {{"-h"}, COMMAND_HELP, "", ""},
    {{"--version"}, COMMAND_VERSION, "", ""},
    {{"-V"}, COMMAND_VERSION, "", ""},
    {{"--maps", "/tmp/kartat"}, COMMAND_PLAY, "/tmp/kartat", ""},
    {{"--maps=kartat"}, COMMAND_PLAY, "kartat", ""},
    {{"--maps", "a", "--maps", "b"}, COMMAND_PLAY, "b", ""},
    // A folder may begin with a dash: the next word is the argument.
    {{"--maps", "-x"}, COMMAND_PLAY, "-x", ""},
    {{"--maps", "a", "--help"}, COMMAND_HELP, "a", ""},
    {{"--help", "--bogus"}, COMMAND_HELP, "", ""},
    {{"--bogus"}, COMMAND_ERROR, "", "unknown option '--bogus'"},
    {{"--bogus=1"}, COMMAND_ERROR, "", "unknown option '--bogus'"},
    {{"-x"}, COMMAND_ERROR, "", "unknown option '-x'"},
    {{"--mapsx"}, COMMAND_ERROR, "", "unknown option '--mapsx'"},
    {{"--bogus", "--help"}, COMMAND_ERROR, "", "unknown option '--bogus'"},
    {{"--maps"}, COMMAND_ERROR, "", "--maps needs an argument: --maps DIR"},
    {{"--maps="}, COMMAND_ERROR, "", "--maps needs a folder"},
    {{"--maps", ""}, COMMAND_ERROR, "", "--maps needs a folder"},
    {{"--help=yes"}, COMMAND_ERROR, "", "--help takes no argument"},
    {{"kartta.map"}, COMMAND_ERROR, "", "unexpected argument 'kartta.map'"},
    {{"-"}, COMMAND_ERROR, "", "unexpected argument '-'"},
    {{"--", "--help"}, COMMAND_ERROR, "", "unexpected argument '--help'"},
    {{"--"}, COMMAND_PLAY, "", ""},
};

TEST(CommandLine, ReadsEachCase) {
    for (const Case& c : CASES) {
        // The checks below don't stop at a failure, so the trace is what tells which row a message
        // belongs to.
        SCOPED_TRACE(command(c.words));
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.maps_folder, c.maps_folder);
        // rfind with position 0 can match only at the very start, so it gives 0 when the error
        // begins with error_start and npos otherwise. An empty error_start matches whatever the
        // error is, which is why rows without an error need the exact comparison further down.
        EXPECT_EQ(line.error.rfind(c.error_start, 0), 0u) << line.error;
        if (c.action == COMMAND_ERROR) {
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line: " << line.error;
            EXPECT_NE(line.error.find("--help"), std::string::npos) << "points to the help: " << line.error;
        } else {
            EXPECT_EQ(line.error, "");
        }
    }
}

// A command line for a test run with the values expected in each of its fields; where a row gives
// no number, the expected one is the default: 100 games, seed 1, one job.
struct TestRunCase {
    std::vector<const char*> words;
    CommandAction action;
    const char* map;
    long games;
    // The seed has the full range of 32 bits: 4294967295 is taken, and 4294967296 must be refused
    // rather than wrap round to 0.
    uint32_t seed;
    int jobs;
    const char* error_start;  // "" for none
};

// A number that is refused leaves its field at the default: "--games 0" ends with 100 games.
// Numbers without --test-run are read first and refused afterwards, so "--games 5" alone is an
// error that still holds 5. That late check is also what lets --jobs and --seed stand before
// --test-run.
const TestRunCase TEST_RUN_CASES[] = {
    {{"--test-run", "a.map"}, COMMAND_TEST_RUN, "a.map", 100, 1, 1, ""},
    {{"--test-run=a.map", "--games", "5", "--seed", "0", "--jobs", "4"}, COMMAND_TEST_RUN, "a.map", 5, 0, 4, ""},
    // The options go in any order, the map's among them.
    {{"--jobs=2", "--seed=4294967295", "--test-run", "k/b.map", "--games=1000000000"}, COMMAND_TEST_RUN, "k/b.map",
     1000000000, 4294967295u, 2, ""},
    {{"--test-run", "a.map", "--maps", "kartat"}, COMMAND_TEST_RUN, "a.map", 100, 1, 1, ""},
    {{"--test-run", "a.map", "--help"}, COMMAND_HELP, "a.map", 100, 1, 1, ""},
    {{"--test-run"}, COMMAND_ERROR, "", 100, 1, 1, "--test-run needs an argument: --test-run MAP"},
    {{"--test-run", ""}, COMMAND_ERROR, "", 100, 1, 1, "--test-run needs a map"},
    {{"--games", "5"}, COMMAND_ERROR, "", 5, 1, 1, "--games, --seed and --jobs go with --test-run MAP"},
    {{"--jobs", "2", "--maps", "k"}, COMMAND_ERROR, "", 100, 1, 2, "--games, --seed and --jobs go with"},
    {{"--test-run", "a", "--games", "0"}, COMMAND_ERROR, "a", 100, 1, 1,
     "--games needs a whole number from 1 to 1000000000, not '0'"},
    {{"--test-run", "a", "--games", "1000000001"}, COMMAND_ERROR, "a", 100, 1, 1, "--games needs a whole number"},
    {{"--test-run", "a", "--games", "-5"}, COMMAND_ERROR, "a", 100, 1, 1, "--games needs a whole number"},
    {{"--test-run", "a", "--games", "5x"}, COMMAND_ERROR, "a", 100, 1, 1, "--games needs a whole number"},
    {{"--test-run", "a", "--games="}, COMMAND_ERROR, "a", 100, 1, 1, "--games needs a whole number"},
    {{"--test-run", "a", "--seed", "4294967296"}, COMMAND_ERROR, "a", 100, 1, 1,
     "--seed needs a whole number from 0 to 4294967295, not '4294967296'"},
    {{"--test-run", "a", "--seed", "99999999999999999999"}, COMMAND_ERROR, "a", 100, 1, 1, "--seed needs a whole"},
    {{"--test-run", "a", "--jobs", "0"}, COMMAND_ERROR, "a", 100, 1, 1, "--jobs needs a whole number from 1 to 1024"},
    {{"--test-run", "a", "--jobs", "1025"}, COMMAND_ERROR, "a", 100, 1, 1, "--jobs needs a whole number"},
    {{"--test-run", "a", "b.map"}, COMMAND_ERROR, "a", 100, 1, 1, "unexpected argument 'b.map'"},
};

TEST(CommandLine, ReadsTheTestRunAndItsNumbers) {
    for (const TestRunCase& c : TEST_RUN_CASES) {
        SCOPED_TRACE(command(c.words));
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, c.action);
        // The map is compared on error rows too: with "--test-run a --games 0" it is still "a", as
        // it was read before the bad number.
        EXPECT_EQ(line.test_map, c.map);
        EXPECT_EQ(line.test_games, c.games);
        EXPECT_EQ(line.test_seed, c.seed);
        EXPECT_EQ(line.test_jobs, c.jobs);
        EXPECT_EQ(line.error.rfind(c.error_start, 0), 0u) << line.error;
        if (c.action != COMMAND_ERROR) {
            EXPECT_EQ(line.error, "");
        }
    }
}

// A command line for the server, a room or a join, with the fields expected after it.
struct ServeCase {
    std::vector<const char*> words;
    CommandAction action;
    const char* address;
    int port;
    const char* site;
    // -1 when no time was given.
    int32_t fixed_time;
    // -1 unless --room gave a descriptor; the lowest one taken is 3, since 0 to 2 are the standard
    // streams.
    int room_fd;
    const char* error_start;  // "" for none
};

const ServeCase SERVE_CASES[] = {
    {{"--serve"}, COMMAND_SERVE, "127.0.0.1", 8080, "", -1, -1, ""},
    {{"--port", "0", "--serve", "--bind=::1", "--site", "s"}, COMMAND_SERVE, "::1", 0, "s", -1, -1, ""},
    {{"--serve", "--port=65535", "--fixed-time", "1000000000"}, COMMAND_SERVE, "127.0.0.1", 65535, "", 1000000000, -1, ""},
    {{"--room", "3", "--fixed-time", "7"}, COMMAND_ROOM, "127.0.0.1", 8080, "", 7, 3, ""},
    {{"--serve", "--port", "65536"}, COMMAND_ERROR, "127.0.0.1", 8080, "", -1, -1, "--port needs a whole number from 0"},
    {{"--serve", "--port", "-1"}, COMMAND_ERROR, "127.0.0.1", 8080, "", -1, -1, "--port needs a whole number"},
    {{"--serve", "--bind", ""}, COMMAND_ERROR, "127.0.0.1", 8080, "", -1, -1, "--bind needs an address"},
    {{"--serve", "--site="}, COMMAND_ERROR, "127.0.0.1", 8080, "", -1, -1, "--site needs a folder"},
    {{"--serve", "--fixed-time", "x"}, COMMAND_ERROR, "127.0.0.1", 8080, "", -1, -1, "--fixed-time needs a whole"},
    {{"--port", "9000"}, COMMAND_ERROR, "127.0.0.1", 9000, "", -1, -1, "--bind, --port, --site and --fixed-time go with --serve"},
    {{"--room", "2"}, COMMAND_ERROR, "127.0.0.1", 8080, "", -1, -1, "--room needs a descriptor from 3"},
    {{"--room", "3x"}, COMMAND_ERROR, "127.0.0.1", 8080, "", -1, -1, "--room needs a descriptor"},
    {{"--join", "http://h:1/#ab"}, COMMAND_JOIN, "127.0.0.1", 8080, "", -1, -1, ""},
    {{"--join="}, COMMAND_ERROR, "127.0.0.1", 8080, "", -1, -1, "--join needs a room's address"},
};

TEST(CommandLine, ReadsTheServerAndItsRooms) {
    for (const ServeCase& c : SERVE_CASES) {
        SCOPED_TRACE(command(c.words));
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.bind_address, c.address);
        EXPECT_EQ(line.port, c.port);
        EXPECT_EQ(line.site_folder, c.site);
        EXPECT_EQ(line.fixed_time, c.fixed_time);
        EXPECT_EQ(line.room_fd, c.room_fd);
        // Rows that parse have an empty error_start, which matches any text; for them the
        // comparison of the action above is what rules out an error.
        EXPECT_EQ(line.error.rfind(c.error_start, 0), 0u) << line.error;
    }
}

TEST(CommandLine, ReadsTheWaitsOfRoomsAndOfAJoinAndTodaysByDefault) {
    const struct {
        std::vector<const char*> words;
        // Expected waits in seconds; 1800, 30 and 30 are the defaults.
        int idle, hang, reconnect;
        const char* error_start;
    } cases[] = {
        {{"--serve"}, 1800, 30, 30, ""},
        {{"--join", "http://h:1/"}, 1800, 30, 30, ""},
        {{"--serve", "--room-idle", "2", "--room-hang=1"}, 2, 1, 30, ""},
        {{"--reconnect", "1", "--join", "http://h:1/"}, 1800, 30, 1, ""},
        {{"--serve", "--room-idle", "0"}, 1800, 30, 30, "--room-idle needs a whole number of seconds from 1"},
        {{"--serve", "--room-hang", "x"}, 1800, 30, 30, "--room-hang needs a whole number"},
        {{"--join", "http://h:1/", "--reconnect", "604801"}, 1800, 30, 30, "--reconnect needs a whole number"},
        {{"--room-idle", "5"}, 5, 30, 30, "--room-idle and --room-hang go with --serve"},
        {{"--serve", "--reconnect", "5"}, 1800, 30, 5, "--reconnect goes with --join"},
    };
    // A refused wait leaves the default, as "--room-idle 0" leaves 1800. A good number given with
    // the wrong command is kept although the line is an error: "--room-idle 5" alone ends with 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(command(c.words));
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.room_idle_s, c.idle);
        EXPECT_EQ(line.room_hang_s, c.hang);
        EXPECT_EQ(line.reconnect_s, c.reconnect);
        EXPECT_EQ(line.error.rfind(c.error_start, 0), 0u) << line.error;
        // The rows name no action, so error_start decides: an error is expected exactly where it
        // isn't empty.
        EXPECT_EQ(line.action == COMMAND_ERROR, *c.error_start != '\0');
    }
}

TEST(CommandLine, UsageNamesEveryOptionWithItsArgument) {
    std::string usage = usage_text();
    EXPECT_EQ(usage.rfind("Usage: keppu [OPTION]...\n", 0), 0u);
    // Walks the options' own table, so an option added there is checked here without a change to
    // this test.
    for (int i = 0; i < COMMAND_OPTION_COUNT; ++i) {
        const CommandOption& option = COMMAND_OPTIONS[i];
        // The argument is a null pointer for an option that takes none, and then the name alone is
        // looked for.
        std::string shown = std::string(option.name) + (option.argument ? std::string(" ") + option.argument : "");
        // The line break is part of what is sought, so the help text has to run to the end of its
        // line.
        std::string line_end = std::string(option.help) + "\n";
        size_t at = usage.find(shown);
        // The position found is where the next search starts, so the test ends here if there is
        // none.
        ASSERT_NE(at, std::string::npos) << shown;
        // Searching from the option's name on means that its help has to come after it, though not
        // necessarily on the same line.
        EXPECT_NE(usage.find(line_end, at), std::string::npos) << option.help;
    }
    EXPECT_NE(usage.find("KEPPU_MAPS"), std::string::npos);
    // The seven spaces are as wide as "Usage: ", which puts this second form right under the
    // first.
    EXPECT_NE(usage.find("\n       keppu --test-run MAP [--games N] [--seed S] [--jobs J]\n"), std::string::npos);
    EXPECT_NE(usage.find("after round 300 is stopped"), std::string::npos);
    // Each turn measures one line without its line break. The first line's break is at index 24,
    // so its length is 24 and the next line starts at 25. Text after the last line break would not
    // be measured.
    for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
}

}  // namespace

namespace {

// The language is kept just as it was written: "en_US.UTF-8" is not cut down to "en", and a
// missing or empty one leaves the field empty.
TEST(CommandLine, ReadsTheLanguage) {
    const struct {
        std::vector<const char*> words;
        const char* language;
        const char* error_start;
    } cases[] = {
        {{}, "", ""},
        {{"--language", "en"}, "en", ""},
        {{"--language=fi"}, "fi", ""},
        {{"--language", "en_US.UTF-8", "--maps", "a"}, "en_US.UTF-8", ""},
        {{"--language"}, "", "--language needs an argument: --language LANG"},
        {{"--language="}, "", "--language needs a language"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(command(c.words));
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.language, c.language);
        EXPECT_EQ(line.error.rfind(c.error_start, 0), 0u) << line.error;
    }
    EXPECT_NE(usage_text().find("--language LANG"), std::string::npos);
}

}  // namespace

namespace {

// The mouse is on unless --no-mouse turns it off. The option takes no argument, so
// "--no-mouse=yes" is an error and leaves the mouse on.
TEST(CommandLine, ReadsTheMouseChoice) {
    const struct {
        std::vector<const char*> words;
        bool mouse;
        CommandAction action;
    } cases[] = {
        {{}, true, COMMAND_PLAY},
        {{"--no-mouse"}, false, COMMAND_PLAY},
        {{"--maps", "a", "--no-mouse", "--language", "en"}, false, COMMAND_PLAY},
        {{"--no-mouse=yes"}, true, COMMAND_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(command(c.words));
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.mouse, c.mouse);
        EXPECT_EQ(line.action, c.action);
    }
    EXPECT_NE(usage_text().find("--no-mouse"), std::string::npos);
}

}  // namespace

namespace {

// --user-maps takes no argument and can go with another command, as the row with --test-run shows;
// given as "--user-maps=yes" it is an error and the flag stays off.
TEST(CommandLine, UserMapsIsAFlagOfItsOwn) {
    struct {
        std::vector<const char*> words;
        bool user_maps;
        CommandAction action;
    } cases[] = {
        {{}, false, COMMAND_PLAY},
        {{"--user-maps"}, true, COMMAND_PLAY},
        {{"--user-maps", "--test-run", "duel"}, true, COMMAND_TEST_RUN},
        {{"--user-maps=yes"}, false, COMMAND_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(command(c.words));
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.user_maps, c.user_maps);
        EXPECT_EQ(line.action, c.action);
    }
    std::string usage = usage_text();
    // Each phrase need only occur somewhere in the usage text; neither their order nor their place
    // is checked.
    for (const char* told : {"--user-maps", "$XDG_DATA_HOME/keppu", "~/.local/share/keppu", "desktop", "current directory"})
        EXPECT_NE(usage.find(told), std::string::npos) << told;
}

}  // namespace
