/*
 * Checks by table which language code language_of picks from a set of locale variables, and that
 * calling it leaves the language set by use_language alone.
 */
#include "shell/language_choice.h"

#include <gtest/gtest.h>

#include "tui/translation.h"

namespace {

struct Case {
    const char* what;
    // Filled in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG; nullptr is an unset variable, ""
    // one set but empty.
    LanguageEnvironment environment;
    const char* language;
};

// Finnish is the fallback: "sv_SE.UTF-8" gives "fi", while "sv:de:en:fi" passes over sv and de and
// stops at en.
const Case CASES[] = {
    {"nothing set", {nullptr, nullptr, nullptr, nullptr}, "fi"},
    {"LANG English", {nullptr, nullptr, nullptr, "en_US.UTF-8"}, "en"},
    {"LANG Finnish", {nullptr, nullptr, nullptr, "fi_FI.UTF-8"}, "fi"},
    {"LANG without a catalogue", {nullptr, nullptr, nullptr, "sv_SE.UTF-8"}, "fi"},
    {"LANG C", {nullptr, nullptr, nullptr, "C.UTF-8"}, "fi"},
    {"LC_MESSAGES before LANG", {nullptr, nullptr, "en_GB", "fi_FI"}, "en"},
    {"LC_ALL before LC_MESSAGES", {nullptr, "fi_FI", "en_GB", "en_GB"}, "fi"},
    {"an empty LC_ALL is unset", {nullptr, "", nullptr, "en_US"}, "en"},
    {"LANGUAGE before all", {"en", "fi_FI", nullptr, "fi_FI"}, "en"},
    {"LANGUAGE's first with a catalogue", {"sv:de:en:fi", nullptr, nullptr, nullptr}, "en"},
    {"LANGUAGE's entries in order", {"fi:en", nullptr, nullptr, "en_US"}, "fi"},
    {"LANGUAGE with none, then LANG", {"sv:de", nullptr, nullptr, "en_US"}, "en"},
    {"LANGUAGE empty", {"", nullptr, nullptr, "en_US"}, "en"},
    {"LANGUAGE with empty entries", {"::en_GB", nullptr, nullptr, nullptr}, "en"},
};

TEST(LanguageChoice, FollowsTheEnvironmentAsGettextDoes) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(language_of(c.environment), c.language);
    }
}

TEST(LanguageChoice, ReadingTheEnvironmentKeepsTheLanguage) {
    use_language("en");
    // This environment resolves to "fi", so if language_of switched the language itself, the next
    // check would fail.
    language_of({nullptr, nullptr, nullptr, "fi_FI"});
    EXPECT_STREQ(current_language(), "en");
    // Also leaves Finnish in force for tests that run later in the same process.
    use_language("fi");
    EXPECT_STREQ(current_language(), "fi");
}

}  // namespace
