/*
 * Finds a language by experiment: catalogue_language switches the translation to a candidate,
 * reads back the code it became, then returns to Finnish. language_of runs such trials over the
 * environment's values and puts the caller's language back before returning. A lasting switch
 * therefore happens only in use_language, which also rebuilds the menus.
 */
#include "shell/language_choice.h"

#include <cstdlib>
#include <cstring>

#include "tui/menus.h"
#include "tui/translation.h"

namespace {

bool set(const char* value) { return value != nullptr && *value != '\0'; }

// The language of a locale name ("en_US.UTF-8" gives "en") when it has a
// catalogue (Finnish has), else "".
std::string catalogue_language(const std::string& locale) {
    std::string found = set_language(locale.c_str()) ? current_language() : "";
    set_language("fi");
    return found;
}

}  // namespace

std::string language_of(const LanguageEnvironment& environment) {
    std::string kept = current_language();
    std::string result;
    for (const char* list = set(environment.language) ? environment.language : ""; *list && result.empty();) {
        std::size_t n = std::strcspn(list, ":");
        result = catalogue_language(std::string(list, n));
        // Steps over the colon only if one ended this entry: "en_GB:en" advances 6, then 2, and
        // stops on the closing zero instead of passing it.
        list += n + (list[n] == ':');
    }
    if (result.empty())
        for (const char* value : {environment.lc_all, environment.lc_messages, environment.lang})
            if (set(value)) {
                result = catalogue_language(value);
                break;
            }
    set_language(kept.c_str());
    return result.empty() ? "fi" : result;
}

LanguageEnvironment process_environment() {
    return {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
}

void use_language(const std::string& code) {
    set_language(code.c_str());
    reset_menus();
}
