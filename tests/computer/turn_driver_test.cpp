/*
 * Checks how a chosen move becomes key presses. Chosen squares go through plan_cross_route, which
 * gives a route of cursor stops, and queue_move_keys, which turns it into arrows, Enter and the
 * move keys. The tests read the queue back as names, and some replay it on a small model of the
 * board to see which crosses would result. The last two tests run play_computer_step from a drawn
 * board instead. Cursor, crosses and key queue are shared globals, and queued keys are not carried
 * out here, so the cursor stays where a test puts it.
 */
#include "computer/turn_driver.h"

#include <string>
#include <vector>

#include "computer/ai_tags.h"
#include "tests/computer/computer_fixture.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"

namespace {

using Driver = ComputerTest;

// The queue as the game loop would read it, one name per key.
std::vector<std::string> queued_keys() {
    // Reading empties the queue, so each call returns just the keys queued since the last one.
    std::vector<std::string> names;
    while (!key_queue_empty()) {
        int b = pop_key_byte();
        if (b != 0) {
            names.push_back(b == KEY_ENTER ? "Enter" : "byte " + std::to_string(b));
            continue;
        }
        // A 0 byte announces an extended key, whose scan code is the next byte. Both must be taken
        // together, or the scan code would be read as a plain key.
        int scan = pop_key_byte();
        switch (scan) {
        case SCAN_LEFT: names.push_back("Left"); break;
        case SCAN_RIGHT: names.push_back("Right"); break;
        case SCAN_UP: names.push_back("Up"); break;
        case SCAN_DOWN: names.push_back("Down"); break;
        case SCAN_F1: names.push_back("F1"); break;
        case SCAN_F3: names.push_back("F3"); break;
        case SCAN_F4: names.push_back("F4"); break;
        case SCAN_SHIFT_F1: names.push_back("Shift-F1"); break;
        default: names.push_back("scan " + std::to_string(scan)); break;
        }
    }
    return names;
}

void set_crosses(std::initializer_list<BoardPoint> list) {
    game.cross_count = 0;
    // Slots count from 1, hence the increment before the store. Entries above the new count are
    // not cleared.
    for (BoardPoint p : list) crosses[++game.cross_count] = p;
}

// Replays the keys on a model of the cursor and the cross list: Enter
// removes a cross where there is one and places one elsewhere.
struct Replay {
    std::vector<BoardPoint> crosses;
    // Largest number of crosses seen after an Enter. The crosses present at the start are not
    // counted until then.
    size_t most = 0;
    std::string move;
};

// Starts from the cursor and crosses in the globals, so it must run while they still hold the
// state the keys were planned for. Erasing keeps the order of the rest, and new crosses go to the
// end, so the last element is the latest one placed.
Replay replay(const std::vector<std::string>& keys) {
    Replay r;
    for (int i = 1; i <= game.cross_count; ++i) r.crosses.push_back(crosses[i]);
    int x = game.cursor_x, y = game.cursor_y;
    for (const std::string& k : keys) {
        if (k == "Left") --x;
        else if (k == "Right") ++x;
        else if (k == "Up") --y;
        else if (k == "Down") ++y;
        else if (k == "Enter") {
            bool removed = false;
            for (size_t i = 0; i < r.crosses.size() && !removed; ++i)
                if (r.crosses[i].x == x && r.crosses[i].y == y) {
                    r.crosses.erase(r.crosses.begin() + static_cast<long>(i));
                    removed = true;
                }
            if (!removed) r.crosses.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
            r.most = r.crosses.size() > r.most ? r.crosses.size() : r.most;
        } else {
            r.move += (r.move.empty() ? "" : " ") + k;
        }
    }
    return r;
}

TEST_F(Driver, TheWorkedExampleRouteAndKeys) {
    game.cursor_x = 20;
    game.cursor_y = 10;
    // Best square first. The route is walked from its end: entry 2 is the cursor's start, then
    // comes (19, 10), and the best square (22, 9) is reached last. Between two stops the vertical
    // steps come before the horizontal ones.
    const BoardPoint chosen[] = {{22, 9}, {19, 10}};
    CrossRoute route{};
    ASSERT_EQ(plan_cross_route(chosen, 2, route), 1);
    ASSERT_EQ(route.length, 3);
    const BoardPoint expected[] = {{22, 9}, {19, 10}, {20, 10}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(route.entry[i].x, expected[i].x);
        EXPECT_EQ(route.entry[i].y, expected[i].y);
    }
    queue_move_keys(route, CHOICE_SHORT_ATTACK);
    EXPECT_EQ(queued_keys(),
              (std::vector<std::string>{"Left", "Enter", "Up", "Right", "Right", "Right", "Enter", "F1", "F1"}));
}

TEST_F(Driver, EachChoiceEndsWithItsMoveKeys) {
    struct { MoveChoice choice; std::vector<std::string> keys; } cases[] = {
        {CHOICE_ATTACK, {"Down", "Enter", "F1"}},
        {CHOICE_SHORT_ATTACK, {"Down", "Enter", "F1", "F1"}},
        {CHOICE_GUERRILLA, {"Down", "Enter", "F3"}},
        {CHOICE_DEFENCE, {"Down", "Enter", "F4"}},
        {CHOICE_PASS, {"Shift-F1"}},
    };
    for (auto& c : cases) {
        game.cursor_x = 5;
        game.cursor_y = 5;
        const BoardPoint chosen[] = {{5, 6}};
        CrossRoute route{};
        plan_cross_route(chosen, 1, route);
        queue_move_keys(route, c.choice);
        EXPECT_EQ(queued_keys(), c.keys) << int(c.choice);
    }
}

TEST_F(Driver, CrossesInPlaceGetNoKeyAndUnwantedOnesGoFirst) {
    game.cursor_x = 10;
    game.cursor_y = 10;
    struct Case {
        const char* what;
        std::vector<BoardPoint> before;
        std::vector<BoardPoint> chosen;
        std::vector<std::string> keys;
    } cases[] = {
        {"all chosen squares already crossed", {{12, 10}, {10, 12}}, {{10, 12}, {12, 10}}, {"F1", "F1"}},
        {"one kept, one removed, one placed",
         {{12, 10}, {8, 10}},
         {{10, 7}, {12, 10}},
         {"Left", "Left", "Enter", "Up", "Up", "Up", "Right", "Right", "Enter", "F1", "F1"}},
        {"unwanted crosses in reverse slot order, then new ones worst first",
         {{11, 10}, {12, 10}},
         {{10, 8}, {10, 9}},
         {"Right", "Right", "Enter", "Left", "Enter", "Up", "Left", "Enter", "Up", "Enter", "F1", "F1"}},
    };
    for (const Case& c : cases) {
        // set_crosses takes an initializer list, which a vector cannot be passed as, so it only
        // resets the count and the loop below fills the slots.
        set_crosses({});
        for (BoardPoint p : c.before) crosses[++game.cross_count] = p;
        CrossRoute route{};
        ASSERT_EQ(plan_cross_route(c.chosen.data(), static_cast<int>(c.chosen.size()), route), 1) << c.what;
        queue_move_keys(route, CHOICE_SHORT_ATTACK);
        std::vector<std::string> keys = queued_keys();
        EXPECT_EQ(keys, c.keys) << c.what;
        Replay r = replay(keys);
        ASSERT_EQ(r.crosses.size(), c.chosen.size()) << c.what;
        // Whatever was placed in this pass went in worst first, so the best is last.
        EXPECT_EQ(r.crosses.back().x, c.chosen.front().x) << c.what;
        EXPECT_EQ(r.crosses.back().y, c.chosen.front().y) << c.what;
    }
}

TEST_F(Driver, SixUnwantedAndSixNewNeverMakeSevenCrosses) {
    game.cursor_x = 20;
    game.cursor_y = 14;
    // The longest route: six removals, six placements and the starting point make 13 stops.
    // Placing anything before the removals are done would bring the count to seven.
    set_crosses({{1, 4}, {3, 4}, {5, 4}, {7, 4}, {9, 4}, {11, 4}});
    const BoardPoint chosen[] = {{30, 20}, {31, 20}, {32, 20}, {33, 20}, {34, 20}, {35, 20}};
    CrossRoute route{};
    ASSERT_EQ(plan_cross_route(chosen, 6, route), 1);
    EXPECT_EQ(route.length, MAX_ROUTE);
    queue_move_keys(route, CHOICE_ATTACK);
    Replay r = replay(queued_keys());
    EXPECT_EQ(r.most, 6u);
    ASSERT_EQ(r.crosses.size(), 6u);
    // The best square is placed last, so the crosses stand in the reverse order of chosen.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.crosses[i].x, chosen[5 - i].x);
    EXPECT_EQ(r.move, "F1");
}

TEST_F(Driver, APassQueuesExactlyShiftF1AndLeavesCrossesAlone) {
    game.current_player = 1;
    draw(10, 9, {"111", "1a1", "111"});
    // The cross lies on an own square, and the cursor is elsewhere. Removing it would need arrows
    // and an Enter, which the exact key list rules out.
    set_crosses({{10, 9}});
    game.cursor_x = 30;
    game.cursor_y = 20;
    ASSERT_EQ(play_computer_step(), 0);
    EXPECT_EQ(game.computer_ready, 1) << "the first pass classifies the board";
    EXPECT_EQ(queued_keys(), (std::vector<std::string>{"Shift-F1"}));
}

TEST_F(Driver, AStepPlansFromTheBoardAndQueuesTheKeys) {
    game.current_player = 1;
    player[1].player_type = 6;
    draw(10, 9, {"a2"});
    game.cursor_x = 10;
    game.cursor_y = 9;
    ASSERT_EQ(play_computer_step(), 0);
    EXPECT_EQ(queued_keys(), (std::vector<std::string>{"Right", "Enter", "F3"}));
    // The first step's keys were only read, not played, so cursor and crosses are unchanged and
    // the way to (11, 9) is the same. Only the move differs: with 5 tries left the guerrilla move
    // becomes a short attack.
    game.tries_left = 5;
    ASSERT_EQ(play_computer_step(), 0);
    EXPECT_EQ(queued_keys(), (std::vector<std::string>{"Right", "Enter", "F1", "F1"}));
}

}  // namespace
