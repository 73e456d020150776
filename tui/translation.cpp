/*
 * Looks texts up in the catalogue that set_language last chose, by binary search on context and
 * then id. With no catalogue chosen, or no usable translation in it, the caller's own text comes
 * back, so Finnish needs no catalogue.
 */
#include "tui/translation.h"

#include <cstring>

#include "tui/cp437.h"

namespace {

const Catalogue* chosen = nullptr;  // nullptr: Finnish

// strcmp compares unsigned bytes, which is the order the catalogue is sorted in; another order
// would make the search miss messages.
int compare(const CatalogueMessage& m, const char* context, const char* id) {
    int c = std::strcmp(m.context, context);
    return c != 0 ? c : std::strcmp(m.id, id);
}

const CatalogueMessage* find_message(const char* context, const char* id) {
    if (!chosen || !id) return nullptr;
    int low = 0;
    int high = chosen->count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int c = compare(chosen->messages[middle], context, id);
        if (c == 0) return &chosen->messages[middle];
        if (c < 0) low = middle + 1;
        else high = middle - 1;
    }
    return nullptr;
}

// "en_US.UTF-8@euro" names the language "en" of the territory "US".
bool names_language(const char* code, const char* language) {
    // The character after the match must end the language part: "en_US" names "en", but "eng" does
    // not.
    std::size_t n = std::strlen(language);
    return std::strncmp(code, language, n) == 0 &&
           (code[n] == 0 || code[n] == '_' || code[n] == '.' || code[n] == '@');
}

}  // namespace

const char* tr(const char* finnish) { return trc("", finnish); }

const char* trc(const char* context, const char* finnish) {
    const CatalogueMessage* m = find_message(context, finnish);
    // An empty form counts as untranslated.
    return m && m->forms[0][0] ? m->forms[0] : finnish;
}

const char* trn(const char* singular, const char* plural, unsigned long n) {
    const CatalogueMessage* m = find_message("", singular);
    if (!m || !m->plural_id) return n == 1 ? singular : plural;
    // A message was found, so chosen is not null here.
    int form = chosen->plural_form(n);
    if (form < 0 || form > 3 || !m->forms[form] || !m->forms[form][0]) return n == 1 ? singular : plural;
    return m->forms[form];
}

bool set_language(const char* code) {
    // Cleared first, so a null or unknown code leaves Finnish chosen.
    chosen = nullptr;
    if (!code) return false;
    if (names_language(code, "fi")) return true;
    for (int i = 0; i < CATALOGUE_COUNT; ++i)
        if (names_language(code, CATALOGUES[i]->language)) {
            chosen = CATALOGUES[i];
            return true;
        }
    return false;
}

const char* current_language() { return chosen ? chosen->language : "fi"; }

bool is_yes_key(int code) {
    // The first letter of "kyllä" in the language: "k", "y" in English.
    char yes = tr("kyllä"_cp)[0];
    char upper = yes >= 'a' && yes <= 'z' ? static_cast<char>(yes - 'a' + 'A') : yes;
    return code == yes || code == upper;
}
