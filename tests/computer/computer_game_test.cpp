// The computer player inside the game: its classes kept current by the
// rules, its draws, a whole turn through the game loop, Esc during its
// turn, and whole games between computer players.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "computer/ai_tags.h"
#include "computer/evaluation.h"
#include "computer/turn_driver.h"
#include "rules/attack.h"
#include "rules/crosses.h"
#include "rules/game_loop.h"
#include "rules/pockets.h"
#include "rules/round_change.h"
#include "screens/board_display.h"
#include "shell/program.h"
#include "tests/computer/computer_fixture.h"
#include "tools/support/self_play.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/random.h"
#include "tui/toolkit_settings.h"

namespace {

// Adds to the small boards what a running game needs: quiet settings, player names, bases that
// stand on their own land and a position with the computer to move. The tests either call one rule
// and compare stored tags with fresh ones, or script keys and run the whole game loop.
class ComputerGame : public ComputerTest {
protected:
    // Tests that play several cases call this again by hand to begin each one from the same state.
    void SetUp() override {
        ComputerTest::SetUp();
        toolkit_settings.help_messages_on = 0;
        toolkit_settings.sound_on = 0;
        for (int i = 1; i <= MAX_PLAYERS; ++i) {
            std::snprintf(player[i].name, sizeof player[i].name, "P%d", i);
        }
    }

    // Every tag of every active slot against a fresh classification.
    static void expect_all_tags_current(const char* when) {
        // Counts each mismatch but prints the first five, so that a wholly stale board does not
        // flood the output; the final check still gives the total.
        int wrong = 0;
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
            for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
                for (int p = 1; p <= game.player_count; ++p)
                    if (get_ai_tag(x, y, p) != compute_ai_tag(x, y, p) && ++wrong <= 5)
                        ADD_FAILURE() << when << ": tag of (" << x << "," << y << ") for " << p << " is "
                                      << get_ai_tag(x, y, p) << ", fresh " << compute_ai_tag(x, y, p);
        EXPECT_EQ(wrong, 0) << when;
    }

    // Sets the owner but leaves the conquered flag alone. A later draw across the square replaces
    // the owner, so pictures must show the base's square as its slot's land.
    static void place_land_base(int p, int x, int y) {
        place_base(p, x, y);
        board[x][y].owner = static_cast<int16_t>(p);
    }

