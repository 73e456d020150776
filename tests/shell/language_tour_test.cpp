// Every screen in every language, walked through the headless console as a
// player walks it. Each stop checks the screen: each text it should show is
// there whole, inside a window whose frame is unbroken (or on its row, for
// the rows without a frame); nothing is in the bottom-right cell; and an
// English screen holds no Finnish word.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "maps/map_file.h"
#include "rules/pockets.h"
#include "screens/help_pages.h"
#include "shell/language_choice.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "shell/settings_map.h"
#include "shell/test_mode.h"
#include "tests/rules/game_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/keyboard.h"
#include "tui/translation.h"

namespace {

constexpr int ENTER = KEY_ENTER, ESC = KEY_ESC, TAB = 9;
const int DOWN = ext(SCAN_DOWN), UP = ext(SCAN_UP), RIGHT = ext(SCAN_RIGHT), PGDN = ext(SCAN_PGDN), F1 = ext(SCAN_F1),
          F3 = ext(SCAN_F3), INS = ext(SCAN_INS), PASS = ext(SCAN_SHIFT_F1);

constexpr unsigned char TOP_LEFT = 0xC9, TOP_RIGHT = 0xBB, BOTTOM_LEFT = 0xC8, BOTTOM_RIGHT = 0xBC, SIDE = 0xBA;

// The screen as the program left it, CP437 codes, one string a row.
struct Screen {
    std::vector<std::string> rows;
    int columns = 40;

    static Screen read() {
        Screen s;
        s.columns = screen_columns();
        for (int y = 1; y <= SCREEN_ROWS; ++y) {
            std::string row;
            for (int x = 1; x <= s.columns; ++x) {
                int c = headless::char_at_cell(x, y);
                row += static_cast<char>(c == 0 ? ' ' : c);
            }
            s.rows.push_back(row);
        }
        return s;
    }
    unsigned char at(int x, int y) const { return static_cast<unsigned char>(rows[y - 1][x - 1]); }
    std::string shown() const {
        std::string out;
        for (const std::string& r : rows) out += cp437::to_utf8(r.c_str()) + "\n";
        return out;
    }
};

struct Frame {
    int left, top, right, bottom;
};

// Every window on the screen whose four corners and two sides are whole.
std::vector<Frame> whole_frames(const Screen& s) {
    std::vector<Frame> frames;
    for (int top = 1; top <= SCREEN_ROWS; ++top)
        for (int left = 1; left <= s.columns; ++left) {
            if (s.at(left, top) != TOP_LEFT) continue;
            for (int right = left + 1; right <= s.columns; ++right) {
                if (s.at(right, top) != TOP_RIGHT) continue;
                for (int bottom = top + 1; bottom <= SCREEN_ROWS; ++bottom) {
                    if (s.at(left, bottom) == BOTTOM_LEFT && s.at(right, bottom) == BOTTOM_RIGHT) {
                        frames.push_back({left, top, right, bottom});
                        break;
                    }
                    if (s.at(left, bottom) != SIDE || s.at(right, bottom) != SIDE) break;
                }
                break;
            }
        }
    return frames;
}

// Blanks of a text run together and trimmed, so that a text broken into
// lines or padded to its menu's width compares with its catalogue form.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string interior(const Screen& s, const Frame& f) {
    std::string out;
    for (int y = f.top + 1; y < f.bottom; ++y) out += s.rows[y - 1].substr(f.left, f.right - f.left - 1) + "\n";
    return squeezed(out);
}

std::string border(const Screen& s, const Frame& f, int y) {
    return s.rows[y - 1].substr(f.left, f.right - f.left - 1);
}

// What a stop expects of its screen.
enum Where { IN_WINDOW, ON_TOP_BORDER, ON_ROW };
struct Expected {
    Where where;
    std::string text;  // CP437
    int row = 0;       // ON_ROW
};

Expected window(const char* text) { return {IN_WINDOW, text}; }
Expected title(const char* text) { return {ON_TOP_BORDER, text}; }
Expected row(int y, const char* text) { return {ON_ROW, text, y}; }

