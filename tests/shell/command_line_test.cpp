#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CommandLine parse(std::vector<const char*> words) {
    words.insert(words.begin(), "keppu");
    return parse_command_line(static_cast<int>(words.size()), words.data());
}

struct Case {
    std::vector<const char*> words;
    CommandAction action;
    const char* maps_folder;
    const char* error_start;  // the error begins so; "" for none
};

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
        std::string words;
        for (const char* w : c.words) words += std::string(" [") + w + "]";
        SCOPED_TRACE("keppu" + words);
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.maps_folder, c.maps_folder);
        EXPECT_EQ(line.error.rfind(c.error_start, 0), 0u) << line.error;
        if (c.action == COMMAND_ERROR) {
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line: " << line.error;
            EXPECT_NE(line.error.find("--help"), std::string::npos) << "points to the help: " << line.error;
        } else {
            EXPECT_EQ(line.error, "");
        }
    }
}

TEST(CommandLine, UsageNamesEveryOptionWithItsArgument) {
    std::string usage = usage_text();
    EXPECT_EQ(usage.rfind("Usage: keppu [OPTION]...\n", 0), 0u);
    for (int i = 0; i < COMMAND_OPTION_COUNT; ++i) {
        const CommandOption& option = COMMAND_OPTIONS[i];
        std::string shown = std::string(option.name) + (option.argument ? std::string(" ") + option.argument : "");
        std::string line_end = std::string(option.help) + "\n";
        size_t at = usage.find(shown);
        ASSERT_NE(at, std::string::npos) << shown;
        EXPECT_NE(usage.find(line_end, at), std::string::npos) << option.help;
    }
    EXPECT_NE(usage.find("KEPPU_MAPS"), std::string::npos);
    for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
}

}  // namespace