    // A strength-6 computer (slot 1) to move, its conquered row under a row
    // of the human's (slot 2) unconquered land.
    static void set_up_computer_to_move() {
        // Base 1 lies inside the conquered row, which covers x 8 to 17 at y 11. The enemy row
        // directly above it offers ten squares to attack.
        place_land_base(1, 10, 11);
        place_land_base(2, 30, 11);
        draw(8, 10, {"2222222222", "aaaaaaaaaa"});
        draw(30, 11, {"2"});
        player[1].player_type = 6;
        game.current_player = 1;
        redraw_all();
    }
};

TEST_F(ComputerGame, TagsStayCurrentThroughAnAttackAndHumansTeach) {
    place_land_base(1, 10, 12);
    place_land_base(2, 20, 12);
    draw(10, 10, {
        "aaaa22222.",
        "1aaa222222",
        "1aaa222222",
    });
    classify_all_squares();
    game.current_player = 1;
    const BoardPoint targets[] = {{14, 10}, {14, 11}, {14, 12}, {15, 10}, {13, 13}, {16, 10}};
    // The count is raised before the store, because crosses are numbered from 1.
    for (BoardPoint t : targets) crosses[++game.cross_count] = t;
    // (13, 13) is a target but lies below the picture, so it needs its own square. The tags are
    // then classified again, since drawing bypasses the rules that keep them current.
    draw(13, 13, {"2"});
    classify_all_squares();
    seed_random(5);
    attack();  // six crosses: a human's draw always hits
    // The conquered square's cross is taken off the list, leaving five.
    EXPECT_EQ(game.cross_count, 5);
    expect_all_tags_current("after a conquest");
    for (int c = 1; c <= game.cross_count; ++c) {
        int x = crosses[c].x, y = crosses[c].y;
        // Compares with the tags as they stand after the attack: a value of 1 is due where the
        // slot now has a tag and 0 where it has none.
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(get_ai_value(x, y, j), get_ai_tag(x, y, j) != AI_TAG_NONE ? 1 : 0) << x << "," << y << " " << j;
    }
}

TEST_F(ComputerGame, TagsStayCurrentThroughAPocketDivision) {
    game.player_count = 3;
    place_land_base(1, 5, 10);
    place_land_base(2, 30, 10);
    place_land_base(3, 5, 20);
    // Slot 1's ring, x 8 to 13 and y 8 to 12, shuts in a 4 by 3 patch of slot 2 far from that
    // slot's base. Slot 3's land runs along the outside, so a third slot's tags are at stake too.
    draw(8, 8, {
        "aaaaaa",
        "a2222a",
        "a2b22a3",
        "a2222a3",
        "aaaaaa3",
        "  3333",
    });
    classify_all_squares();
    game.current_player = 1;
    change_turn();
    EXPECT_EQ(square_owner(9, 9), 1) << "the pocket was divided";
    expect_all_tags_current("after the pocket division");
}

TEST_F(ComputerGame, TagsStayCurrentThroughASurrender) {
    game.player_count = 3;
    place_land_base(1, 10, 10);
    place_land_base(2, 13, 10);
    place_land_base(3, 30, 10);
    draw(10, 9, {
        "aa222.",
        "aaa22.",
        "11222.",
        "....33",
    });
    // Gives slot 2's base square to slot 1 as conquered land. This has to follow the picture,
    // which draws a 2 there.
    board[13][10].owner = 1;
    board[13][10].conquered = 1;
    draw(30, 10, {"3"});
    classify_all_squares();
    surrender(1, 2);
    EXPECT_EQ(game.player_count, 2);
    // (14, 9) was slot 2's unconquered land and has passed to slot 1 with the surrender.
    EXPECT_EQ(square_owner(14, 9), 1);
    expect_all_tags_current("after a surrender");
}

TEST_F(ComputerGame, TagsStayCurrentThroughARoundChangeAndValuesHalve) {
    place_land_base(1, 10, 10);
    place_land_base(2, 20, 10);
    // The two conquered strips meet at x 15 and 16, and behind each lies its owner's unconquered
    // land. No conquered square therefore touches unconquered enemy land, which is why no conquest
    // is possible.
    draw(8, 8, {
        "1111aaaabbbb2222",
        "1111aaaabbbb2222",
        "1111aaaabbbb2222",
    });
    classify_all_squares();
    set_ai_value(8, 8, 1, 9);
    ASSERT_EQ(no_conquest_possible(), 1);
    change_round();
    EXPECT_EQ(is_conquered(12, 9), 0);
    expect_all_tags_current("after a round change");
    // With the conquered flags gone, (15, 9) faces plain enemy land at (16, 9), while (12, 9) has
    // own land on its sides.
    EXPECT_EQ(get_ai_tag(15, 9, 1), AI_TAG_FRONT);
    EXPECT_EQ(get_ai_tag(12, 9, 1), AI_TAG_INTERIOR);
    // 9 halved and rounded down.
    EXPECT_EQ(get_ai_value(8, 8, 1), 4);
}

// The keys a plan queued, carried out up to the move key: cursor keys
// move the cursor, Enter toggles a cross by the rules.
void place_planned_crosses() {
    while (!key_queue_empty()) {
        int code = 0;
        int scan = read_key(code);
        if (scan == SCAN_LEFT) --game.cursor_x;
        else if (scan == SCAN_RIGHT) ++game.cursor_x;
        else if (scan == SCAN_UP) --game.cursor_y;
        else if (scan == SCAN_DOWN) ++game.cursor_y;
        else if (scan == 0 && code == KEY_ENTER) toggle_cross(game.cursor_x, game.cursor_y);
        else break;
    }
    // Drops what the plan queued after the crosses, so the test can do the drawing itself.
    clear_key_queue();
}

TEST_F(ComputerGame, TheStrengthDecidesAmongTheRankedCrossesOfThePlan) {
    place_land_base(1, 10, 11);
    place_land_base(2, 30, 11);
    draw(10, 10, {"222", "aaa"});
    redraw_all();
    game.current_player = 1;
    game.tries_left = 5;  // mid-turn: an attack, not a guerrilla
    // The queued cursor keys are relative moves, so they reach the intended squares only from the
    // right starting point.
    game.cursor_x = 10;
    game.cursor_y = 11;
    ASSERT_EQ(play_computer_step(), 0);
    ASSERT_EQ(evaluation.chosen_count, 3);
    place_planned_crosses();
    ASSERT_EQ(game.cross_count, 3);
    const BoardPoint best = computer_draw_order[0];
    EXPECT_EQ(crosses[3].x, best.x) << "the best square is crossed last";

    // Of 6000 lots, strength 1 should miss between 45 and 55 percent, while strengths 4 and 6
    // should not miss at all. The seed is set anew for each strength, so the counts are
    // repeatable.
    struct { int strength; int misses_low, misses_high; } cases[] = {{1, 2700, 3300}, {4, 0, 0}, {6, 0, 0}};
    for (auto c : cases) {
        player[1].player_type = static_cast<int16_t>(c.strength);
        seed_random(77);
        int misses = 0, best_hits = 0;
        for (int i = 0; i < 6000; ++i) {
            // A lot of 0 is a miss; another result is the number of the cross that was hit.
            int r = draw_lot();
            misses += r == 0;
            // Compared by square, not by number, because the best square was crossed last and so
            // is not cross 1.
            best_hits += r > 0 && crosses[r].x == best.x && crosses[r].y == best.y;
        }
        EXPECT_GE(misses, c.misses_low) << c.strength;
        EXPECT_LE(misses, c.misses_high) << c.strength;
        if (c.strength == 6) {
            EXPECT_EQ(best_hits, 6000);
        }
    }
}

// The script's end is the human's turn: the loop is left there.
int turns_seen = 0;
// Installed with on_exhausted, so it runs when the game wants a key and the script has none left.
// The Esc it types makes run_game_loop return. The counter shows how often that happened: 1 means
// the human's turn was reached once, 0 that the loop ended earlier. Tests set it to 0 before each
// run.
void leave_at_the_humans_turn() {
    if (++turns_seen > 10) {
        // Something keeps asking for keys: the loop would never be left.
        std::fprintf(stderr, "the game loop keeps waiting:\n%s", headless::screen_text().c_str());
        std::_Exit(1);
    }
    headless::key(KEY_ESC);
}

TEST_F(ComputerGame, AStrengthSixTurnNeverMissesAndTakesItsBestSquareFirst) {
    place_land_base(1, 10, 11);
    place_land_base(2, 30, 8);
    // Thick enemy land, so that six conquests cut nothing off.
    for (int y = 7; y <= 9; ++y) draw(8, y, {"22222222222222222222222"});
    draw(8, 10, {"aaaaaaaaaa"});
    player[1].player_type = 6;
    game.current_player = 1;
    game.conquest_this_round = 1;
    redraw_all();
    classify_all_squares();
    MoveChoice choice;
    int count;
    // Evaluates the position once ahead of the loop to learn which square the computer should take
    // first.
    ASSERT_EQ(evaluate_and_choose(choice, count), 1);
    ASSERT_EQ(choice, CHOICE_ATTACK);
    // Copied before the loop runs, so that later planning cannot change what the test compares
    // with.
    const BoardPoint first_best = computer_draw_order[0];
    int before = player[1].square_count;
    headless::on_exhausted(leave_at_the_humans_turn);
    turns_seen = 0;
    EXPECT_EQ(run_game_loop(), CONTROL_MENU);
    headless::on_exhausted(nullptr);
    EXPECT_EQ(turns_seen, 1);
    EXPECT_EQ(game.current_player, 2) << "the turn passed after six draws";
    EXPECT_EQ(player[1].square_count - before, 6) << "six draws, six conquests";
    EXPECT_EQ(square_owner(first_best.x, first_best.y), 1);
    EXPECT_EQ(is_conquered(first_best.x, first_best.y), 1);
    EXPECT_EQ(game.computer_ready, 1);
}

// One Esc and the answer to the question that follows it. k in either case leaves the game; e or
// another key lets the computer play on.
struct EscCase {
    const char* what;
    int pause_ms;  // before the Esc: 0 during the evaluation, later during the replay
    int answer;
    int leaves;
};

TEST_F(ComputerGame, EscDuringAComputerTurnAsksWhetherToLeave) {
    const EscCase cases[] = {
        {"Esc in the evaluation, k", 0, 'k', 1},
        {"Esc in the evaluation, K", 0, 'K', 1},
        {"Esc in the evaluation, e", 0, 'e', 0},
        {"Esc in the replay, k", 150, 'k', 1},
        {"Esc in the replay, another key", 150, 'x', 0},
    };
    for (const EscCase& c : cases) {
        SetUp();
        set_up_computer_to_move();
        bool asked = false;
        if (c.pause_ms) headless::pause(c.pause_ms);
        headless::key(KEY_ESC);
        // Runs between the Esc and the answer, the moment at which the question must be on the
        // screen. The Finnish text asks whether to return to the menus, k for yes and e for no.
        headless::probe([&asked] { asked = headless::screen_text().find("Paluu valikoihin ? (k/e)") != std::string::npos; });
        headless::key(c.answer);
        headless::on_exhausted(leave_at_the_humans_turn);
        turns_seen = 0;
        // Both outcomes end with CONTROL_MENU, since an answer of no leads on to the hook's own
        // Esc. The turn counter and the current player tell them apart.
        EXPECT_EQ(run_game_loop(), CONTROL_MENU) << c.what;
        headless::on_exhausted(nullptr);
        EXPECT_TRUE(asked) << c.what;
        // Leftover keys would be taken as the human's input, so neither the computer's plan nor
        // the script may leave one behind.
        EXPECT_TRUE(key_queue_empty()) << c.what;
        if (c.leaves) {
            EXPECT_EQ(turns_seen, 0) << c.what;
            EXPECT_EQ(game.current_player, 1) << c.what << ": the computer's turn is left as it was";
        } else {
            EXPECT_EQ(turns_seen, 1) << c.what;
            EXPECT_EQ(game.current_player, 2) << c.what << ": the computer went on to the end of its turn";
        }
    }
}

// A pointer event typed during a computer player's turn is a key like any
// other: dropped unless it follows an Esc as the question's answer, which
// it answers no. Each case is played twice, with the pointer event and
// with a typed key in its place, and must leave the same screen.
struct PointerInTurnCase {
    // For a pointer event x and y are the cell. Two cases use key codes as the cell, so that code
    // mistaking a coordinate for a key would see an Esc or Enter.
    const char* what;
    int pause_ms;  // 0 during the evaluation, later during the replay
    bool after_esc;
    int scan, x, y;
};

TEST_F(ComputerGame, APointerEventDuringAComputerTurnIsTreatedAsAKey) {
    const PointerInTurnCase cases[] = {
        {"a click in the evaluation", 0, false, SCAN_CLICK, 12, 10},
        {"a click in the replay", 150, false, SCAN_CLICK, 12, 10},
        {"a click whose cell reads as Esc, Enter", 150, false, SCAN_CLICK, KEY_ESC, KEY_ENTER},
        {"the wheel in the replay", 150, false, SCAN_WHEEL_DOWN, KEY_ESC, 4},
        {"a click answers the question no", 150, true, SCAN_CLICK, 20, 13},
    };
    for (const PointerInTurnCase& c : cases) {
        std::string screens[2];
        // Run 0 types x and run 1 sends the pointer event; both start from the same set-up, so the
        // final screens can be compared directly.
        for (int by_pointer = 0; by_pointer < 2; ++by_pointer) {
            SetUp();
            set_up_computer_to_move();
            bool asked = false;
            if (c.pause_ms) headless::pause(c.pause_ms);
            if (c.after_esc) {
                headless::key(KEY_ESC);
                headless::probe([&asked] { asked = headless::screen_text().find("Paluu valikoihin ? (k/e)") != std::string::npos; });
            }
            if (by_pointer)
                headless::pointer(c.scan, c.x, c.y);
            else
                headless::key('x');
            headless::on_exhausted(leave_at_the_humans_turn);
            turns_seen = 0;
            EXPECT_EQ(run_game_loop(), CONTROL_MENU) << c.what;
            headless::on_exhausted(nullptr);
            // Without an Esc no probe is scripted and asked stays false, which is what such a case
            // expects.
            EXPECT_EQ(asked, c.after_esc) << c.what;
            EXPECT_EQ(turns_seen, 1) << c.what << ": the computer went on to the end of its turn";
            EXPECT_EQ(game.current_player, 2) << c.what;
            EXPECT_TRUE(key_queue_empty()) << c.what;
            screens[by_pointer] = headless::screen_text();
        }
        EXPECT_EQ(screens[1], screens[0]) << c.what;
    }
}

// The virtual time at which the human's turn begins after the computer's.
int64_t humans_turn_at = -1;
void note_the_humans_turn() {
    // Keeps the first time only, with -1 meaning not yet noted; a later wait for a key must not
    // move it.
    if (humans_turn_at < 0) humans_turn_at = headless::now_ms();
    leave_at_the_humans_turn();
}

TEST_F(ComputerGame, EscDuringTheLastFlashAndTheTurnChangeIsAskedBeforeTheHumansTurn) {
    auto set_up = [this] {
        SetUp();
        set_up_computer_to_move();
    };
    // The turn alone, to know when it ends.
    set_up();
    humans_turn_at = -1;
    turns_seen = 0;
    headless::on_exhausted(note_the_humans_turn);
    run_game_loop();
    const int64_t end = humans_turn_at;
    // The longest lead below is 600 ms, so this keeps the pause before the Esc positive.
    ASSERT_GT(end, 1000);

    // Esc in the last conquest's flash (25 phases of 25 ms) and in the
    // turn change after it.
    for (int64_t before : {1, 30, 200, 600}) {
        set_up();
        int64_t asked_at = -1, typed_at = -1;
        // This probe comes first in the script, so it works out when the Esc will be typed by
        // adding the pause still to come.
        headless::probe([&typed_at, &end, before] { typed_at = headless::now_ms() + end - before; });
        headless::pause(static_cast<int32_t>(end - before));
        headless::key(KEY_ESC);
        headless::pause(1);
        // Takes off the 1 ms pause scripted before it. If the question is not on the screen,
        // asked_at stays -1 and the lower bound fails.
        headless::probe([&asked_at] {
            if (headless::screen_text().find("Paluu valikoihin ? (k/e)") != std::string::npos)
                asked_at = headless::now_ms() - 1;
        });
        headless::key('e');
        turns_seen = 0;
        headless::on_exhausted(leave_at_the_humans_turn);
        EXPECT_EQ(run_game_loop(), CONTROL_MENU);
        headless::on_exhausted(nullptr);
        EXPECT_GE(asked_at, typed_at) << before << " ms before the turn's end";
        // The question may wait for the flash to finish: 25 phases of 25 ms are 625 ms, within the
        // 1000 allowed.
        EXPECT_LE(asked_at, typed_at + 1000) << before << " ms before the turn's end";
        EXPECT_EQ(turns_seen, 1) << before;
        EXPECT_EQ(game.current_player, 2) << before << ": after 'e' the turn passed";
    }
}

TEST_F(ComputerGame, AnsweringTSwitchesTheTraceOnForTheNextPass) {
    set_up_computer_to_move();
    int traced = 0, trace_on = 0;
    headless::keys({KEY_ESC, 't'});
    headless::pause(1);  // lets the traced pass run up to its wait for a key
    headless::probe([&] {
        // Read while the trace is showing, because the setting is back at 0 when the loop has
        // ended.
        trace_on = toolkit_settings.computer_trace;
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
            for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
                // Board coordinates serve as screen cells here. Stars, dashes and digits count as
                // trace marks, and each of the two drawn rows has ten squares.
                int c = headless::char_at_cell(x, y);
                traced += c == '*' || c == '-' || (c >= '0' && c <= '9');
            }
    });
    headless::key('x');  // ends the trace
    headless::on_exhausted(leave_at_the_humans_turn);
    turns_seen = 0;
    run_game_loop();
    headless::on_exhausted(nullptr);
    EXPECT_EQ(trace_on, 1);
    EXPECT_GE(traced, 10) << "the enemy row and the own row are traced";
    EXPECT_EQ(toolkit_settings.computer_trace, 0);
    EXPECT_EQ(headless::char_at_cell(12, 10), GLYPH_LAND) << "the board is drawn plainly again";
    EXPECT_EQ(turns_seen, 1);
    EXPECT_EQ(game.current_player, 2);
}

