// The language of the user's texts, chosen as gettext programs choose it.
#pragma once

#include <string>

// The environment's values (nullptr when unset).
struct LanguageEnvironment {
    const char* language;     // LANGUAGE: a list "en_GB:en:fi"
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
};

// The first entry of LANGUAGE that has a catalogue, else the first of
// LC_ALL, LC_MESSAGES and LANG that is set (not empty); "fi" when that has
// no catalogue or nothing is set.
std::string language_of(const LanguageEnvironment& environment);

// The process's environment.
LanguageEnvironment process_environment();

// Switches every text to the language (its menus rebuilt); anything
// without a catalogue gives Finnish.
void use_language(const std::string& code);