// Words that Finnish and English share: the game's name, key names, Latin.
const std::set<std::string> SHARED_WORDS = {"ctrl",  "delete",  "enter",   "game",    "home",  "homo",
                                            "idea",  "info",    "insert",  "keppu",   "malloc", "pgdn",
                                            "pgup",  "puttext", "sapiens", "shift",   "space"};

// The words of the catalogue's Finnish texts but those both languages
// share: on an English screen each of them is a text left untranslated.
std::set<std::string> finnish_only_words() {
    auto words = [](const char* text) {
        std::vector<std::string> out;
        std::string word;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);; ++p) {
            bool letter = std::isalpha(*p) || *p >= 128;
            if (letter) word += static_cast<char>(std::tolower(*p));
            if (!letter || *p == 0) {
                if (word.size() >= 4) out.push_back(word);
                word.clear();
            }
            if (*p == 0) break;
        }
        return out;
    };
    std::set<std::string> finnish;
    for (int c = 0; c < CATALOGUE_COUNT; ++c)
        for (int i = 0; i < CATALOGUES[c]->count; ++i)
            for (const std::string& w : words(CATALOGUES[c]->messages[i].id)) finnish.insert(w);
    std::set<std::string> only;
    for (const std::string& w : finnish)
        if (!SHARED_WORDS.count(w)) only.insert(w);
    return only;
}

void check_screen(const std::string& stop, const std::vector<Expected>& expected, bool english) {
    Screen s = Screen::read();
    SCOPED_TRACE(stop + " (" + current_language() + "):\n" + s.shown());
    if (s.columns == 40) {
        EXPECT_EQ(s.at(40, 25), ' ') << "the bottom-right cell is written";
    }
    std::vector<Frame> frames = whole_frames(s);
    for (const Expected& e : expected) {
        std::string want = squeezed(e.text);
        bool found = false;
        if (e.where == ON_ROW) {
            found = s.rows[e.row - 1].find(e.text) != std::string::npos;
        } else {
            for (const Frame& f : frames) {
                std::string there = e.where == IN_WINDOW ? interior(s, f) : squeezed(border(s, f, f.top));
                if (there.find(want) != std::string::npos) found = true;
            }
        }
        EXPECT_TRUE(found) << "not whole where it belongs: \"" << cp437::to_utf8(e.text.c_str()) << "\"";
    }
    if (!english) return;
    static const std::set<std::string> finnish = finnish_only_words();
    for (int y = 1; y <= SCREEN_ROWS; ++y) {
        std::string word;
        std::string text = s.rows[y - 1] + " ";
        for (unsigned char c : text) {
            if (std::isalpha(c) || c >= 128) {
                word += static_cast<char>(std::tolower(c));
                continue;
            }
            EXPECT_FALSE(finnish.count(word)) << "a Finnish word on row " << y << ": " << cp437::to_utf8(word.c_str());
            word.clear();
        }
    }
}

// A key typed once the program waits for it: a wait begins by dropping the
// keys already there.
void type_later(int key) {
    headless::pause(1);
    headless::key(key);
}

// Out of the program from wherever the tour stopped: Esc until the quit
// question shows, then its Q.
void leave_the_program() {
    if (Screen::read().rows[13].find(tr("Paina Q lopettaaksesi peli"_cp)) != std::string::npos) {
        type_later('q');
        return;
    }
    type_later(ESC);
    headless::probe(leave_the_program);
}

struct Stop {
    const char* name;
    std::vector<int> keys;  // from the menu bar after the start messages
    std::function<std::vector<Expected>()> expected;
};

std::vector<Expected> help_page(int topic, int page) {
    std::vector<Expected> out = {title(tr(HELP_TEXTS[topic].title))};
    const char* text = tr(HELP_TEXTS[topic].pages[page - 1]);
    std::string line;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == 0) {
            // The base's glyph is drawn over the blank before "Tukikohta".
            std::string shown = topic == 1 && page == 1 && line.rfind("  ", 0) == 0 ? line.substr(1) : line;
            if (!shown.empty()) out.push_back(window(shown.c_str()));
            line.clear();
            if (*p == 0) break;
        } else {
            line += *p;
        }
    }
    return out;
}

