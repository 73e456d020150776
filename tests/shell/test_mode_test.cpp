#include "shell/test_mode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "maps/map_file.h"
#include "rules/game_loop.h"
#include "shell/program_state.h"
#include "tests/support/scratch_folder.h"
#include "tui/keyboard.h"
#include "tui/menus.h"
#include "tui/toolkit_settings.h"

namespace {

// Each case runs in a folder of its own, with a two-player map "duo.map".
class TestModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        write_two_player_map("duo.map");
    }

    // Slot 1 owns columns 1-20, slot 2 columns 21-40; type is their player type.
    static void write_two_player_map(const char* name, int type = 0) {
        FILE* f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "2 1 1 6 1 \r\n\" Punainen \" %d 4 12 0 11 14 1 0 \" Sininen \" %d 1 9 0 30 14 0 1 \r\n",
                     type, type);
        for (int y = 4; y <= 24; ++y)
            for (int x = 1; x <= 39; x += 2) {
                int left = x <= 20 ? 1 : 2, right = x + 1 <= 20 ? 1 : 2;
                std::fputc((left << 4) | right, f);
            }
        std::fputs("\r\n", f);
        std::fclose(f);
    }

    static std::string row(int y) { return headless::row_text(y); }

    // A key typed once the program shows what it asks: waiting windows
    // discard what was typed before they appeared.
    static void answer(int key) {
        headless::pause(1);
        headless::key(key);
    }

    ScratchFolder folder;
};

TEST_F(TestModeTest, ContinuingBeforeAnyRunIsRefusedAndTheMenuStays) {
    std::string shown;
    bool menu_still_open = false;
    headless::keys({ext(SCAN_DOWN), KEY_ENTER});
    headless::probe([&] { shown = row(13); });
    answer(KEY_SPACE);
    headless::probe([&] { menu_still_open = row(15).find("Jatka vanhaa") != std::string::npos; });
    headless::key(KEY_ESC);
    EXPECT_EQ(start_test_run(), 0);
    EXPECT_NE(shown.find("Testiajoa ei aloitettu"), std::string::npos) << shown;
    EXPECT_TRUE(menu_still_open);
    EXPECT_EQ(game.test_run_active, 0);
}

TEST_F(TestModeTest, ResultsBeforeAnyFinishedGameSayNoneWerePlayed) {
    std::string shown;
    headless::probe([&] { shown = row(13); });
    answer(KEY_SPACE);
    show_test_results();
    EXPECT_NE(shown.find("Testipelejä ei pelattu"), std::string::npos) << shown;
}

TEST_F(TestModeTest, AMapThatDoesNotLoadLeavesTheRunAsItWas) {
    game.test_run_active = 0;
    game.test_games_played = 4;
    game.test_total_rounds = 9;
    std::strcpy(game.test_map_name, "");
    headless::keys({KEY_ENTER});
    headless::type("puuttuu");
    headless::key(KEY_ENTER);
    answer(KEY_SPACE);  // the loader's error
    headless::key(KEY_ESC);
    EXPECT_EQ(start_test_run(), 0);
    EXPECT_EQ(game.test_run_active, 0);
    EXPECT_EQ(game.test_games_played, 4);
    EXPECT_EQ(game.test_total_rounds, 9);
}

TEST_F(TestModeTest, AFailedNewMapLeavesARunningRunOnItsOwnMap) {
    headless::keys({KEY_ENTER});
    headless::type("duo");
    headless::keys({KEY_ENTER});
    ASSERT_EQ(start_test_run(), 1);

    // A new run is tried on a map that is not there, and the old one goes on.
    headless::keys({KEY_ENTER, ext(SCAN_CTRL_END)});
    headless::type("puuttuu");
    headless::key(KEY_ENTER);
    answer(KEY_SPACE);  // the loader's error
    answer(ext(SCAN_DOWN));
    headless::key(KEY_ENTER);
    EXPECT_EQ(start_test_run(), 2);
    EXPECT_EQ(game.test_run_active, 1);
    EXPECT_STREQ(game.test_map_name, "duo");

    // The game in progress ends and the next one is played on the run's map.
    game.game_over = 1;
    answer(KEY_SPACE);
    EXPECT_EQ(next_test_game(), 0);
    EXPECT_EQ(game.test_run_active, 1);
    EXPECT_EQ(game.test_games_played, 1);
}

TEST_F(TestModeTest, ThreeGamesGiveTheirWinsAndTheAverageLength) {
    headless::keys({KEY_ENTER});
    headless::type("duo");
    headless::keys({KEY_ENTER});
    ASSERT_EQ(start_test_run(), 1);
    EXPECT_EQ(game.test_run_active, 1);
    EXPECT_EQ(test_player_count, 2);
    EXPECT_STREQ(game.test_map_name, "duo");

    // Three finished games: won by slot 1, slot 2, slot 1 after 3, 4 and 4 rounds.
    const int winners[] = {1, 2, 1};
    const int rounds[] = {3, 4, 4};
    for (int g = 0; g < 3; ++g) {
        game.game_over = 1;
        game.current_player = static_cast<int16_t>(winners[g]);
        game.round_number = static_cast<int16_t>(rounds[g]);
        std::string announced;
        headless::probe([&] { announced = row(13); });
        answer(KEY_SPACE);
        ASSERT_EQ(next_test_game(), 0);
        EXPECT_NE(announced.find("Testipeli numero " + std::to_string(g + 2) + " alkaa"), std::string::npos)
            << announced;
        EXPECT_EQ(game.game_over, 0);
        EXPECT_EQ(game.round_number, 1);  // the map was loaded again
    }
    EXPECT_EQ(game.test_wins[1], 2);
    EXPECT_EQ(game.test_wins[2], 1);

    std::string games, average, names;
    int bottom_frame = 0;
    headless::probe([&] {
        names = row(17) + row(18);
        games = row(20);
        average = row(21);
        bottom_frame = headless::char_at_cell(6, 22);
    });
    answer(KEY_SPACE);
    show_test_results();
    EXPECT_NE(games.find("Pelejä yht:   3"), std::string::npos) << games;
    EXPECT_NE(average.find("Keskim.kesto: 3.7"), std::string::npos) << average;
    EXPECT_NE(names.find("Punainen    2"), std::string::npos) << names;
    EXPECT_EQ(bottom_frame, 200);  // the window ends on row 22 with two players
}

