/*
 * Checks which text the translation calls give for the language in force. The Finnish text is
 * itself the key of a lookup, and it comes back when the language is Finnish or no message
 * matches. The language outlives a test, so each test holds a guard that sets Finnish again at its
 * end. The last test walks the compiled catalogues themselves instead of samples.
 */
#include "tui/translation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tui/cp437.h"

namespace {

// The destructor also runs when a failed ASSERT leaves the test early, so the next test still
// starts in Finnish.
struct LanguageGuard {
    ~LanguageGuard() { set_language("fi"); }
};

TEST(Translation, FinnishGivesBackTheSameText) {
    LanguageGuard guard;
    set_language("fi");
    const char* text = "Peli päättynyt"_cp;
    // Two char pointers are compared by address here: the caller must get its own pointer back,
    // not an equal copy.
    EXPECT_EQ(tr(text), text);
    EXPECT_EQ(trc("peli", text), text);
    EXPECT_STREQ(trn("yksi", "monta", 1), "yksi");
    EXPECT_STREQ(trn("yksi", "monta", 2), "monta");
    EXPECT_STREQ(trn("yksi", "monta", 0), "monta");
    EXPECT_STREQ(current_language(), "fi");
}

TEST(Translation, EnglishHasItsCatalogue) {
    LanguageGuard guard;
    ASSERT_TRUE(set_language("en"));
    EXPECT_STREQ(current_language(), "en");
    EXPECT_STREQ(tr("kyllä"_cp), "yes");
    // A text no catalogue has stays Finnish rather than vanish.
    const char* unknown = "Ei tällaista viestiä"_cp;
    EXPECT_EQ(tr(unknown), unknown);
    // The std::string makes this a comparison of contents. Byte 0x84 is ä in CP437.
    EXPECT_EQ(trc("no such context", "kyllä"_cp), std::string("kyll\x84"));
}

TEST(Translation, LanguageCodesAreReadAsLocaleNames) {
    LanguageGuard guard;
    // The language part must match whole, so "eng" and "e" do not pass for "en". The rows run in
    // order, and Finnish is in force after each refused code.
    const struct {
        const char* code;
        bool found;
        const char* language;
    } cases[] = {
        {"en", true, "en"},          {"en_US.UTF-8", true, "en"}, {"en_GB", true, "en"},
        {"en@quot", true, "en"},     {"fi", true, "fi"},          {"fi_FI.UTF-8", true, "fi"},
        {"sv_SE", false, "fi"},      {"C", false, "fi"},          {"", false, "fi"},
        {"eng", false, "fi"},        {"e", false, "fi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(set_language(c.code), c.found);
        EXPECT_STREQ(current_language(), c.language);
    }
}

TEST(Translation, YesFollowsTheLanguage) {
    LanguageGuard guard;
    const struct {
        const char* language;
        int key;
        bool yes;
    } cases[] = {
        {"fi", 'k', true}, {"fi", 'K', true}, {"fi", 'y', false}, {"fi", 'e', false},
        {"en", 'y', true}, {"en", 'Y', true}, {"en", 'k', false}, {"en", 'n', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + static_cast<char>(c.key));
        set_language(c.language);
        EXPECT_EQ(is_yes_key(c.key), c.yes);
    }
}

// Every compiled message is found by its own id, and ids are in order, so
// the binary search cannot miss one.
TEST(Translation, EveryCompiledMessageIsFound) {
    LanguageGuard guard;
    ASSERT_GT(CATALOGUE_COUNT, 0);
    for (int c = 0; c < CATALOGUE_COUNT; ++c) {
        const Catalogue& catalogue = *CATALOGUES[c];
        ASSERT_TRUE(set_language(catalogue.language));
        for (int i = 0; i < catalogue.count; ++i) {
            const CatalogueMessage& m = catalogue.messages[i];
            SCOPED_TRACE(m.id);
            if (i > 0) {
                const CatalogueMessage& p = catalogue.messages[i - 1];
                // Context sorts first and id within it. Equal pairs fail too, so no message can
                // occur twice.
                int order = std::strcmp(p.context, m.context);
                EXPECT_TRUE(order < 0 || (order == 0 && std::strcmp(p.id, m.id) < 0));
            }
            if (m.plural_id) {
                // The catalogue's own rule turns the count into an index into forms, so no plural
                // rule is assumed here.
                EXPECT_STREQ(trn(m.id, m.plural_id, 1), m.forms[catalogue.plural_form(1)]);
                EXPECT_STREQ(trn(m.id, m.plural_id, 7), m.forms[catalogue.plural_form(7)]);
            } else {
                EXPECT_STREQ(trc(m.context, m.id), m.forms[0]);
            }
        }
    }
}

}  // namespace