std::vector<Expected> items(std::initializer_list<const char*> finnish) {
    std::vector<Expected> out;
    for (const char* f : finnish) out.push_back(window(tr(f)));
    return out;
}

std::vector<Stop> tour() {
    std::vector<Stop> stops = {
        {"menu bar", {}, [] {
             return std::vector<Expected>{row(3, tr("Toiminta")), row(3, tr("Asetukset")), row(3, tr("Apua")),
                                          row(25, tr(" Hyökkäys "_cp)), row(25, tr("  Sissi   ")),
                                          row(25, tr("Puolustus "))};
         }},
        {"Toiminta", {ENTER}, [] {
             return items({" Peli           ", " Editori        ", " Piirrä kartta  "_cp, " Lataa kartta   ",
                           " Talleta kartta ", " Testaus        ", " Pomo tulee     ", " Info           ",
                           " Lopetus        "});
         }},
        {"Asetukset", {RIGHT, ENTER}, [] {
             return items({" Pelaajien tiedot ", " Kartan tiedot    ", " Konepelin viive  ",
                           " Ääniefektit      "_cp, " Apuviestit       "});
         }},
        {"Apua", {RIGHT, RIGHT, ENTER}, [] { return items({" Pelaaminen ", " Näppäimet  "_cp}); }},
        {"player table", {RIGHT, ENTER, ENTER}, [] {
             return std::vector<Expected>{window(tr("Punainen")), window(tr("Ihminen"))};
         }},
        {"player name", {RIGHT, ENTER, ENTER, RIGHT, ENTER}, [] {
             return std::vector<Expected>{window(tr("Nimi:"))};
         }},
        {"colour menu", {RIGHT, ENTER, ENTER, RIGHT, RIGHT, ENTER}, [] {
             std::vector<Expected> out = items({" Punainen ", " Sininen  ", " Vihreä   "_cp, " Violetti "});
             out.push_back(title(tr("Väri:"_cp)));
             return out;
         }},
        {"player type menu", {RIGHT, ENTER, ENTER, RIGHT, RIGHT, RIGHT, ENTER}, [] {
             return items({" Ihminen - Homo Sapiens    ", " Kone 1  - Helpponakki     ",
                           " Kone 2  - Kevyttä         "_cp, " Kone 3  - Pientä purtavaa "_cp,
                           " Kone 4  - Kovaluu         ", " Kone 5  - Rankka          ",
                           " Kone 6  - Salama          "});
         }},
        {"map settings", {RIGHT, ENTER, DOWN, ENTER}, [] {
             return items({" Keskipisteyhteys   ", " Tukikohtayhteys    ", " Kartan vakiokoko   ",
                           " Kartan suht.koko   "});
         }},
        {"map size", {RIGHT, ENTER, DOWN, ENTER, DOWN, DOWN, ENTER}, [] {
             return std::vector<Expected>{window(tr("Koko:"))};
         }},
        {"computer delay", {RIGHT, ENTER, DOWN, DOWN, ENTER}, [] {
             return std::vector<Expected>{window(tr("Viive millisekunteina:"))};
         }},
        {"boss screen", {ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER}, [] {
             return std::vector<Expected>{row(2, tr("                  METSÄTALOUDEN TULOSLASKELMA: (VTTK)"_cp)),
                                          row(4, tr("                   Avohakkuiden tuotto (KEPPUA/ha):")),
                                          row(6, tr("         mänty    kuusi    koivu    haapa    kääpä    palmu    muut"_cp)),
                                          row(14, tr("                 Harvennushakkuiden tuotto (KEPPUA/ha):"))};
         }},
        {"test menu", {ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER}, [] {
             return items({" Testiajo   ", " Testitulos "});
         }},
        {"test run menu", {ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER, ENTER}, [] {
             return items({" Aloita uusi  ", " Jatka vanhaa "});
         }},
        {"test map", {ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER, ENTER, ENTER}, [] {
             return std::vector<Expected>{window(tr("Kartta:")), title(tr("Testaus"))};
         }},
        {"old test run", {ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER, ENTER, DOWN, ENTER}, [] {
             return std::vector<Expected>{window(tr("Testiajoa ei aloitettu"))};
         }},
        {"no test results", {ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER, DOWN, ENTER}, [] {
             return std::vector<Expected>{window(tr("Testipelejä ei pelattu"_cp))};
         }},
        {"save dialog", {ENTER, DOWN, DOWN, DOWN, DOWN, ENTER}, [] {
             return std::vector<Expected>{window(tr("Tiedosto:")), title(tr("Talletus"))};
         }},
        {"overwrite", {ENTER, DOWN, DOWN, DOWN, DOWN, ENTER, 't', 'o', 'u', 'r', ENTER, ENTER, ENTER, ENTER}, [] {
             char question[80];
             std::snprintf(question, sizeof question, tr("Talletetaanko tiedoston\n%s päälle (k/e)"_cp), "tour.map");
             return std::vector<Expected>{window(question)};
         }},
        {"load dialog", {ENTER, DOWN, DOWN, DOWN, DOWN, ENTER, 't', 'o', 'u', 'r', ENTER, ENTER, ext(SCAN_UP), ENTER},
         [] {
             return std::vector<Expected>{window("tour")};
         }},
        {"quit question", {ESC}, [] { return std::vector<Expected>{window(tr("Paina Q lopettaaksesi peli"_cp))}; }},
        {"game", {ENTER, ENTER}, [] {
             static char crosses[40];
             std::snprintf(crosses, sizeof crosses, tr("Rastit: %1d"), 0);
             return std::vector<Expected>{row(25, tr(" Hyökkäys "_cp)), row(1, crosses)};
         }},
        {"no crosses", {ENTER, ENTER, F3}, [] { return std::vector<Expected>{window(tr("Ei rasteja"))}; }},
        {"missing crosses", {ENTER, ENTER, F1}, [] {
             return std::vector<Expected>{window(tr("Rasteja puuttuu. Paina F1 jos OK"_cp))};
         }},
        {"editor", {ENTER, DOWN, ENTER, ENTER}, [] {
             return std::vector<Expected>{row(25, tr(" Enter Space 1-4 Ctrl-Enter (Tab=Lisää)"_cp))};
         }},
        {"editor key help 2", {ENTER, DOWN, ENTER, ENTER, TAB}, [] {
             return std::vector<Expected>{row(25, tr("   PgUp PgDw End Ins Del    (Tab=Lisää)"_cp))};
         }},
        {"editor key help 3", {ENTER, DOWN, ENTER, ENTER, TAB, TAB}, [] {
             return std::vector<Expected>{row(25, tr("     Ctrl-Home Ctrl-End     (Tab=Lisää)"_cp))};
         }},
        {"editor key help 4", {ENTER, DOWN, ENTER, ENTER, TAB, TAB, TAB}, [] {
             return std::vector<Expected>{row(25, tr("Ctrl-V Ctrl-O Ctrl-Y Ctrl-A (Tab=Lisää)"_cp))};
         }},
        {"editor block", {ENTER, DOWN, ENTER, ENTER, INS}, [] {
             return std::vector<Expected>{window(tr("Laita molemmat blokkipisteet"_cp))};
         }},
    };
    for (int page = 1; page <= HELP_TEXTS[1].page_count; ++page) {
        std::vector<int> keys = {RIGHT, RIGHT, ENTER, ENTER};
        for (int p = 1; p < page; ++p) keys.push_back(PGDN);
        stops.push_back({"help 1", keys, [page] { return help_page(1, page); }});
    }
    for (int page = 1; page <= HELP_TEXTS[2].page_count; ++page) {
        std::vector<int> keys = {RIGHT, RIGHT, ENTER, DOWN, ENTER};
        for (int p = 1; p < page; ++p) keys.push_back(PGDN);
        stops.push_back({"help 2", keys, [page] { return help_page(2, page); }});
    }
    return stops;
}

