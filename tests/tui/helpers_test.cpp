/*
 * Checks index wrapping, in-place character replacement, string joining and the hook that makes a
 * chosen allocation fail. Each test starts from reset program state on a freshly started headless
 * console. A join that gets no memory opens an error window that waits for a key, so the test
 * scripts that key before the call.
 */
#include "tui/helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/keyboard.h"

namespace {

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
};

// A step may pass the end more than once: 1 - 7 = -6 comes back into 1..3 after adding 3 three
// times, giving 3, and 2 + 10 = 12 becomes 4 in 1..4.
TEST_F(HelpersTest, WrapStepKeepsAOneBasedIndexInsideItsRange) {
    struct Case { int v, delta, n, expected; };
    const Case cases[] = {
        {1, 1, 9, 2}, {9, 1, 9, 1}, {1, -1, 9, 9}, {3, 0, 5, 3},
        {1, -7, 3, 3}, {2, 10, 4, 4}, {1, 1, 1, 1}, {1, -1, 1, 1},
    };
    for (const Case& c : cases) {
        int v = c.v;
        EXPECT_EQ(wrap_step(v, c.delta, c.n), c.expected) << c.v << " " << c.delta << " " << c.n;
        EXPECT_EQ(v, c.expected);
        // wrap_step both returns the new index and stores it in its argument, for 16-bit variables
        // as well as int.
        int16_t s = static_cast<int16_t>(c.v);
        EXPECT_EQ(wrap_step(s, c.delta, c.n), c.expected);
        EXPECT_EQ(s, c.expected);
    }
}

TEST_F(HelpersTest, ReplaceCharChangesEveryOccurrenceInPlace) {
    char text[] = " # Nimi:  x ";
    replace_char(text, ' ', static_cast<char>(205));
    EXPECT_STREQ(text, "\xCD#\xCDNimi:\xCD\xCDx\xCD");
    replace_char(text, 'q', 'z');
    EXPECT_STREQ(text, "\xCD#\xCDNimi:\xCD\xCDx\xCD");
}

TEST_F(HelpersTest, Concat3JoinsThreeTextsIntoAFreshString) {
    char* s = concat3("Pelaaja ", "Punainen", " antautuu");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "Pelaaja Punainen antautuu");
    std::free(s);
    s = concat3("", "", "");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    std::free(s);
}

TEST_F(HelpersTest, Concat3ThatCannotAllocateShowsTheErrorAndGivesNull) {
    bool shown = false;
    headless::probe([&] {
        shown = headless::row_text(13).find("Muistinvaraus poskellaan.") != std::string::npos;
    });
    // The error window waits for this key; the probe scripted ahead of it runs while the window is
    // still up.
    headless::key(KEY_ENTER);
    fail_allocation_after(0);
    EXPECT_EQ(concat3("a", "b", "c"), nullptr);
    EXPECT_TRUE(shown);
    // The hook fails one allocation only.
    char* s = concat3("a", "b", "c");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "abc");
    std::free(s);
}

// Two calls succeed, the third gives null, and the fourth succeeds again because the hook is then
// spent.
TEST_F(HelpersTest, TheAllocationHookCountsSuccessesFirst) {
    fail_allocation_after(2);
    void* a = allocate_memory(4);
    void* b = allocate_memory(4);
    void* c = allocate_memory(4);
    void* d = allocate_memory(4);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    std::free(a);
    std::free(b);
    std::free(d);
}

}  // namespace
