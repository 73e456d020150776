// Clicks, taps and the wheel played through the whole program on the
// headless console: each session of pointer events must leave the screen,
// cell by cell with its colours, as the keys it stands for leave it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tests/support/scratch_folder.h"
#include "tui/console.h"
#include "tui/keyboard.h"

namespace {

// One step of a session: a key as headless::key takes it, or a pointer
// event at a cell.
struct Step {
    int key;
    int scan = 0;
    int x = 0, y = 0;
};

Step click(int x, int y) { return {0, SCAN_CLICK, x, y}; }
Step wheel_up(int x, int y) { return {0, SCAN_WHEEL_UP, x, y}; }
Step wheel_down(int x, int y) { return {0, SCAN_WHEEL_DOWN, x, y}; }

using Session = std::vector<Step>;

const int ENTER = KEY_ENTER, ESC = KEY_ESC, F1 = ext(SCAN_F1);
const int UP = ext(SCAN_UP), DOWN = ext(SCAN_DOWN), LEFT = ext(SCAN_LEFT), RIGHT = ext(SCAN_RIGHT);
const int PGDN = ext(SCAN_PGDN), PGUP = ext(SCAN_PGUP);

Session operator+(Session a, const Session& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Toiminta, Peli: the game in progress.
const Session PLAY = {{KEY_ENTER}, {KEY_ENTER}};

Session repeat(int key, int times) { return Session(times < 0 ? 0 : times, Step{key}); }

// Every cell: its character, foreground and background.
std::string screen_cells() {
    std::string out;
    for (int y = 1; y <= SCREEN_ROWS; ++y)
        for (int x = 1; x <= screen_columns(); ++x) {
            out += static_cast<char>(headless::char_at_cell(x, y));
            out += static_cast<char>(headless::foreground_at(x, y));
            out += static_cast<char>(headless::background_at(x, y));
        }
    return out;
}

// What the end of a session saw, and the game's cursor then.
struct SessionEnd {
    std::string cells;
    std::string text;
    int columns;
    int cursor_x, cursor_y, cursor_on_board, current_player, cross_count;
};

// Where two screens first differ, as column, row and the cell's parts.
std::string first_difference(const std::string& a, const std::string& b, int columns) {
    for (size_t i = 0; i < a.size() && i < b.size(); i += 3)
        if (a.compare(i, 3, b, i, 3) != 0) {
            int cell = static_cast<int>(i / 3);
            char text[120];
            std::snprintf(text, sizeof text, "first difference at (%d, %d): char %d fg %d bg %d against %d %d %d",
                          cell % columns + 1, cell / columns + 1, a[i] & 0xFF, a[i + 1], a[i + 2], b[i] & 0xFF,
                          b[i + 1], b[i + 2]);
            return text;
        }
    return a.size() == b.size() ? "" : "the screens differ in size";
}

SessionEnd seen;
int leave_calls = 0;

// The script has run out: the screen is taken, then Esc and q until the
// program has ended.
void take_screen_and_leave() {
    if (leave_calls++ == 0)
        seen = {screen_cells(), headless::screen_text(), screen_columns(),    game.cursor_x,
                game.cursor_y,  game.cursor_on_board,    game.current_player, game.cross_count};
    if (leave_calls > 200) {
        std::fprintf(stderr, "the program does not end:\n%s", headless::screen_text().c_str());
        std::_Exit(1);
    }
    headless::key(KEY_ESC);
    headless::key('q');
}

class PointerSession : public ::testing::Test {
protected:
    ScratchFolder folder;

    // The program from its start (a random map, the same for every run),
    // the four information messages dismissed as the session begins.
    static SessionEnd play(const Session& steps, bool dismiss_by_keys = true) {
        reset_program_state();
        headless::start();
        if (dismiss_by_keys)
            for (int i = 0; i < 4; ++i) add({KEY_SPACE});
        for (const Step& s : steps) add(s);
        leave_calls = 0;
        headless::on_exhausted(take_screen_and_leave);
        program_main();
        headless::on_exhausted(nullptr);
        return seen;
    }

    // Each step a moment after the one before, as a user types: a message
    // drops the keys typed before it shows.
    static void add(const Step& s) {
        headless::pause(1);
        if (s.scan != 0)
            headless::pointer(s.scan, s.x, s.y);
        else
            headless::key(s.key);
    }

    static void expect_same_cells(const char* what, const SessionEnd& by_keys, const SessionEnd& by_pointer) {
        EXPECT_TRUE(by_pointer.cells == by_keys.cells)
            << what << ": " << first_difference(by_keys.cells, by_pointer.cells, by_keys.columns) << "\nby keys:\n"
            << by_keys.text << "by pointer:\n"
            << by_pointer.text;
    }

    static void expect_same_screen(const char* what, const Session& keys, const Session& pointer) {
        SessionEnd by_keys = play(keys);
        SessionEnd by_pointer = play(pointer);
        expect_same_cells(what, by_keys, by_pointer);
        EXPECT_EQ(by_pointer.cursor_on_board, by_keys.cursor_on_board) << what;
        if (by_keys.cursor_on_board) {
            EXPECT_EQ(by_pointer.cursor_x, by_keys.cursor_x) << what;
            EXPECT_EQ(by_pointer.cursor_y, by_keys.cursor_y) << what;
        }
    }

    // Where the game's cursor starts, and a square of the same player's
    // land some way from it, off row 24 so that no key path to it passes
    // the move bar.
    struct GameStart {
        int base_x, base_y;
        int x, y;
    };
    static GameStart game_start() {
        play(PLAY);
        GameStart start{seen.cursor_x, seen.cursor_y, 0, 0};
        int best = 0;
        for (int y = BOARD_MIN_Y; y < BOARD_MAX_Y; ++y)
            for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
                int d = std::abs(x - start.base_x) + std::abs(y - start.base_y);
                if (square_owner(x, y) == seen.current_player && d > best && d < 8) {
                    best = d;
                    start.x = x;
                    start.y = y;
                }
            }
        EXPECT_GT(best, 1) << "the start map has no land near the base";
        return start;
    }

    // The cursor keys from the base to the square.
    static Session keys_to(const GameStart& g, int x, int y) {
        Session s = repeat(x > g.base_x ? RIGHT : LEFT, std::abs(x - g.base_x));
        return s + repeat(y > g.base_y ? DOWN : UP, std::abs(y - g.base_y));
    }

    // The keys from a square to a label of the move bar: down to row 24,
    // into the bar at that column, then sideways to the move.
    static Session keys_to_move(int x, int y, int mode) {
        int entered = static_cast<int>((x - 2) / 12.333333333333334 + 1.0);
        entered = entered < 1 ? 1 : entered > 3 ? 3 : entered;
        Session s = repeat(DOWN, BOARD_MAX_Y - y + 1);
        return s + repeat(mode > entered ? RIGHT : LEFT, std::abs(mode - entered));
    }
};

// shows and hides: a text the screen must hold or must not, so that two
// sessions cannot agree by both missing the screen they are meant to reach.
struct SessionCase {
    const char* what;
    Session keys;
    Session pointer;
    const char* shows = nullptr;
    const char* hides = nullptr;
};

void run_cases(const std::vector<SessionCase>& cases, void (*expect)(const char*, const Session&, const Session&)) {
    for (const SessionCase& c : cases) {
        expect(c.what, c.keys, c.pointer);
        if (c.shows) {
            EXPECT_NE(seen.text.find(c.shows), std::string::npos) << c.what << ": " << c.shows << "\n" << seen.text;
        }
        if (c.hides) {
            EXPECT_EQ(seen.text.find(c.hides), std::string::npos) << c.what << ": " << c.hides << "\n" << seen.text;
        }
    }
}

// The menu bar's titles on row 3 and the items of the pull-downs, whose
// windows open at (2, 4), (17, 4) and (27, 4): item r is on row 4 + r.
TEST_F(PointerSession, MenusTakeClicksAndTheWheelAsTheirKeys) {
    run_cases(
        {
            {"a title opens its pull-down", {{RIGHT}, {ENTER}}, {click(20, 3)}, "Pelaajien tiedot"},
            {"the first title opens the first", {{ENTER}}, {click(3, 3)}, "Editori"},
            {"a click between titles is dropped", {}, {click(14, 3)}, nullptr, "Editori"},
            {"a pull-down item is chosen",
             Session{{ENTER}} + repeat(DOWN, 7) + Session{{ENTER}},
             {click(3, 3), click(6, 12)},
             "Keppu - The Game"},
            {"a click outside closes as Esc does", {{ENTER}, {ESC}}, {click(3, 3), click(30, 20)}, nullptr, "Editori"},
            {"another title after it opens that one",
             {{ENTER}, {ESC}, {RIGHT}, {RIGHT}, {ENTER}},
             {click(3, 3), click(35, 3)},
             "Pelaaminen",
             "Editori"},
            {"the pull-down's own title opens it again", {{ENTER}}, {click(3, 3), click(4, 3)}, "Editori"},
            {"a click on the frame is dropped", {{ENTER}}, {click(3, 3), click(2, 8)}, "Editori"},
            {"the wheel moves the selection",
             {{RIGHT}, {ENTER}, {DOWN}, {DOWN}, {DOWN}, {UP}},
             {click(19, 3), wheel_down(5, 20), wheel_down(20, 6), wheel_down(20, 6), wheel_up(1, 1)}},
            {"the wheel wraps round", {{ENTER}, {UP}}, {click(3, 3), wheel_up(3, 5)}},
            {"the wheel on the bar is dropped", {}, {wheel_down(3, 3), wheel_up(20, 3)}},
            {"a sub-menu item",
             Session{{ENTER}} + repeat(DOWN, 5) + Session{{ENTER}, {DOWN}},
             {click(3, 3), click(8, 10), wheel_down(8, 13)},
             "Testitulos"},
            {"outside a sub-menu, a click on the pull-down's item under it",
             Session{{ENTER}} + repeat(DOWN, 5) + Session{{ENTER}, {ESC}, {UP}, {ENTER}},
             {click(3, 3), click(8, 10), click(6, 9)},
             "Tiedosto:",
             "Testitulos"},
        },
        expect_same_screen);
}

// Every message and question that waits for a key takes a click as a key
// other than yes.
TEST_F(PointerSession, MessagesTakeAClickAsAKeyAndQuestionsAsNo) {
    SessionEnd by_keys = play(repeat(KEY_SPACE, 4), false);
    SessionEnd by_clicks = play({click(20, 13), click(1, 1), click(40, 25), click(27, 13)}, false);
    expect_same_cells("the start messages", by_keys, by_clicks);
    run_cases(
        {
            {"the info messages",
             Session{{ENTER}} + repeat(UP, 2) + Session{{ENTER}} + repeat(KEY_SPACE, 3),
             {click(3, 3), click(5, 12), click(20, 13), click(3, 3), click(5, 5)},
             "Onnea valloitusretkille!"},
            {"the quit question",
             Session{{ENTER}, {UP}, {ENTER}, {'e'}},
             {click(3, 3), click(5, 13), click(20, 14)},
             "Lopetus",
             "Paina Q"},
            {"the quit question from the bar", {{ESC}, {'x'}}, {{ESC}, click(10, 14)}, nullptr, "Paina Q"},
        },
        expect_same_screen);
}

// The help pages: a click pages forward, the wheel back and forth.
TEST_F(PointerSession, HelpPagesPageByClickAndWheel) {
    const Session open_first = {{RIGHT}, {RIGHT}, {ENTER}, {ENTER}};
    const Session clicked_open = {click(35, 3), click(30, 5)};
    run_cases(
        {
            {"the first topic opens", open_first, clicked_open, "1/"},
            {"a click pages forward", open_first + Session{{PGDN}, {PGDN}},
             clicked_open + Session{click(5, 10), click(40, 25)}, "3/"},
            {"the wheel pages back", open_first + Session{{PGDN}, {PGDN}, {PGUP}},
             clicked_open + Session{wheel_down(5, 10), wheel_down(5, 10), wheel_up(5, 10)}, "2/"},
            {"the wheel stops at the first page", open_first + Session{{PGUP}},
             clicked_open + Session{wheel_up(20, 20)}, "1/"},
            {"the second topic",
             {{RIGHT}, {RIGHT}, {ENTER}, {DOWN}, {ENTER}, {PGDN}},
             {click(35, 3), click(36, 6), click(1, 1)},
             "2/"},
        },
        expect_same_screen);
}

// The game: a click on a square puts the cursor there, a click on the
// cursor's square is Enter, a move label is that move chosen in the bar.
TEST_F(PointerSession, TheGameTakesClicksAsCursorMovesEnterAndMoves) {
    const GameStart g = game_start();
    const Session to_target = PLAY + keys_to(g, g.x, g.y);
    const Session clicked = PLAY + Session{click(g.x, g.y)};
    const Session crossed_by_keys = to_target + Session{{ENTER}};
    const Session crossed = clicked + Session{click(g.x, g.y)};
    // Down from the base into the bar, then Up: where the cursor comes out.
    const int into_bar = BOARD_MAX_Y - g.base_y + 1;
    const int entered = g.base_x <= 14 ? 1 : g.base_x <= 26 ? 2 : 3;
    const GameStart out_of_bar{12 * entered - 4, BOARD_MAX_Y, g.x, g.y};
    run_cases(
        {
            {"a square", to_target, clicked},
            {"the cursor's square", crossed_by_keys, crossed, "Rastit: 1"},
            {"the base at once", PLAY + Session{{ENTER}}, PLAY + Session{click(g.base_x, g.base_y)}, "Rastit: 1"},
            {"the cursor's square again", crossed_by_keys + Session{{ENTER}}, crossed + Session{click(g.x, g.y)},
             "Rastit: 0"},
            {"a move label", crossed_by_keys + keys_to_move(g.x, g.y, 1) + Session{{ENTER}, {F1}},
             crossed + Session{click(6, 25), {F1}}, "Kerrat: 5"},
            {"a move label, its question answered by a click",
             crossed_by_keys + keys_to_move(g.x, g.y, 1) + Session{{ENTER}, {'e'}},
             crossed + Session{click(6, 25), click(20, 13)}, "Kerrat: 6    Rastit: 1", "Rasteja puuttuu"},
            {"another label in the bar",
             PLAY + repeat(DOWN, into_bar) + keys_to_move(12 * entered - 4, 24, 3) + Session{{ENTER}},
             PLAY + repeat(DOWN, into_bar) + Session{click(30, 25)}},
            {"a square from the bar", PLAY + repeat(DOWN, into_bar) + Session{{UP}} + keys_to(out_of_bar, g.x, g.y),
             PLAY + repeat(DOWN, into_bar) + Session{click(g.x, g.y)}},
        },
        expect_same_screen);
}

// A pointer event the game has no use for is an unknown key: it warns and
// changes nothing.
TEST_F(PointerSession, APointerEventWithoutUseIsAnUnknownKey) {
    run_cases(
        {
            {"a status row in the game", PLAY + Session{{'x'}}, PLAY + Session{click(10, 1)}},
            {"the menu bar in the game", PLAY + Session{{'x'}}, PLAY + Session{click(4, 3)}},
            {"the bottom row between labels", PLAY + Session{{'x'}}, PLAY + Session{click(2, 25)}},
            {"the wheel in the game", PLAY + Session{{'x'}, {'x'}},
             PLAY + Session{wheel_down(10, 10), wheel_up(10, 10)}},
            {"the board under the menu bar", {{'x'}}, {click(10, 10)}},
            {"the wheel in the editor",
             {{ENTER}, {DOWN}, {ENTER}, {'x'}},
             {{ENTER}, {DOWN}, {ENTER}, wheel_up(10, 10)}},
            {"the editor's bottom row", {{ENTER}, {DOWN}, {ENTER}, {'x'}}, {{ENTER}, {DOWN}, {ENTER}, click(10, 25)}},
        },
        expect_same_screen);
}

// The editor: a click on a square paints it, as Enter does there.
TEST_F(PointerSession, TheEditorPaintsTheClickedSquare) {
    const Session open = {{ENTER}, {DOWN}, {ENTER}};
    play(open);
    GameStart e{seen.cursor_x, seen.cursor_y, 0, 0};
    e.x = e.base_x + (e.base_x > 20 ? -4 : 4);
    e.y = e.base_y + (e.base_y > 14 ? -3 : 3);
    run_cases(
        {
            {"a square", open + keys_to(e, e.x, e.y) + Session{{ENTER}}, open + Session{click(e.x, e.y)}},
            {"two squares", open + keys_to(e, e.x, e.y) + Session{{ENTER}, {RIGHT}, {ENTER}},
             open + Session{click(e.x, e.y), click(e.x + 1, e.y)}},
            {"another player's square", open + Session{{'2'}} + keys_to(e, e.x, e.y) + Session{{ENTER}},
             open + Session{{'2'}, click(e.x, e.y)}},
        },
        expect_same_screen);
}

// The player table (its window from column 2, row 7: item (j, i) at column
// 2 + its offset, row 7 + i) and the menus and dialogs it opens; the map
// settings, the toggles.
TEST_F(PointerSession, DialogsTakeTheClickedCellAndChoiceThenEnter) {
    const Session table = {{RIGHT}, {ENTER}, {ENTER}};
    const Session clicked_table = {click(20, 3), click(20, 5)};
    run_cases(
        {
            {"the table opens", table, clicked_table, "Tyyppi"},
            {"a colour cell opens the colours", table + Session{{RIGHT}, {RIGHT}, {DOWN}, {ENTER}},
             clicked_table + Session{click(16, 9)}, "Violetti"},
            {"a colour chosen", table + Session{{RIGHT}, {RIGHT}, {DOWN}, {ENTER}, {DOWN}, {DOWN}, {ENTER}},
             clicked_table + Session{click(16, 9), click(27, 11)}},
            {"a player type chosen", table + Session{{RIGHT}, {RIGHT}, {RIGHT}, {ENTER}, {DOWN}, {DOWN}, {ENTER}},
             clicked_table + Session{click(25, 8), click(20, 11)}, "Kone 2"},
            {"an alliance made", table + Session{{RIGHT}, {RIGHT}, {RIGHT}, {RIGHT}, {RIGHT}, {ENTER}},
             clicked_table + Session{click(35, 8)}},
            {"two numbers swap the slots", table + Session{{ENTER}, {DOWN}, {DOWN}, {ENTER}},
             clicked_table + Session{click(4, 8), click(4, 10)}},
            {"the wheel moves in the table", table + Session{{DOWN}, {DOWN}, {UP}},
             clicked_table + Session{wheel_down(1, 1), wheel_down(1, 1), wheel_up(30, 20)}},
            {"a click outside the table and the pull-down closes both", table + Session{{ESC}, {ESC}},
             clicked_table + Session{click(30, 20)}, nullptr, "Tyyppi"},
            {"a click in a name's field is dropped", table + Session{{RIGHT}, {ENTER}},
             clicked_table + Session{click(8, 8), click(20, 10)}, "Nimi:"},
            {"the map settings",
             Session{{RIGHT}, {ENTER}, {DOWN}, {ENTER}, {DOWN}, {ENTER}},
             {click(20, 3), click(20, 6), click(25, 10)},
             "Keskipisteyhteys"},
            {"a toggle", Session{{RIGHT}, {ENTER}, {DOWN}, {DOWN}, {DOWN}, {ENTER}}, {click(20, 3), click(20, 8)}},
        },
        expect_same_screen);
}

// The load dialog's list (its window at (4, 9): map r on row 9 + r) over
// twelve maps saved beforehand, so that it scrolls.
TEST_F(PointerSession, TheMapListTakesClicksAndTheWheel) {
    Session save = Session{{ENTER}} + repeat(DOWN, 4);
    for (int i = 1; i <= 12; ++i) {
        char name[4];
        std::snprintf(name, sizeof name, "m%02d", i);
        save = save + Session{{ENTER}, {name[0]}, {name[1]}, {name[2]}, {ENTER}, {KEY_SPACE}};
    }
    play(save);
    const Session list = Session{{ENTER}} + repeat(DOWN, 3) + Session{{ENTER}};
    const Session clicked_list = {click(3, 3), click(5, 8)};
    run_cases(
        {
            {"the list opens", list, clicked_list, "m10"},
            {"a map chosen", list + Session{{DOWN}, {DOWN}, {ENTER}}, clicked_list + Session{click(7, 12)}, nullptr,
             "m10"},
            {"the wheel scrolls the list", list + repeat(DOWN, 11), clicked_list + Session(11, wheel_down(30, 20)),
             "m12"},
            {"and back", list + repeat(DOWN, 11) + repeat(UP, 11),
             clicked_list + Session(11, wheel_down(8, 12)) + Session(11, wheel_up(8, 12)), "m01"},
            {"a click outside closes the list and the pull-down", list + Session{{ESC}, {ESC}},
             clicked_list + Session{click(30, 20)}, nullptr, "Lopetus"},
        },
        expect_same_screen);
}

// Other screens that wait for a key: the boss screen, a message of the test
// mode.
TEST_F(PointerSession, ScreensThatWaitForAKeyTakeAClick) {
    run_cases(
        {
            {"the boss screen",
             Session{{ENTER}} + repeat(DOWN, 6) + Session{{ENTER}, {KEY_SPACE}},
             {click(3, 3), click(5, 11), click(1, 1)},
             "Pomo tulee"},
            {"no test games played",
             Session{{ENTER}} + repeat(DOWN, 5) + Session{{ENTER}, {DOWN}, {ENTER}, {KEY_SPACE}},
             {click(3, 3), click(5, 10), click(8, 13), click(20, 13)},
             "Testitulos",
             "ei pelattu"},
        },
        expect_same_screen);
}

}  // namespace