TEST_F(ComputerGame, TheSameSeedPlaysTheSameGame) {
    // The first field is the seed, and the strengths are indexed by slot, so entry 0 is a filler.
    SelfPlayGame setup{17, 4, {0, 6, 3, 5, 1}, 100};
    SelfPlayResult a = play_self_play_game(setup);
    SelfPlayResult b = play_self_play_game(setup);
    EXPECT_EQ(a.finished, 1);
    EXPECT_EQ(a.board_hash, b.board_hash);
    EXPECT_EQ(a.rounds, b.rounds);
    EXPECT_EQ(a.winner_slot, b.winner_slot);
    // Changing nothing but the seed shows that the equal results above come from it and not from a
    // game that plays out alike each time.
    setup.seed = 18;
    SelfPlayResult c = play_self_play_game(setup);
    EXPECT_NE(a.board_hash, c.board_hash);
}

TEST_F(ComputerGame, StrengthSixBeatsStrengthOneAndEveryGameEnds) {
    int wins = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // Even seeds put strength 6 in slot 2, so each side has it in ten of the twenty games and
        // the advantage of a slot evens out.
        bool swapped = seed % 2 == 0;
        SelfPlayGame setup{seed, 2, {0, swapped ? 1 : 6, swapped ? 6 : 1, 0, 0}, 300};
        SelfPlayResult r = play_self_play_game(setup);
        ASSERT_EQ(r.finished, 1) << seed;
        // Counts a win for strength 6 in whichever slot it sits. With seed 2 it is slot 2: a win
        // there makes the comparison false and swapped true, so they differ and 1 is added.
        wins += (r.winner_slot == 1) != swapped;
    }
    EXPECT_GE(wins, 18);
}

}  // namespace
