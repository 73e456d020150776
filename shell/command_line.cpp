#include "shell/command_line.h"

#include <cstring>

namespace {

void refuse(CommandLine& line, const std::string& why) {
    line.action = COMMAND_ERROR;
    line.error = why + " (keppu --help lists the options)";
}

void ask_help(CommandLine& line, const char*) { line.action = COMMAND_HELP; }
void ask_version(CommandLine& line, const char*) { line.action = COMMAND_VERSION; }

void set_maps_folder(CommandLine& line, const char* folder) {
    if (*folder == '\0') return refuse(line, "--maps needs a folder, not an empty word");
    line.maps_folder = folder;
}

bool finished(const CommandLine& line) {
    return line.action == COMMAND_HELP || line.action == COMMAND_VERSION || line.action == COMMAND_ERROR;
}

// The row whose name is word (or its part before "="), or nullptr.
const CommandOption* find_option(const char* word, size_t length) {
    for (int i = 0; i < COMMAND_OPTION_COUNT; ++i) {
        const CommandOption& option = COMMAND_OPTIONS[i];
        if (std::strlen(option.name) == length && std::strncmp(option.name, word, length) == 0) return &option;
        if (option.short_name && std::strcmp(option.short_name, word) == 0) return &option;
    }
    return nullptr;
}

// Reads the option at argv[at]; returns the index of the next word.
int take_option(CommandLine& line, int at, int argc, const char* const* argv) {
    const char* word = argv[at];
    const char* equals = std::strncmp(word, "--", 2) == 0 ? std::strchr(word, '=') : nullptr;
    size_t length = equals ? static_cast<size_t>(equals - word) : std::strlen(word);
    const CommandOption* option = find_option(word, length);
    if (option == nullptr) {
        refuse(line, "unknown option '" + std::string(word, length) + "'");
        return at + 1;
    }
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
    option->apply(line, argv[at + 1]);
    return at + 2;
}

}  // namespace

const CommandOption COMMAND_OPTIONS[] = {
    {"--help", "-h", nullptr, "show this help and end", ask_help},
    {"--version", "-V", nullptr, "show the version and end", ask_version},
    {"--maps", nullptr, "DIR", "read and save the maps (*.map) in DIR", set_maps_folder},
};
const int COMMAND_OPTION_COUNT = sizeof COMMAND_OPTIONS / sizeof COMMAND_OPTIONS[0];

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine line;
    bool options_ended = false;
    for (int at = 1; at < argc && !finished(line);) {
        const char* word = argv[at];
        if (!options_ended && std::strcmp(word, "--") == 0) {
            options_ended = true;
            ++at;
        } else if (!options_ended && word[0] == '-' && word[1] != '\0') {
            at = take_option(line, at, argc, argv);
        } else {
            refuse(line, "unexpected argument '" + std::string(word) + "'");
        }
    }
    return line;
}

std::string usage_text() {
    std::string text =
        "Usage: keppu [OPTION]...\n"
        "A turn-based territory-conquest game for up to four players at one\n"
        "keyboard, in a terminal of at least 80 x 25 (Finnish user interface).\n"
        "\n";
    for (int i = 0; i < COMMAND_OPTION_COUNT; ++i) {
        const CommandOption& option = COMMAND_OPTIONS[i];
        std::string left = std::string(option.short_name ? option.short_name : "  ") +
                           (option.short_name ? ", " : "  ") + option.name;
        if (option.argument) left += std::string(" ") + option.argument;
        left.resize(left.size() < 20 ? 20 : left.size() + 1, ' ');
        text += "  " + left + option.help + "\n";
    }
    text +=
        "\n"
        "Without --maps the maps are in $KEPPU_MAPS, or else in the current\n"
        "directory. Keys and rules: man 6 keppu\n";
    return text;
}
