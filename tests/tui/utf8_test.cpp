/*
 * Checks the UTF-8 decoder step by step, then the widening of whole strings and the encoder. A
 * step reports a whole character, an invalid byte, or a sequence cut short by the end of the
 * input. The length in each step tells a caller how far to move on, and widening puts one
 * replacement character for each step that gave no character.
 */
#include "tui/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

TEST(Utf8, EachFormOfCharacterAndEachWayOfNotBeingOne) {
    // When there is no character, the character field holds the first byte. An invalid step has
    // length 1, so reading resumes at the very next byte, while a cut step takes all the bytes
    // given: E2 96 gives 0xE2 and 2. Empty input is cut with length 0, so a loop must stop by
    // itself when nothing is left.
    struct Case {
        const char* what;
        // A std::string carries its own length, so the rows with a zero byte inside are passed
        // whole.
        std::string bytes;
        Utf8Status status;
        char32_t character;
        size_t length;
    } cases[] = {
        {"ASCII", "A", UTF8_CHARACTER, U'A', 1},
        {"a NUL byte", std::string(1, '\0'), UTF8_CHARACTER, 0, 1},
        {"two bytes", "\xc3\xa4", UTF8_CHARACTER, U'ä', 2},
        {"three bytes", "\xe2\x96\x88", UTF8_CHARACTER, U'█', 3},
        {"four bytes", "\xf0\x9f\x98\x80", UTF8_CHARACTER, 0x1F600, 4},
        {"the last character", "\xf4\x8f\xbf\xbf", UTF8_CHARACTER, 0x10FFFF, 4},
        {"only what the character needs is taken", "\xc3\xa4z", UTF8_CHARACTER, U'ä', 2},
        {"nothing at all", "", UTF8_CUT, 0, 0},
        {"two bytes cut after one", "\xc3", UTF8_CUT, 0xC3, 1},
        {"three bytes cut after one", "\xe2", UTF8_CUT, 0xE2, 1},
        {"three bytes cut after two", "\xe2\x96", UTF8_CUT, 0xE2, 2},
        {"four bytes cut after three", "\xf0\x9f\x98", UTF8_CUT, 0xF0, 3},
        {"a lone continuation byte", "\x80", UTF8_INVALID, 0x80, 1},
        {"a Latin-1 letter", "\xe4", UTF8_CUT, 0xE4, 1},
        {"a Latin-1 letter before ASCII", "\xe4z", UTF8_INVALID, 0xE4, 1},
        {"a lead that is always overlong", "\xc0\x80", UTF8_INVALID, 0xC0, 1},
        {"C1 lead", "\xc1\xbf", UTF8_INVALID, 0xC1, 1},
        {"an overlong three-byte form", "\xe0\x80\x80", UTF8_INVALID, 0xE0, 1},
        {"an overlong four-byte form", "\xf0\x8f\xbf\xbf", UTF8_INVALID, 0xF0, 1},
        {"a surrogate", "\xed\xa0\x80", UTF8_INVALID, 0xED, 1},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", UTF8_INVALID, 0xF4, 1},
        {"a lead beyond F4", "\xf5\x80\x80\x80", UTF8_INVALID, 0xF5, 1},
        {"the byte FF", "\xff", UTF8_INVALID, 0xFF, 1},
        {"a continuation that is not one", "\xc3" "A", UTF8_INVALID, 0xC3, 1},
        {"a terminator inside", std::string("\xe2\x96\0", 3), UTF8_INVALID, 0xE2, 1},
    };
    for (const Case& c : cases) {
        Utf8Step step = utf8_next(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(step.status, c.status) << c.what;
        EXPECT_EQ(uint32_t(step.character), uint32_t(c.character)) << c.what;
        EXPECT_EQ(step.length, c.length) << c.what;
    }
}

TEST(Utf8, ACutSequenceNeverReadsPastItsEnd) {
    // Only the bytes given are there: anything beyond would be an overflow
    // of this exact-sized buffer under the sanitizers.
    for (const std::string whole : {"\xc3\xa4", "\xe2\x96\x88", "\xf0\x9f\x98\x80"}) {
        for (size_t n = 1; n < whole.size(); ++n) {
            std::unique_ptr<char[]> exact(new char[n]);
            // copy() adds no terminator, so the n bytes fill the buffer exactly.
            whole.copy(exact.get(), n);
            Utf8Step step = utf8_next(exact.get(), n);
            EXPECT_EQ(step.status, UTF8_CUT) << n << " of " << whole.size();
            EXPECT_EQ(step.length, n);
        }
    }
}

TEST(Utf8, WideningReplacesWhatIsNotUtf8AndStopsAtTheEnd) {
    EXPECT_EQ(utf8_widen("Vihreä █"), U"Vihreä █");
    // The cut step takes both bytes at once, hence a single replacement.
    EXPECT_EQ(utf8_widen("ab\xe2\x96"), U"ab\uFFFD");           // cut off at the end
    EXPECT_EQ(utf8_widen("a\xffz\xc3"), U"a\uFFFDz\uFFFD");     // invalid, then cut
    EXPECT_EQ(utf8_widen("\xe0\x80\x80!"), U"\uFFFD\uFFFD\uFFFD!");  // overlong: each byte on its own
    EXPECT_EQ(utf8_widen(""), U"");
}

TEST(Utf8, EncodingGivesBackWhatDecodingRead) {
    // These lie at the edges where the length changes: 0x7F takes one byte and 0x80 two, 0x7FF two
    // and 0x800 three, 0xFFFD three and 0x10000 four.
    for (char32_t c : {char32_t(0), char32_t(0x7F), char32_t(0x80), char32_t(0x7FF), char32_t(0x800),
                       char32_t(0xFFFD), char32_t(0x10000), char32_t(0x10FFFF)}) {
        std::string bytes;
        append_utf8(bytes, c);
        Utf8Step step = utf8_next(bytes.data(), bytes.size());
        EXPECT_EQ(step.status, UTF8_CHARACTER) << std::hex << uint32_t(c);
        EXPECT_EQ(uint32_t(step.character), uint32_t(c));
        EXPECT_EQ(step.length, bytes.size());
    }
}

}  // namespace