class LanguageTourTest : public ::testing::TestWithParam<const char*> {
protected:
    ScratchFolder folder;
    void TearDown() override {
        turn_change_window_hook = nullptr;
        use_language("fi");
    }
};

bool on_screen(const std::string& text) {
    for (const std::string& r : Screen::read().rows)
        if (r.find(text) != std::string::npos) return true;
    return false;
}

// Once the screen shows text (a probe may come before the program has
// drawn what the last key asked for), then. A screen that never shows it
// is checked all the same, and fails.
void when_shown(const std::string& text, std::function<void()> then, int tries = 2000) {
    if (on_screen(text) || tries == 0) {
        then();
        return;
    }
    headless::pause(1);
    headless::probe([text, then, tries] { when_shown(text, then, tries - 1); });
}

const char* const START_MESSAGES[] = {"Keppu - The Game"_cp, "Versio 1.0"_cp, "Tehty pitkinä talvi-iltoina"_cp,
                                      "Onnea valloitusretkille!"_cp};

// The start messages in turn, each checked and passed with Enter; then the
// stop's keys, its screen checked, and out again.
void start_messages(int i, const Stop& stop, bool english) {
    if (i == 4) {
        for (int key : stop.keys) type_later(key);
        std::vector<Expected> expected = stop.expected();
        std::string first = expected.empty() ? "" : expected.front().text;
        headless::probe([&stop, english, first] {
            when_shown(first, [&stop, english] {
                check_screen(stop.name, stop.expected(), english);
                leave_the_program();
            });
        });
        return;
    }
    std::string text = tr(START_MESSAGES[i]);
    when_shown(text, [text, i, &stop, english] {
        check_screen("start message", {window(text.c_str())}, english);
        type_later(ENTER);
        headless::probe([i, &stop, english] { start_messages(i + 1, stop, english); });
    });
}

