/*
 * Checks the text report of a test run and the win shares in it. The report tests fill a
 * TestRunTally through add_game, one call a game, and compare what test_run_report makes of it.
 * Stopped games are added with an empty winner, and must show up by seed without touching the wins
 * or the average.
 */
#include "cli/test_run_report.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tui/cp437.h"

namespace {

TestRunTally two_players() {
    TestRunTally t;
    t.map_name = "duo.map";
    t.first_seed = 5;
    t.games = 4;
    t.round_limit = 300;
    t.player_count = 2;
    // Names are stored in CP437, where byte 84 hex is ä; the report is expected in UTF-8.
    std::strcpy(t.names[1], "Punainen");
    std::strcpy(t.names[2], "Vihre\x84");
    return t;
}

struct IntervalCase {
    long wins, games;
    double low, high;
};

TEST(ShareInterval, IsTheScoreIntervalAndStaysInsideZeroToOne) {
    // The 95 % score interval. Without a win its upper end is z²/(n + z²), for 10 games 3.84/13.84
    // = 0.2775, and 10 wins of 10 mirror that.
    const IntervalCase cases[] = {
        {37, 100, 0.281824, 0.467795},
        {0, 10, 0.0, 0.277533},
        {10, 10, 0.722467, 1.0},
        {1, 1, 0.206549, 1.0},
        {2, 3, 0.207660, 0.938508},
    };
    for (const IntervalCase& c : cases) {
        ShareInterval s = share_interval(c.wins, c.games);
        EXPECT_NEAR(s.low, c.low, 1e-6) << c.wins << "/" << c.games;
        EXPECT_NEAR(s.high, c.high, 1e-6) << c.wins << "/" << c.games;
    }
}

TEST(TestRunReport, ShowsTheResultWindowWithSharesAndTheStoppedGames) {
    TestRunTally t = two_players();
    add_game(t, 5, true, "Vihre\x84", 3);
    add_game(t, 6, false, "", 0);
    add_game(t, 7, true, "Punainen", 4);
    add_game(t, 8, true, "Vihre\x84", 4);
    // Shares and average rest on the 3 finished games: 1/3 is 33.3 %, and (3 + 4 + 4)/3 rounds to
    // 3.7 rounds.
    EXPECT_EQ(test_run_report(t),
              "Testitulos: duo.map, siemenet 5-8\n"
              "Pelaaja:  Voitot:\n"
              "Punainen    1   33.3 % (95 %: 6.1-79.2 %)\n"
              "Vihreä      2   66.7 % (95 %: 20.8-93.9 %)\n"
              "\n"
              "Pelejä yht:   3\n"
              "Keskim.kesto: 3.7\n"
              "Keskeytetyt:  1 (kierrosraja 300), siemenet:\n"
              "  6\n");
}

TEST(TestRunReport, SlotsOfOneNameAreAllCreditedWithTheWin) {
    TestRunTally t = two_players();
    std::strcpy(t.names[2], "Punainen");
    add_game(t, 5, true, "Punainen", 2);
    EXPECT_EQ(t.wins[1], 1);
    EXPECT_EQ(t.wins[2], 1);
    // One game gives two wins here, so the wins may add up to more than the games.
    EXPECT_EQ(t.finished, 1);
}

TEST(TestRunReport, WithoutAFinishedGameSaysSoAndListsEverySeed) {
    TestRunTally t = two_players();
    t.games = 30;
    // The seeds pass from six digits to seven within the list, so the wrapping meets both widths.
    t.first_seed = 999990;
    for (uint32_t seed = 999990; seed < 1000020; ++seed) add_game(t, seed, false, "", 0);
    std::string report = test_run_report(t);
    EXPECT_EQ(report.find("Pelaaja:"), std::string::npos) << report;
    EXPECT_NE(report.find("Testipelejä ei pelattu\nKeskeytetyt:  30 (kierrosraja 300), siemenet:\n"),
              std::string::npos)
        << report;
    // The seeds are wrapped into lines of at most 72 characters, all kept.
    size_t listed = 0, from = report.find("siemenet:\n") + 10;
    for (size_t end; (end = report.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string line = report.substr(from, end - from);
        EXPECT_LE(line.size(), 72u) << line;
        // Counts a seed at each character that is no space and either opens the line or follows a
        // space.
        for (size_t i = 0; i < line.size(); ++i) listed += line[i] != ' ' && (i == 0 || line[i - 1] == ' ');
    }
    EXPECT_EQ(listed, 30u);
    EXPECT_NE(report.find("999990 999991"), std::string::npos);
    EXPECT_NE(report.find("1000019\n"), std::string::npos);
}

}  // namespace