TEST_F(TestModeTest, TheResultWindowOfFourPlayersRunsToRow24) {
    test_player_count = 4;
    game.test_games_played = 1;
    game.test_total_rounds = 2;
    for (int i = 1; i <= 4; ++i) {
        std::snprintf(test_names[i], sizeof test_names[i], "P%d", i);
        test_colours[i] = static_cast<int16_t>(i);
    }
    int corner = 0, colour = -1;
    headless::probe([&] {
        corner = headless::char_at_cell(26, 24);
        colour = headless::foreground_at(7, 20);  // "P4" on row 14 + 4 + 3
    });
    answer(KEY_SPACE);
    show_test_results();
    EXPECT_EQ(corner, 188);
    EXPECT_EQ(colour, 4);
}

TEST_F(TestModeTest, AMapDeletedDuringARunEndsItAfterTheGame) {
    headless::keys({KEY_ENTER});
    headless::type("duo");
    headless::keys({KEY_ENTER});
    ASSERT_EQ(start_test_run(), 1);
    ASSERT_EQ(std::remove("duo.map"), 0);
    game.game_over = 1;
    std::string error;
    headless::probe([&] { error = row(13); });
    answer(KEY_SPACE);
    EXPECT_EQ(next_test_game(), 1);
    EXPECT_NE(error.find("Tiedostoa ei löydy levyltä."), std::string::npos) << error;
    EXPECT_EQ(game.test_run_active, 0);
    EXPECT_EQ(game.game_over, 1);
    EXPECT_EQ(game.test_games_played, 1);  // its figures stay
}

// Two strength-6 players never miss and always take their best square, so
// every game on one map is the same game. A game played alone tells what
// each game of a run must add.
namespace computer_run {

bool watching = false;
int games_wanted = 0;

// Once a virtual second: leaves the game loop (Esc, then "k") once enough
// games have been played; again and again, in case a message took the Esc.
void watch() {
    if (!watching) return;
    if (game.test_games_played >= games_wanted) headless::keys({KEY_ESC, 'k'});
    headless::pause(1000);
    headless::probe(watch);
}

// The message at the end of a single game waits for a key: it gets one.
void end_of_game() { headless::key(KEY_ESC); }

}  // namespace computer_run

TEST_F(TestModeTest, ARunOfComputerPlayersCountsEveryGameItPlays) {
    write_two_player_map("kone.map", 6);
    toolkit_settings.sound_on = 0;

    // One game alone.
    ASSERT_EQ(load_map("kone.map"), 1);
    game.computer_delay_ms = 0;
    headless::on_exhausted(computer_run::end_of_game);
    run_game_loop();
    headless::on_exhausted(nullptr);
    ASSERT_EQ(game.game_over, 1);
    const int rounds = game.round_number;
    const std::string winner = player[game.current_player].name;
    ASSERT_TRUE(winner == "Punainen" || winner == "Sininen") << winner;

    // The same map as a test run, left after three finished games.
    reset_program_state();
    headless::start();
    toolkit_settings.sound_on = 0;
    game.computer_delay_ms = 0;
    headless::keys({KEY_ENTER});
    headless::type("kone");
    headless::keys({KEY_ENTER});
    ASSERT_EQ(start_test_run(), 1);
    computer_run::watching = true;
    computer_run::games_wanted = 3;
    headless::probe(computer_run::watch);
    run_game_loop();
    computer_run::watching = false;

    const int games = game.test_games_played;
    ASSERT_GE(games, 3);
    EXPECT_EQ(game.test_run_active, 1);  // leaving the game keeps the run
    EXPECT_EQ(game.test_total_rounds, games * rounds);
    const int winner_slot = winner == "Punainen" ? 1 : 2;
    EXPECT_EQ(game.test_wins[winner_slot], games);
    EXPECT_EQ(game.test_wins[3 - winner_slot], 0);

    std::string total, average;
    headless::probe([&] {
        total = row(20);
        average = row(21);
    });
    answer(KEY_SPACE);
    show_test_results();
    char expected[40];
    std::snprintf(expected, sizeof expected, "Pelej\xC3\xA4 yht:   %d", games);
    EXPECT_NE(total.find(expected), std::string::npos) << total;
    std::snprintf(expected, sizeof expected, "Keskim.kesto: %.1f", static_cast<double>(rounds));
    EXPECT_NE(average.find(expected), std::string::npos) << average;
}

}  // namespace