// One run of the program from its start to the stop, the screen checked
// there, and out again.
// during_turn_change: called while a turn change's window is up, which no
// look at the keyboard ever sees.
void visit(const Stop& stop, bool english, void (*during_turn_change)() = nullptr) {
    reset_program_state();
    turn_change_window_hook = during_turn_change;
    headless::start();
    headless::fixed_time_of_day() = 7;
    headless::probe([&stop, english] { start_messages(0, stop, english); });
    program_main();
}

TEST_P(LanguageTourTest, EveryScreenShowsItsTextsWholeInsideTheirWindows) {
    use_language(GetParam());
    bool english = std::strcmp(current_language(), "fi") != 0;
    for (const Stop& stop : tour()) {
        SCOPED_TRACE(stop.name);
        visit(stop, english);
        if (HasFailure()) return;
    }
}

// The windows of a turn end, each reached from a map of two human players
// in the default names of the language: player 1 loads it, starts the game
// and passes its turn.
struct TurnEnd {
    const char* name;
    std::vector<const char*> rows;  // from column 10 of row 11, as tests/rules/game_fixture.h paints
    int base_1, base_2;             // the bases' columns on row 11
    std::function<std::vector<Expected>()> expected;
    bool during_turn_change;  // checked while the turn change's window is up
};

std::string named(const char* finnish, const char* finnish_name) {
    char text[80];
    std::snprintf(text, sizeof text, tr(finnish), tr(finnish_name));
    return text;
}

const TurnEnd TURN_ENDS[] = {
    // Player 1 holds player 2's base.
    {"surrender", {"1A2"}, 10, 11, [] {
         return std::vector<Expected>{window(named("Pelaaja %s antautuu", "Sininen").c_str())};
     }, false},
    // Player 2's square between two conquered squares of player 1 has no
    // line to its base.
    {"pocket", {"1A2A2"}, 10, 14, [] {
         return std::vector<Expected>{window(named("Pelaajan %s alueita kepussa.", "Sininen").c_str())};
     }, false},
    // Water between the two: nothing left to conquer in this round.
    {"round change", {"1...2"}, 10, 14, [] {
         return std::vector<Expected>{window(tr("Kierros vaihtuu"))};
     }, false},
    {"turn change", {"12"}, 10, 11, [] {
         return std::vector<Expected>{window(tr("Vuoro vaihtuu"))};
     }, true},
};

