/*
 * Shows the boss screen on the simulated console and checks its two tables, its colours, and what
 * it leaves behind on return. The screen waits for a key and restores the old picture before it
 * returns, so its contents can be read just while it is up. Tests therefore queue a probe and then
 * a key before the call; the probe copies rows and colours into local variables, which are
 * compared afterwards.
 */
#include "screens/boss_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/console.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"

namespace {

class BossScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }

    // A table row as it must read: "   i:  " and "%7.3f  " per figure.
    static std::string row(int i, std::vector<double> figures) {
        char text[100];
        int n = std::snprintf(text, sizeof text, "   %d:  ", i);
        for (double f : figures) n += std::snprintf(text + n, sizeof text - n, "%7.3f  ", f);
        return text;
    }
};

TEST_F(BossScreenTest, TheTablesReadAsTheFiguresGiven) {
    // One entry more than the 25 rows, so that screen rows can be used as indexes from 1.
    std::vector<std::string> rows(26);
    int columns = 0;
    headless::probe([&] {
        columns = screen_columns();
        for (int y = 1; y <= 25; ++y) rows[y] = headless::row_text(y);
    });
    headless::key('x');
    show_boss_screen();

    EXPECT_EQ(columns, 80);
    // The first table holds binomial chances in per cent for six trials with chance i / 6: row 1
    // starts with (5/6)^6 = 33.490. The second keeps that first figure and then gives the chance
    // of at least k hits: 100 - 33.490 = 66.510, then 66.510 - 40.188 = 26.322. Row i stands on
    // screen row 6 + i or 16 + i.
    struct Expected {
        int y;
        std::string text;
    } expected[] = {
        {7, row(1, {33.490, 40.188, 20.094, 5.358, 0.804, 0.064, 0.002})},
        {9, row(3, {1.562, 9.375, 23.438, 31.250, 23.438, 9.375, 1.562})},
        {12, row(6, {0, 0, 0, 0, 0, 0, 100})},
        {17, row(1, {33.490, 66.510, 26.322, 6.229, 0.870, 0.066, 0.002})},
        {22, row(6, {0, 100, 100, 100, 100, 100, 100})},
    };
    for (const Expected& e : expected) {
        // Checks the expected text itself first; the ten spaces added below then fill the 80
        // columns.
        ASSERT_EQ(e.text.size(), 70u);
        EXPECT_EQ(rows[e.y], e.text + std::string(10, ' ')) << "row " << e.y;
    }
}

TEST_F(BossScreenTest, TitlesSpeciesAndColours) {
    std::string r2, r4, r6, r14, r16;
    int colours[26] = {};
    headless::probe([&] {
        r2 = headless::row_text(2);
        r4 = headless::row_text(4);
        r6 = headless::row_text(6);
        r14 = headless::row_text(14);
        r16 = headless::row_text(16);
        // Column 20 falls inside the text or figures of each of these rows, so one sample gives
        // the row's colour.
        for (int y : {2, 4, 6, 7, 12, 14, 16, 17, 22}) colours[y] = headless::foreground_at(20, y);
        for (int y : {1, 2, 7, 25}) EXPECT_EQ(headless::background_at(20, y), 0);
    });
    headless::key('x');
    show_boss_screen();

    auto starts = [](const std::string& s, const std::string& with) { return s.compare(0, with.size(), with) == 0; };
    EXPECT_TRUE(starts(r2, std::string(18, ' ') + "METS\u00c4TALOUDEN TULOSLASKELMA: (VTTK)")) << r2;
    EXPECT_TRUE(starts(r4, std::string(19, ' ') + "Avohakkuiden tuotto (KEPPUA/ha):")) << r4;
    const std::string species =
        "         m\u00e4nty    kuusi    koivu    haapa    k\u00e4\u00e4p\u00e4    palmu    muut";
    EXPECT_TRUE(starts(r6, species)) << r6;
    EXPECT_TRUE(starts(r14, std::string(17, ' ') + "Harvennushakkuiden tuotto (KEPPUA/ha):")) << r14;
    EXPECT_TRUE(starts(r16, species)) << r16;
    EXPECT_EQ(colours[2], 2);
    EXPECT_EQ(colours[4], 12);
    EXPECT_EQ(colours[6], 15);
    EXPECT_EQ(colours[7], 7);
    EXPECT_EQ(colours[12], 7);
    EXPECT_EQ(colours[14], 9);
    EXPECT_EQ(colours[16], 15);
    EXPECT_EQ(colours[17], 7);
    EXPECT_EQ(colours[22], 7);
}

TEST_F(BossScreenTest, ASecondShowingComputesTheSameFigures) {
    std::string first, second;
    // Two pairs of probe and key are queued, one for each showing. Rows 17 and 20 come from the
    // table of summed chances, where a sum carried over from the first showing would be seen.
    headless::probe([&] { first = headless::row_text(17) + headless::row_text(20); });
    headless::key('x');
    headless::probe([&] { second = headless::row_text(17) + headless::row_text(20); });
    headless::key('y');
    show_boss_screen();
    show_boss_screen();
    // Two probes that never ran would also leave equal strings.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(factorial(6), 720);
    // 720 / (6 * 6) = 20. The case with 0 below needs the factorial of 0 to count as 1.
    EXPECT_EQ(binomial(6, 3), 20);
    EXPECT_EQ(binomial(6, 0), 1);
}

TEST_F(BossScreenTest, OneKeyIsReadWholeAndTheQueueIsLeftAlone) {
    const uint8_t queued[] = {'q'};
    // The byte goes into the program's own key queue, separate from the console's keys. PgDn must
    // close the screen and be used up whole, leaving 'z' as the next console key and 'q' in the
    // queue.
    push_keys(1, queued);
    headless::keys({ext(SCAN_PGDN), 'z'});
    show_boss_screen();
    ASSERT_TRUE(key_available());
    EXPECT_EQ(read_console_key(), 'z');
    ASSERT_FALSE(key_queue_empty());
    EXPECT_EQ(pop_key_byte(), 'q');
}

TEST_F(BossScreenTest, TheScreenModeViewportAndAttributeComeBackExactly) {
    // Something in every cell, in many colours, and a narrowed viewport.
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 40; ++x)
            console_screen[y - 1][x - 1] = {static_cast<uint8_t>(33 + (x * y) % 200),
                                            static_cast<uint8_t>((x + 3 * y) & 0x7F)};
    static ScreenCell before[SCREEN_ROWS][MAX_SCREEN_COLUMNS];
    // Copies the whole buffer, including the columns beyond 40 that the 80-column mode uses, so
    // leftovers there would be found too.
    std::memcpy(before, console_screen, sizeof before);
    set_viewport(5, 6, 20, 12);
    set_attribute(0x3E);
    set_cursor_visible(1);
    Viewport start;
    query_viewport(start);

    headless::key('k');
    show_boss_screen();

    Viewport end;
    query_viewport(end);
    EXPECT_EQ(std::memcmp(before, console_screen, sizeof before), 0);
    EXPECT_EQ(end.left, start.left);
    EXPECT_EQ(end.top, start.top);
    EXPECT_EQ(end.right, start.right);
    EXPECT_EQ(end.bottom, start.bottom);
    EXPECT_EQ(end.attribute, start.attribute);
    EXPECT_EQ(text_mode(), MODE_40);
    // The cursor is the exception to the restoring: it was switched on before the call and is
    // hidden afterwards.
    EXPECT_FALSE(hardware_cursor_visible());
}

}  // namespace