void write_turn_end_map(const TurnEnd& t, const char* file_name) {
    reset_program_state();
    headless::start();
    game.player_count = 2;
    set_default_slots();
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            set_owner(x, y, 0);
            clear_conquered(x, y);
        }
    game_test::paint(10, 11, t.rows);
    player[1].base_x = static_cast<int16_t>(t.base_1);
    player[2].base_x = static_cast<int16_t>(t.base_2);
    for (int p = 1; p <= 2; ++p) {
        player[p].base_y = 11;
        player[p].square_count = static_cast<int16_t>(game_test::owner_count(p));
    }
    game.current_player = 1;
    game.round_starter = 1;
    game.round_number = 1;
    game.tries_left = 6;
    std::remove(file_name);
    ASSERT_EQ(save_map(file_name), 1);
}

const TurnEnd* watched_turn_end = nullptr;
bool watched_english = false;
int turn_change_windows_checked = 0;

void check_turn_change_window() {
    if (turn_change_windows_checked++ == 0)
        check_screen(watched_turn_end->name, watched_turn_end->expected(), watched_english);
}

// The map is the only one in the folder: the load dialog's Enter takes it.
// Then Toiminta again, up to Peli, and Shift-F1 passes the turn.
TEST_P(LanguageTourTest, TheWindowsOfATurnEndFitInTheirFrames) {
    use_language(GetParam());
    bool english = std::strcmp(current_language(), "fi") != 0;
    for (const TurnEnd& t : TURN_ENDS) {
        SCOPED_TRACE(t.name);
        write_turn_end_map(t, "turnend.map");
        if (HasFatalFailure()) return;
        // The turn change's window is checked from the hook; the screen
        // the keys end on is checked all the same.
        std::function<std::vector<Expected>()> at_the_end = t.expected;
        if (t.during_turn_change) at_the_end = [] { return std::vector<Expected>{}; };
        Stop stop{t.name, {ENTER, DOWN, DOWN, DOWN, ENTER, ENTER, ENTER, UP, UP, UP, ENTER, PASS}, at_the_end};
        watched_turn_end = &t;
        watched_english = english;
        turn_change_windows_checked = 0;
        visit(stop, english, t.during_turn_change ? check_turn_change_window : nullptr);
        if (t.during_turn_change) {
            EXPECT_GE(turn_change_windows_checked, 1) << "no turn change came";
        }
        if (HasFailure()) return;
    }
}

// The results window of a test run, filled as a run of three games leaves it.
TEST_P(LanguageTourTest, TheTestResultsFitTheirWindow) {
    use_language(GetParam());
    bool english = std::strcmp(current_language(), "fi") != 0;
    reset_program_state();
    headless::start();
    game.player_count = 2;
    test_player_count = 2;
    std::strcpy(test_names[1], tr("Punainen"));
    std::strcpy(test_names[2], tr("Sininen"));
    test_colours[1] = 4;
    test_colours[2] = 1;
    game.test_games_played = 3;
    game.test_wins[1] = 2;
    game.test_wins[2] = 1;
    game.test_total_rounds = 31;
    headless::probe([english] {
        check_screen("test results",
                     {title(tr("Testitulos:")), window(tr(TEST_RESULTS_HEADING)), window(tr(TEST_GAMES_LABEL)),
                      window(tr(TEST_LENGTH_LABEL))},
                     english);
    });
    type_later(ENTER);
    show_test_results();
}

// The editor asks the number of players of a map that has none.
TEST_P(LanguageTourTest, ThePlayerCountFitsItsWindow) {
    use_language(GetParam());
    bool english = std::strcmp(current_language(), "fi") != 0;
    reset_program_state();
    headless::start();
    headless::probe([english] { check_screen("player count", {window(tr("Pelaajia:"))}, english); });
    type_later(ESC);
    ask_player_count();
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTourTest, ::testing::Values("fi", "en"));

}  // namespace
