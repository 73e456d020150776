/*
 * Checks that a game saved as a map file comes back unchanged, and that damaged files, unusable
 * names and failed writes lose nothing. A test sets up the global game state, usually through
 * fresh_two_players, then goes through save_map and load_map on disk or straight through
 * map_file_bytes, parse_map_file and apply_map in memory. Messages and questions are answered from
 * a headless key script that has to be queued before the call, with probes placed between keys to
 * look at the screen or directory while a message is up. State is reset between saving and
 * loading, so that what is compared can only have come from the file. The last test runs whole
 * computer games and saves them at random moments.
 */
#include "maps/map_file.h"

#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "maps/map_generator.h"
#include "rules/game_loop.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tests/support/game_snapshot.h"
#include "tests/support/leave_computers.h"
#include "tests/support/scratch_folder.h"
#include "tui/cp437.h"
#include "tui/random.h"
#include "tui/toolkit_settings.h"

namespace {

const char* const FILE_ERROR = "Tiedostoa ei löydy levyltä.";

// Every test runs in a fresh empty directory of its own.
class MapFileTest : public ::testing::Test {
protected:
    // The game lives in globals shared by the tests, so both the game state and the key script
    // start anew here. A test that loops over cases has to repeat the reset itself.
    void SetUp() override {
        reset_program_state();
        headless::start();
    }

    // Names in the current directory, sorted because readdir promises no order. Only "." and ".."
    // are left out, so a temporary file shows up here even if its name starts with a dot.
    static std::vector<std::string> directory() {
        std::vector<std::string> names;
        DIR* d = opendir(".");
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Fills one player slot and makes that player the owner of the base square, since a base on
    // water makes a file unloadable. The conquered flag of the square is left as it was. The name
    // field needs room for 9 bytes: 8 characters and the closing zero.
    static void slot(int p, const char* name, int type, int dark, int light, int count, int bx, int by) {
        size_t n = std::min<size_t>(std::strlen(name), 8);  // longer names are cut, as the input field does
        std::memcpy(player[p].name, name, n);
        player[p].name[n] = 0;
        player[p].player_type = static_cast<int16_t>(type);
        player[p].colour_unconquered = static_cast<int16_t>(dark);
        player[p].colour_conquered = static_cast<int16_t>(light);
        player[p].square_count = static_cast<int16_t>(count);
        player[p].base_x = static_cast<int16_t>(bx);
        player[p].base_y = static_cast<int16_t>(by);
        set_owner(bx, by, p);
    }

    // The fresh two-player map of the default names and colours.
    static void fresh_two_players() {
        // All four rows of the alliance table are set although two players are active, so a test
        // can raise player_count to 4 and add slots 3 and 4 without touching it. Each slot is its
        // own ally, which the loader insists on.
        game.player_count = 2;
        game.current_player = 1;
        game.round_number = 1;
        game.tries_left = 6;
        game.round_starter = 1;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) allied[i][j] = i == j;
        slot(1, "Punainen", 0, 4, 12, 0, 11, 14);
        slot(2, "Sininen", 0, 1, 9, 0, 30, 14);
    }

    // Sets owner and conquered flag together, so that nothing remains of what the square held
    // before. Water, owner 0, must be passed with conquered 0: the loader refuses conquered water.
    static void square(int x, int y, int owner, int conquered) {
        set_owner(x, y, owner);
        if (conquered) set_conquered(x, y);
        else clear_conquered(x, y);
    }

    // Everything a load may change, as bytes.
    static std::string snapshot() { return game_snapshot(); }

    // Loads name, expecting the file error and a key to close it.
    static int load_expecting_error(const char* name) {
        // The probe is queued before the key, so it looks while the message still waits to be
        // closed. An empty script afterwards proves that the message took the key. The result is
        // returned for the caller to check.
        bool shown = false;
        headless::probe([&] { shown = headless::screen_text().find(FILE_ERROR) != std::string::npos; });
        headless::key(KEY_ENTER_CODE);
        int result = load_map(name);
        EXPECT_TRUE(shown) << "no file error for " << name;
        EXPECT_TRUE(headless::script_empty());
        return result;
    }

    static constexpr int KEY_ENTER_CODE = 13;
    // Being a member, the folder exists before SetUp runs and lasts until the test object is
    // destroyed. The relative file names in the tests depend on it.
    ScratchFolder folder_;
};

// A grid byte holds two neighbouring squares, the left one in the high half; each half is the
// owner, plus 8 if conquered. Player 3 and player 4 unconquered give 0x34 = 52. Three values are
// stored differently: 0x00 as 8, 0x1A (the end-of-file byte) as 128 and 0x20 (a blank) as 136.
// These replacements cannot be mistaken for real pairs, because each contains a half of 8, which
// would be conquered water. A value of 10 is a line feed and goes to disk as two bytes.
TEST_F(MapFileTest, ThePackedPairsOfTheWorkedExamples) {
    struct {
        const char* what;
        int owner1, conquered1, owner2, conquered2;
        int stored;
        const char* on_disk;
    } cases[] = {
        {"water, water", 0, 0, 0, 0, 8, "\x08"},
        {"player 1 unconquered, player 2 conquered", 1, 0, 2, 1, 128, "\x80"},
        {"player 2 unconquered, water", 2, 0, 0, 0, 136, "\x88"},
        {"player 1 conquered, player 1 conquered", 1, 1, 1, 1, 153, "\x99"},
        {"water, player 2 conquered", 0, 0, 2, 1, 10, "\r\n"},
        {"player 3 unconquered, player 4 unconquered", 3, 0, 4, 0, 52, "\x34"},
        {"water, player 1 conquered", 0, 0, 1, 1, 9, "\x09"},
        {"water, player 3 conquered", 0, 0, 3, 1, 11, "\x0b"},
        {"water, player 4 conquered", 0, 0, 4, 1, 12, "\x0c"},
    };
    for (const auto& c : cases) {
        reset_program_state();
        fresh_two_players();
        game.player_count = 4;
        slot(3, "Vihreä"_cp, 0, 2, 10, 0, 28, 21);
        slot(4, "Violetti", 0, 5, 13, 0, 13, 21);
        square(1, 4, c.owner1, c.conquered1);
        square(2, 4, c.owner2, c.conquered2);
        EXPECT_EQ(pack_pair(1, 4), c.stored) << c.what;
        ASSERT_EQ(save_map("pairs.map"), 1);
        std::string bytes = read_file("pairs.map");
        std::string line2_end = "0 0 0 1 \r\n";  // player 4's alliance row ends line 2
        size_t grid = bytes.find(line2_end) + line2_end.size();
        // Compares as many bytes as the case expects: one normally, two for the pair stored as a
        // carriage return and line feed.
        EXPECT_EQ(bytes.substr(grid, std::strlen(c.on_disk)), c.on_disk) << c.what;

        reset_program_state();
        ASSERT_EQ(load_map("pairs.map"), 1) << c.what;
        EXPECT_EQ(square_owner(1, 4), c.owner1) << c.what;
        EXPECT_EQ(is_conquered(1, 4), c.conquered1) << c.what;
        EXPECT_EQ(square_owner(2, 4), c.owner2) << c.what;
        EXPECT_EQ(is_conquered(2, 4), c.conquered2) << c.what;
        // The next square shows that the reader stayed in step. If the two bytes of "\r\n" were
        // counted as two grid bytes, everything after them would shift by a pair.
        EXPECT_EQ(square_owner(3, 4), 0);
        // Without the removal the next case would save over an existing file and be asked a
        // question for which no key is queued.
        ASSERT_EQ(std::remove("pairs.map"), 0);
    }
}

TEST_F(MapFileTest, AFreshTwoPlayerMapIsWrittenByteForByte) {
    fresh_two_players();
    ASSERT_EQ(save_map("fresh.map"), 1);
    std::string expected =
        "2 1 1 6 1 \r\n"
        "\" Punainen \" 0 4 12 0 11 14 1 0 \" Sininen \" 0 1 9 0 30 14 0 1 \r\n";
    // A row is 20 bytes for 40 columns, and the byte for column x has index (x - 1) / 2. Column 11
    // gives index 5 with player 1 in the high half, 0x10. Column 30 gives index 14 with player 2
    // in the low half, 0x02. The remaining bytes are water pairs, stored as 8.
    std::string grid_row_14(20, '\x08');
    grid_row_14[5] = '\x10';   // (11, 14) player 1, (12, 14) water
    grid_row_14[14] = '\x02';  // (29, 14) water, (30, 14) player 2
    for (int y = 4; y <= 24; ++y) expected += y == 14 ? grid_row_14 : std::string(20, '\x08');
    // The 21 rows follow each other without separators; one line end closes the whole grid.
    expected += "\r\n";
    EXPECT_EQ(read_file("fresh.map"), expected);
}

TEST_F(MapFileTest, AMapWithoutPlayersHasAnEmptySecondLine) {
    // Current player 1 is accepted here although no slot is active, while a two-player file naming
    // player 3 is refused. The grid is 40 columns by 21 rows at two squares a byte, 420 bytes.
    std::string bytes = "0 1 1 6 1 \r\n\r\n";
    std::string grid(420, '\x08');
    bytes += grid + "\r\n";
    write_file("empty.map", bytes);
    // Setting up the slot also gives player 3 the square (28, 21). The load has to turn that
    // square back into water while it leaves the slot alone.
    slot(3, "Vihreä"_cp, 2, 2, 10, 5, 28, 21);  // a slot above player_count keeps its contents
    game.player_count = 3;
    ASSERT_EQ(load_map("empty.map"), 1);
    EXPECT_EQ(game.player_count, 0);
    EXPECT_STREQ(player[3].name, "Vihreä"_cp);
    EXPECT_EQ(player[3].base_x, 28);
    EXPECT_EQ(player[3].colour_conquered, 10);
    for (int x = 1; x <= 40; ++x)
        for (int y = 4; y <= 24; ++y) ASSERT_EQ(square_owner(x, y), 0);
    // And it is written back the same way.
    ASSERT_EQ(save_map("again.map"), 1);
    EXPECT_EQ(read_file("again.map"), bytes);
}

TEST_F(MapFileTest, SavingAndLoadingReproducesTheWholeGame) {
    game.player_count = 4;
    game.current_player = 3;
    game.round_number = 27;
    game.tries_left = 4;
    game.round_starter = 2;
    slot(1, "Punainen", 0, 4, 12, -17, 13, 7);
    slot(2, "", 3, 1, 9, 250, 28, 7);         // an empty name
    slot(3, "Vihreä"_cp, 6, 2, 10, 9999, 28, 21);  // the widest counts the status panel shows
    slot(4, "Vi Oletti", 1, 5, 13, -999, 13, 21);  // cut to 8 and with a blank inside
    // Players 1 and 4 are allies, and so are 2 and 3. The table has to be symmetric with each
    // player allied to itself, or the file would be refused on loading.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) allied[i][j] = i == j || (i + j == 5);
    seed_random(5);
    for (int x = 1; x <= 40; ++x)
        for (int y = 4; y <= 24; ++y) {
            int owner = random_number() % 5;
            // The test for owner 0 comes first, so water is not marked conquered.
            square(x, y, owner, owner != 0 && random_number() % 2);
        }
    // The random fill has overwritten the owners that slot() gave the base squares. They are given
    // back here, since a base that happened to become water would make the saved file unloadable.
    for (int i = 1; i <= 4; ++i) square(player[i].base_x, player[i].base_y, i, i % 2);
    square(2, 4, 2, 1);  // a grid byte of 10 on the first square pair
    // Both owner and flag are cleared, because the random fill may have left the square conquered.
    // Water beside a conquered square of player 2 packs as 0x0A = 10, which exercises the two-byte
    // line end inside the grid.
    set_owner(1, 4, 0);
    clear_conquered(1, 4);
    ASSERT_EQ(pack_pair(1, 4), 10);
    // The copies are taken before the reset and compared with the loaded game. The array needs
    // exactly the dimensions of board, because the memcpy takes its length from board.
    static Square saved_board[BOARD_MAX_X + 2][BOARD_MAX_Y + 2];
    std::memcpy(saved_board, board, sizeof board);
    PlayerSlot saved_players[5];
    std::memcpy(saved_players, player, sizeof player);
    int16_t saved_allied[5][5];
    std::memcpy(saved_allied, allied, sizeof allied);
    ASSERT_EQ(save_map("whole.map"), 1);

    reset_program_state();
    // Crosses, marks and computer values are dirtied on purpose after the reset. A load must clear
    // them, or the loaded game would go on with leftovers of the one before.
    game.cross_count = 4;
    set_pocket_mark(3, 3 + 2);
    set_ai_value(5, 5, 1, 77);
    ASSERT_EQ(load_map("whole.map"), 1);
    EXPECT_EQ(game.player_count, 4);
    EXPECT_EQ(game.current_player, 3);
    EXPECT_EQ(game.round_number, 27);
    EXPECT_EQ(game.tries_left, 4);
    EXPECT_EQ(game.round_starter, 2);
    EXPECT_EQ(game.cross_count, 0);
    // The file's header has just five numbers: player count, current player, round, tries left and
    // round starter. This flag is not among them, so the load has to set it.
    EXPECT_EQ(game.conquest_this_round, 1);
    EXPECT_EQ(get_ai_value(5, 5, 1), 0);
    EXPECT_EQ(get_ai_tag(5, 5, 1), AI_TAG_STALE);
    for (int x = 1; x <= 40; ++x)
        for (int y = 4; y <= 24; ++y) {
            const Square& before = saved_board[x][y];
            ASSERT_EQ(square_owner(x, y), before.owner) << x << "," << y;
            ASSERT_EQ(is_conquered(x, y), before.conquered) << x << "," << y;
            ASSERT_TRUE(marks_clear(x, y));
        }
    const char* names[5] = {"", "Punainen", "", "Vihreä"_cp, "Vi Olett"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_STREQ(player[i].name, names[i]) << i;
        EXPECT_EQ(player[i].player_type, saved_players[i].player_type) << i;
        EXPECT_EQ(player[i].colour_unconquered, saved_players[i].colour_unconquered) << i;
        EXPECT_EQ(player[i].colour_conquered, saved_players[i].colour_conquered) << i;
        EXPECT_EQ(player[i].square_count, saved_players[i].square_count) << i;
        EXPECT_EQ(player[i].base_x, saved_players[i].base_x) << i;
        EXPECT_EQ(player[i].base_y, saved_players[i].base_y) << i;
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(allied[i][j], saved_allied[i][j]) << i << "," << j;
    }
    // Saving the loaded game gives the same file again.
    std::string first = read_file("whole.map");
    // With the old file gone, the second save writes without asking whether to replace it.
    ASSERT_EQ(std::remove("whole.map"), 0);
    ASSERT_EQ(save_map("whole.map"), 1);
    EXPECT_EQ(read_file("whole.map"), first);
}

TEST_F(MapFileTest, ReadingDropsCarriageReturnsAndStopsAtTheEndOfFileByte) {
    fresh_two_players();
    std::string bytes = map_file_bytes();
    std::string loose;
    // Replacing blanks in the whole file leaves the grid intact, because a pair that would pack as
    // a blank is stored as 136. Likewise the end-of-file byte appended below is the first one in
    // the file, since no pair is stored as 0x1A.
    for (char c : bytes) {
        if (c == ' ') loose += "\r  ";  // more blanks and stray returns between tokens
        else loose += c;
    }
    loose += "\x1a garbage after the end";
    write_file("loose.map", loose);
    reset_program_state();
    ASSERT_EQ(load_map("loose.map"), 1);
    EXPECT_EQ(game.player_count, 2);
    EXPECT_STREQ(player[2].name, "Sininen");
    EXPECT_EQ(square_owner(30, 14), 2);
}

TEST_F(MapFileTest, AFileIsReadWholeUpToAMebibyteAndNoFurther) {
    fresh_two_players();
    std::string bytes = map_file_bytes();
    // Finds the first line end, steps over it, finds the second and steps over that too. For the
    // fresh map the header takes 12 bytes and the records 64, so the grid starts at offset 76.
    size_t grid = bytes.find("\r\n", bytes.find("\r\n") + 2) + 2;  // after the records' line
    // The stray returns are dropped in reading but count towards the mebibyte. The fresh file is
    // 498 bytes, 496 without its last line end, so 1,048,080 returns put the final grid byte
    // exactly at the limit of 1,048,576. One return more pushes that byte out, and the grid is
    // then one short.
    struct Case {
        const char* what;
        size_t returns;  // stray returns before the grid
        int loads;
    } cases[] = {
        {"returns across many reads", 100'000, 1},
        // Without its final line end the file ends with the grid.
        {"the grid's last byte the mebibyte's last", (1u << 20) - (bytes.size() - 2), 1},
        {"the grid's last byte one past it", (1u << 20) - (bytes.size() - 2) + 1, 0},
    };
    for (const Case& c : cases) {
        std::string padded = bytes.substr(0, grid) + std::string(c.returns, '\r') + bytes.substr(grid);
        // Drops the final line end, so that the last byte of the file is a grid byte. The accepted
        // cases show that a missing line end there is no error.
        padded.resize(padded.size() - 2);
        write_file("long.map", padded);
        reset_program_state();
        // Each case begins with an empty key script, so a key left over from one case cannot
        // answer a message in the next.
        headless::start();
        if (c.loads) {
            EXPECT_EQ(load_map("long.map"), 1) << c.what;
            EXPECT_EQ(square_owner(30, 14), 2) << c.what;
        } else {
            EXPECT_EQ(load_expecting_error("long.map"), 0) << c.what;
        }
    }
}

struct Damage {
    const char* what;
    const char* from;  // replaced once in a good file
    const char* to;
    const char* from2 = nullptr;  // and a second change, when one is not enough
    const char* to2 = nullptr;
};

// Works on its own copy and replaces the first occurrence of each pattern; the second pattern is
// looked for in the text already changed. A pattern that is not found fails the test, since an
// undamaged file would otherwise pass for a damaged one. The patterns are measured with strlen, so
// they cannot contain a zero byte.
std::string damaged(std::string bytes, const Damage& c) {
    for (auto [from, to] : {std::pair{c.from, c.to}, std::pair{c.from2, c.to2}}) {
        if (!from) continue;
        size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << c.what;
        if (at != std::string::npos) bytes.replace(at, std::strlen(from), to);
    }
    return bytes;
}

TEST_F(MapFileTest, ADamagedFileIsRefusedAndTheGameStaysAsItWas) {
    fresh_two_players();
    // Makes the pair (11, 14) and (12, 14) pack as 0x19, player 1 unconquered beside player 1
    // conquered. That value occurs once in the file, so the grid cases can find it by its byte.
    square(12, 14, 1, 1);
    std::string good = map_file_bytes();
    // The good file, as a check that the table below damages a loadable file.
    write_file("good.map", good);
    ASSERT_EQ(load_map("good.map"), 1);

    // Many cases sit just outside a limit: tries run from 1 to 6, rounds from 1 to 32767, square
    // counts from -999 to 9999, base rows from 4 to 24, and colours stop at 15. The faults lie in
    // the header, the records and the grid. A late one shows that the loader changes nothing until
    // the whole file has been checked.
    const Damage cases[] = {
        {"five players", "2 1 1 6 1 ", "5 1 1 6 1 "},
        {"negative player count", "2 1 1 6 1 ", "-1 1 1 6 1 "},
        {"current player not active", "2 1 1 6 1 ", "2 3 1 6 1 "},
        {"current player 0", "2 1 1 6 1 ", "2 0 1 6 1 "},
        {"no tries left", "2 1 1 6 1 ", "2 1 1 0 1 "},
        {"seven tries", "2 1 1 6 1 ", "2 1 1 7 1 "},
        {"round starter beyond the slots", "2 1 1 6 1 ", "2 1 1 6 5 "},
        {"round number too large", "2 1 1 6 1 ", "2 1 99999 6 1 "},
        {"a round beyond what 16 bits hold", "2 1 1 6 1 ", "2 1 32768 6 1 "},
        {"round 0", "2 1 1 6 1 ", "2 1 0 6 1 "},
        {"a negative round", "2 1 1 6 1 ", "2 1 -3 6 1 "},
        {"a header token that is no number", "2 1 1 6 1 ", "2 1 x 6 1 "},
        {"a header too short", "2 1 1 6 1 ", "2 1 1 6"},
        {"name of nine characters", "Punainen", "Punainenx"},
        {"no opening mark", "\" Punainen", "Punainen"},
        {"no closing mark", "Punainen \"", "Punainen"},
        {"player type 7", "\" 0 4 12", "\" 7 4 12"},
        {"colour 16", "\" 0 4 12", "\" 0 16 12"},
        {"base column 0", "0 11 14", "0 0 14"},
        {"base row 25", "0 11 14", "0 11 25"},
        {"base row 3", "0 11 14", "0 11 3"},
        {"alliance entry 2", "11 14 1 0", "11 14 2 0"},
        {"a square count wider than its field", "\" 0 4 12 0 ", "\" 0 4 12 10000 "},
        {"a square count below its field", "\" 0 4 12 0 ", "\" 0 4 12 -1000 "},
        {"a base on water", "0 11 14", "0 10 14"},
        {"an alliance of one side only", "11 14 1 0", "11 14 1 1"},
        {"an alliance of the other side only", "30 14 0 1", "30 14 1 1"},
        {"a slot that is not its own ally", "11 14 1 0", "11 14 0 0"},
        {"a record cut short", "30 14 0 1 \r\n", "30 14 0 \r\n"},
        // (11, 14) and (12, 14) are the only pair packed as 0x19.
        {"owner 5 in the grid", "\x19", "\x59"},
        {"owner 3 of two players", "\x19", "\x39"},
        {"conquered water", "\x19", "\x18"},
        {"a grid byte of end of file", "\x19", "\x1a"},
    };
    for (const Damage& c : cases) {
        write_file("bad.map", damaged(good, c));
        // Taken anew for each case, so a failure is reported for the file that caused it and does
        // not carry over to the cases after it.
        std::string before = snapshot();
        EXPECT_EQ(load_expecting_error("bad.map"), 0) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }

    // keep is the number of leading bytes left in the file. The header with its line end is 12
    // bytes, so 11 leaves a carriage return without its line feed. Taking 3 bytes off the end
    // removes the last line end and one grid byte.
    struct Cut {
        const char* what;
        size_t keep;
    } cuts[] = {
        {"an empty file", 0},
        {"only the header", 12},
        {"no line end after the header", 11},
        {"a grid one byte short", good.size() - 3},
    };
    for (const Cut& c : cuts) {
        write_file("short.map", good.substr(0, c.keep));
        std::string before = snapshot();
        EXPECT_EQ(load_expecting_error("short.map"), 0) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
}

// A message at the end of a game waits for a key: it gets one.
void close_the_message() { headless::key(27); }

// The counterpart of the damaged files: unusual states that occur in play and must not be refused.
// A base may belong to another player, whoever is to move, and two bases may share a square; a
// base on water is still an error. Loading alone is not enough, so each game is also played on for
// a turn.
TEST_F(MapFileTest, WhatAGameCanLeaveBehindLoadsSavesBackByteForByteAndPlays) {
    fresh_two_players();
    player[1].player_type = 3;  // computers, so that a turn plays itself
    player[2].player_type = 5;
    square(12, 14, 1, 1);
    std::string good = map_file_bytes();
    // In the first case player 2's base moves to (12, 14), which player 1 holds while being the
    // one to move. The second case also changes the header so that player 2 moves. The last one
    // needs both records changed, because an alliance entered on one side only is refused.
    const Damage cases[] = {
        {"the mover has taken a base in the turn saved", "0 30 14", "0 12 14"},
        {"a base held by a player other than the one to move", "0 30 14", "0 12 14", "2 1 1 6 1 ", "2 2 1 6 1 "},
        {"two bases on one square", "0 30 14", "0 11 14"},
        {"the longest round of four digits", "2 1 1 6 1 ", "2 1 9999 6 1 "},
        {"a round of five digits", "2 1 1 6 1 ", "2 1 10000 6 1 "},
        {"the last round that 16 bits hold", "2 1 1 6 1 ", "2 1 32767 6 1 "},
        {"the widest square counts", "\" 3 4 12 0 ", "\" 3 4 12 -999 ", "\" 5 1 9 0 ", "\" 5 1 9 9999 "},
        {"allies on both sides", "11 14 1 0", "11 14 1 1", "30 14 0 1", "30 14 1 1"},
    };
    for (const Damage& c : cases) {
        std::string bytes = damaged(good, c);
        write_file("fine.map", bytes);
        reset_program_state();
        headless::start();
        toolkit_settings.sound_on = 0;
        EXPECT_EQ(load_map("fine.map"), 1) << c.what;
        // No key was queued, so a load that put up a message would have had nothing to close it
        // with.
        EXPECT_TRUE(headless::script_empty()) << c.what;
        ASSERT_EQ(std::remove("fine.map"), 0);
        ASSERT_EQ(save_map("fine.map"), 1) << c.what;
        EXPECT_EQ(read_file("fine.map"), bytes) << c.what;

        // The turn counter is not assumed to start at zero: the leaving point is set relative to
        // its value at the load. The probe then ends the game loop once that turn is over, since
        // otherwise the computers would play on.
        uint32_t turn_at_load = turns_ended();
        turns_leave_at = turn_at_load + 1;
        headless::on_exhausted(close_the_message);
        headless::probe(leave_once_enough_turns_ended);
        run_game_loop();
        // The handler would otherwise stay installed and feed keys to the next case, hiding a
        // message that should not have appeared.
        headless::on_exhausted(nullptr);
        EXPECT_GT(turns_ended(), turn_at_load) << c.what;
    }
}

// A directory can be opened for reading like a file on some systems, so it gets a case of its own.
// It counts as not found even when its name matches exactly.
TEST_F(MapFileTest, AMissingFileOrADirectoryIsNotOpened) {
    ASSERT_EQ(mkdir("folder.map", 0755), 0);
    std::string before = snapshot();
    EXPECT_EQ(load_expecting_error("none.map"), 0);
    EXPECT_EQ(load_expecting_error("folder.map"), 0);
    EXPECT_EQ(snapshot(), before);
    std::string path;
    EXPECT_EQ(find_map_file("folder.map", path), 0);
}

TEST_F(MapFileTest, NamesMatchWhateverTheirLetterCase) {
    fresh_two_players();
    write_file("LOGO1.MAP", map_file_bytes());
    reset_program_state();
    ASSERT_EQ(load_map("logo1.map"), 1);
    EXPECT_EQ(game.player_count, 2);
    std::string path;
    ASSERT_EQ(find_map_file("Logo1.Map", path), 1);
    // The path handed back is the spelling on disk, not the one asked for. The file has to be
    // opened under that name where the file system tells letter cases apart.
    EXPECT_EQ(path, "LOGO1.MAP");
    // The exact spelling wins when both are there.
    write_file("logo1.map", "");
    ASSERT_EQ(find_map_file("logo1.map", path), 1);
    EXPECT_EQ(path, "logo1.map");
    // Neither file matches this spelling exactly, so byte order decides. Capitals come before
    // small letters in it, which puts LOGO1.MAP first.
    ASSERT_EQ(find_map_file("LOGO1.map", path), 1);
    EXPECT_EQ(path, "LOGO1.MAP");  // of the two, the first in byte order
}

TEST_F(MapFileTest, SavingOverAFileAsksAndDecliningLeavesItAsItWas) {
    write_file("old.map", "old contents");
    fresh_two_players();
    bool asked = false;
    // Looks for the file name in the question rather than for its full wording. The answer e
    // declines and k accepts, in either letter case, as the capital K below shows.
    headless::probe([&] { asked = headless::screen_text().find("old.map") != std::string::npos; });
    headless::key('e');
    EXPECT_EQ(save_map("old.map"), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(read_file("old.map"), "old contents");

    headless::key('K');
    EXPECT_EQ(save_map("OLD.MAP"), 1);  // the existing file in its own spelling is replaced
    EXPECT_EQ(read_file("old.map"), map_file_bytes());
    // The single entry shows that saving as OLD.MAP did not create a second file beside old.map.
    EXPECT_EQ(directory(), std::vector<std::string>{"old.map"});
}

TEST_F(MapFileTest, ANewFileIsWrittenWithoutAQuestionAndKeepsTheModeOfTheOldOne) {
    fresh_two_players();
    EXPECT_EQ(save_map("new.map"), 1);  // no key in the script: a question would fail the test
    EXPECT_EQ(read_file("new.map"), map_file_bytes());
    // The replacement is a new file, which would normally get its mode from the process defaults.
    // An unusual mode such as 0640 shows that it is carried over from the file replaced.
    ASSERT_EQ(chmod("new.map", 0640), 0);
    headless::key('k');
    EXPECT_EQ(save_map("new.map"), 1);
    struct stat info;
    ASSERT_EQ(stat("new.map", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// What a save by an ordinary user does with files it may and may not
// write; "" when all went as it should, else what did not.
std::string save_as_an_ordinary_user() {
    // Faults are gathered as text instead of being reported by the test macros, because this may
    // run in a forked child. Failures recorded there would be lost to the parent when the child
    // exits.
    std::string faults;
    auto expect = [&faults](bool ok, const char* what) {
        if (!ok) faults += std::string(what) + "; ";
    };
    // A precondition: if this user could write the file after all, the refusals below would prove
    // nothing.
    expect(access("locked.map", W_OK) != 0, "the locked file is writable for this user");
    struct {
        const char* name;  // saved over
        const char* keys;  // what the screen is answered with
        int saved;
    } cases[] = {
        {"locked.map", "\r", 0},  // the error, before any question
        {"LOCKED.MAP", "\r", 0},  // in another letter case
        {"link.map", "\r", 0},    // through a link to it
        {"open.map", "k", 1},      // a file of the user's own that it may write
    };
    for (const auto& c : cases) {
        bool error_shown = false, asked = false;
        headless::probe([&] {
            error_shown = headless::screen_text().find(FILE_ERROR) != std::string::npos;
            asked = headless::screen_text().find("(k/e)") != std::string::npos;
        });
        // A refused save gets just the Enter that closes the error, while the permitted one gets
        // the k that agrees to replace the file.
        headless::type(c.keys);
        int result = save_map(c.name);
        expect(result == c.saved, c.name);
        expect(headless::script_empty(), "a key was left unread");
        if (!c.saved) {
            expect(error_shown, "no file error");
            expect(!asked, "a question before the refusal");
        }
    }
    expect(read_file("locked.map") == "the old map", "the locked file changed");
    expect(read_file("open.map") == map_file_bytes(), "the open file was not saved");
    // The three entries are locked.map, open.map and link.map. Names beginning with a dot are not
    // counted.
    DIR* d = opendir(".");
    int entries = 0;
    while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
    closedir(d);
    expect(entries == 3, "a file was left beside the maps");
    return faults;
}

// Root may write any file, and so may its saves: the test saves as the
// user nobody in a child when it runs as root.
TEST_F(MapFileTest, AFileTheUserMayNotWriteIsRefusedAndStaysAsItWas) {
    fresh_two_players();
    // A directory of its own can be handed to nobody. The user needs write permission on the
    // directory itself, because a save puts a new file in it.
    ASSERT_EQ(mkdir("user", 0755), 0);
    ASSERT_EQ(chdir("user"), 0);
    write_file("locked.map", "the old map");
    write_file("open.map", "another map");
    ASSERT_EQ(symlink("locked.map", "link.map"), 0);
    ASSERT_EQ(chmod("locked.map", 0444), 0);
    if (geteuid() != 0) {
        EXPECT_EQ(save_as_an_ordinary_user(), "");
        return;
    }
    passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "running as root and there is no user nobody to save as";
    // The user becomes owner of the locked file too, but its mode 0444 still denies writing to
    // anyone but root. lchown acts on the name itself and does not follow links.
    for (const char* name : {".", "locked.map", "open.map"})
        ASSERT_EQ(lchown(name, nobody->pw_uid, nobody->pw_gid), 0) << name;
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipe_ends[0]);
        std::string faults = "could not become nobody";
        // The order matters: groups first, then group, then user. After setuid the process has
        // lost the right to change its groups, and would keep those of root.
        if (setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0 &&
            geteuid() == nobody->pw_uid)
            faults = save_as_an_ordinary_user();
        ssize_t ignored = write(pipe_ends[1], faults.data(), faults.size());
        (void)ignored;
        // Leaves at once without running destructors or exit handlers, which belong to the parent.
        // Returning instead would let the child go on with the rest of the test program.
        _exit(0);
    }
    // The parent's copy of the write end has to be closed, or the read below would not see the end
    // of the data when the child exits.
    close(pipe_ends[1]);
    std::string faults;
    char buffer[256];
    // The pipe is drained before waiting for the child. The other order could leave both stuck if
    // the child's text filled the pipe.
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) faults.append(buffer, static_cast<size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that crashed would also leave the pipe empty, which looks like success. The exit
    // status tells the two apart.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(faults, "");
    EXPECT_EQ(read_file("locked.map"), "the old map");
}

// Writing into the old file would change it under both names. Since hard.map keeps its contents,
// the save must have put a new file in place of the name old.map.
TEST_F(MapFileTest, TheSavedMapIsANewFileSoAHardLinkKeepsTheOldContents) {
    write_file("old.map", "the old map");
    ASSERT_EQ(link("old.map", "hard.map"), 0);
    fresh_two_players();
    headless::key('k');
    ASSERT_EQ(save_map("old.map"), 1);
    EXPECT_EQ(read_file("old.map"), map_file_bytes());
    EXPECT_EQ(read_file("hard.map"), "the old map");
}

TEST_F(MapFileTest, ANameOfOnlyTheExtensionIsRefused) {
    bool shown = false;
    headless::probe([&] { shown = headless::screen_text().find("Nimi ei kelpaa") != std::string::npos; });
    headless::key(KEY_ENTER_CODE);
    EXPECT_EQ(save_map(".map"), 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(directory().empty());
}

TEST_F(MapFileTest, AFailedWriteLosesNothingAndLeavesNoTemporaryFile) {
    write_file("keep.map", "the old map");
    fresh_two_players();
    // A file size limit makes the write fail part way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // Without SIGXFSZ ignored, exceeding the limit would kill the process instead of making the
    // write return an error. Only the soft limit is lowered, so it can be raised again afterwards.
    // At 100 bytes the header and records fit, but the 420-byte grid does not.
    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    bool shown = false;
    std::vector<std::string> while_shown;
    // The keys follow the course of the save: k agrees to replace the file, the probe looks while
    // the error is up, and Enter closes it.
    headless::key('k');
    headless::probe([&] {
        shown = headless::screen_text().find(FILE_ERROR) != std::string::npos;
        while_shown = directory();
    });
    headless::key(KEY_ENTER_CODE);
    int result = save_map("keep.map");
    // The limit and the signal apply to the whole process, so they are put back before the checks
    // and whatever those may write.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(read_file("keep.map"), "the old map");
    EXPECT_EQ(directory(), std::vector<std::string>{"keep.map"});
    // The listing taken during the message shows that the temporary file is removed before the
    // user is told, not after the key. A user who ends the program at that point leaves nothing
    // behind.
    EXPECT_EQ(while_shown, std::vector<std::string>{"keep.map"}) << "the temporary file outlived the message";
}

TEST_F(MapFileTest, AFailedRenameIsReportedAndLeavesNoTemporaryFile) {
    ASSERT_EQ(mkdir("taken.map", 0755), 0);
    ASSERT_EQ(mkdir("taken.map/inside", 0755), 0);  // a full directory cannot be replaced
    fresh_two_players();
    bool shown = false;
    std::vector<std::string> while_shown;
    headless::probe([&] {
        shown = headless::screen_text().find(FILE_ERROR) != std::string::npos;
        while_shown = directory();
    });
    // The script holds no answer to a replace question, just the key that closes the error.
    headless::key(KEY_ENTER_CODE);
    EXPECT_EQ(save_map("taken.map"), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(directory(), std::vector<std::string>{"taken.map"});
    EXPECT_EQ(while_shown, std::vector<std::string>{"taken.map"}) << "the temporary file outlived the message";
}

// What lies under the name and how to tell it is still there, untouched.
struct NotAFile {
    const char* what;
    // Returns 0 on success, as the system calls it wraps do; anything else stops the test.
    int (*make)();
    // Nonzero if the name is still what make created, with links judged by the link as well as by
    // what it leads to.
    int (*still_there)();
};

// With follow set a link is resolved, otherwise the link itself is examined. The result is -1 when
// there is nothing to examine, so a link to nothing gives S_IFLNK without follow and -1 with it.
int file_type_of(const char* path, bool follow) {
    struct stat info;
    if ((follow ? stat(path, &info) : lstat(path, &info)) != 0) return -1;
    return static_cast<int>(info.st_mode & S_IFMT);
}

// A link to a character device that a save which wrongly replaced it would
// replace harmlessly: a node of the scratch folder's own, with the null
// device's numbers, where the test may make one (as root); otherwise
// /dev/zero, which a process that can write nothing into /dev cannot
// replace either. Never a link into a /dev the test could write to.
int link_to_a_device() {
    // Three outcomes in order of preference: a node made here, a refusal with -1 if /dev is
    // writable, and a link to the real device. The -1 fails the assertion on make, so no save is
    // attempted in that situation.
    if (mknod("device", S_IFCHR | 0666, makedev(1, 3)) == 0) return symlink("device", "abc.map");
    if (access("/dev", W_OK) == 0) return -1;
    return symlink("/dev/zero", "abc.map");
}

TEST_F(MapFileTest, ANameTakenByWhatIsNoRegularFileIsNeverReplaced) {
    // The two calls for the linked pipe are joined with a plain |, which runs both and gives a
    // nonzero result if either fails.
    const NotAFile cases[] = {
        {"a pipe", [] { return mkfifo("abc.map", 0644); },
         [] { return int(file_type_of("abc.map", false) == S_IFIFO); }},
        {"an empty directory", [] { return mkdir("abc.map", 0755); },
         [] { return int(file_type_of("abc.map", false) == S_IFDIR); }},
        {"a link to nothing", [] { return symlink("nowhere.map", "abc.map"); },
         [] { return int(file_type_of("abc.map", false) == S_IFLNK && file_type_of("abc.map", true) == -1); }},
        {"a link to a device", link_to_a_device,
         [] { return int(file_type_of("abc.map", false) == S_IFLNK && file_type_of("abc.map", true) == S_IFCHR); }},
        {"a link to a pipe", [] { return mkfifo("pipe", 0644) | symlink("pipe", "abc.map"); },
         [] { return int(file_type_of("abc.map", false) == S_IFLNK && file_type_of("pipe", false) == S_IFIFO); }},
    };
    fresh_two_players();
    for (const NotAFile& c : cases) {
        // Lives for one round of the loop, so each case finds the name abc.map free and lists only
        // its own entries.
        ScratchFolder inner;
        ASSERT_EQ(c.make(), 0) << c.what;
        std::vector<std::string> before = directory();
        bool shown = false;
        headless::probe([&] { shown = headless::screen_text().find(FILE_ERROR) != std::string::npos; });
        headless::key(KEY_ENTER_CODE);
        EXPECT_EQ(save_map("abc.map"), 0) << c.what;
        EXPECT_TRUE(shown) << c.what;
        // The one key queued was used up by the error message, and a question before it would have
        // taken that key instead.
        EXPECT_TRUE(headless::script_empty()) << c.what;
        EXPECT_EQ(directory(), before) << c.what;
        EXPECT_TRUE(c.still_there()) << c.what;
    }
}

}  // namespace

namespace {

TEST_F(MapFileTest, NameTokensBetweenTheirMarks) {
    // Some literals are split after \xff because the letters A and B are hex digits and would be
    // read as part of the escape. The byte 0xff is the no-break blank of code page 437; it keeps a
    // name with blanks in one token and is turned into an ordinary blank on reading.
    struct {
        const char* record_start;
        const char* name;
    } cases[] = {
        {"\" Punainen \"", "Punainen"},
        {"\"  \"", ""},                  // an empty name leaves the marks side by side
        {"\" \" \"", "\""},              // a name that is a mark itself
        {"\" \xff" "A\xff" "B \"", " A B"},  // blanks inside are stored as no-break blanks
        {"\" AB\xff\xff \"", "AB"},       // trailing ones are dropped
        {"\"   Vihre\x84   \"", "Vihre\x84"},  // any number of blanks between tokens
    };
    // One square of player 1 at (11, 14), the base named in the record, and water elsewhere. The
    // base needs an owner for the file to be accepted.
    std::string grid;
    for (int y = 4; y <= 24; ++y)
        for (int x = 1; x <= 39; x += 2) grid += x == 11 && y == 14 ? '\x10' : '\x08';
    for (const auto& c : cases) {
        std::string bytes = std::string("1 1 1 6 1 \r\n") + c.record_start + " 0 4 12 0 11 14 1 \r\n" + grid + "\r\n";
        // The same image serves all cases, so a parse has to replace the name left by the one
        // before. Parsing from memory needs neither a file nor keys.
        static MapImage map;
        ASSERT_EQ(parse_map_file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), map), 1)
            << c.record_start;
        EXPECT_STREQ(map.players[1].name, c.name) << c.record_start;
        // Written back, the name reads the same again.
        reset_program_state();
        apply_map(map);
        // The text need not match the original byte for byte, since extra blanks are not
        // reproduced. Only the name has to survive the second reading.
        std::string again = map_file_bytes();
        static MapImage second;
        ASSERT_EQ(parse_map_file(reinterpret_cast<const uint8_t*>(again.data()), again.size(), second), 1);
        EXPECT_STREQ(second.players[1].name, c.name) << c.record_start;
    }
}

}  // namespace

namespace {

// Computer games from many seeds, looked at now and then as they run, in
// the middle of turns too: whatever moment a user saves at, the file the
// game writes loads again and gives back the same game.
struct SavedMoments {
    std::mt19937 moments;  // apart from the game's own random numbers
    // Moments are recorded up to and including this round; after it the game is told to end.
    int round_limit = 0;
    // Holds the files of the current seed only, while the two counters below add up over all
    // seeds.
    std::vector<std::string> files;
    int mid_turn = 0;
    int base_held_by_mover = 0;
};

// Global because the probe that fills it runs deep inside the game loop and takes no arguments.
SavedMoments watched;

// True when the current player owns the square of another player's base, a state that exists in
// the middle of a turn and must be accepted by the loader.
bool mover_holds_a_base() {
    for (int i = 1; i <= game.player_count; ++i)
        if (i != game.current_player && square_owner(player[i].base_x, player[i].base_y) == game.current_player)
            return true;
    return false;
}

// Queues itself again after a pause, which keeps it going for as long as the game runs; once the
// game is over it returns early and the chain ends. Past the round limit it sends Esc and k to
// leave. It is queued again in that case too, so the keys are repeated if the game has not ended
// yet.
void save_a_moment() {
    if (game.game_over) return;
    if (game.round_number > watched.round_limit) {
        headless::keys({27, 'k'});
    } else {
        watched.files.push_back(map_file_bytes());
        // A turn starts with 6 tries and no crosses, so either of these differing means the moment
        // fell inside a turn.
        if (game.tries_left < 6 || game.cross_count > 0) ++watched.mid_turn;
        if (mover_holds_a_base()) ++watched.base_held_by_mover;
    }
    // Pauses of 0 to 5999 put the moments at irregular points. They are drawn from the separate
    // generator, so watching a game does not change the random numbers it plays with.
    headless::pause(static_cast<int32_t>(watched.moments() % 6000));
    headless::probe(save_a_moment);
}

// A message at the end of the game waits for a key: it gets one.
void close_the_last_message() { headless::key(27); }

TEST(SavedGames, EveryMomentOfAComputerGameSavesToAFileThatLoads) {
    ScratchFolder folder;
    watched = SavedMoments{};
    size_t checked = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        reset_program_state();
        headless::start();
        headless::on_exhausted(close_the_last_message);
        toolkit_settings.sound_on = 0;
        toolkit_settings.help_messages_on = 0;
        watched.moments.seed(seed);
        // The limit falls between 3 and 8 rounds. The player count below runs through 3, 4 and 2
        // for seeds 1, 2 and 3, and so on.
        watched.round_limit = 3 + static_cast<int>(watched.moments() % 6);
        game.player_count = static_cast<int16_t>(2 + seed % 3);
        set_default_slots();
        for (int i = 1; i <= game.player_count; ++i)
            player[i].player_type = static_cast<int16_t>(1 + watched.moments() % 6);
        // The seed has to be set before the map is generated, since the map and the game after it
        // both draw on these numbers.
        seed_random(seed);
        generate_random_map();
        watched.files.clear();
        headless::probe(save_a_moment);
        run_game_loop();
        headless::on_exhausted(nullptr);

        // The files are checked after the game has ended, because loading one replaces the global
        // state the game was running on.
        for (const std::string& bytes : watched.files) {
            static MapImage map;
            const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
            // Parsed once by itself first, so that a refusal is reported with the seed and the
            // file's header line instead of as an error message on the screen.
            ASSERT_EQ(parse_map_file(data, bytes.size(), map), 1)
                << "seed " << seed << ", header " << bytes.substr(0, bytes.find('\r'));
            write_file("moment.map", bytes);
            reset_program_state();
            headless::start();
            ASSERT_EQ(load_map("moment.map"), 1) << "seed " << seed;
            // Comparing the bytes written from the loaded game covers everything the file stores,
            // without going through the fields one by one.
            ASSERT_EQ(map_file_bytes(), bytes) << "seed " << seed;
            ++checked;
        }
    }
    // The moments that matter were among them.
    EXPECT_GT(checked, 200u);
    // These guard the test itself: if the pauses or the game changed so that no such moment was
    // caught, the checks above would pass without having tested the difficult states.
    EXPECT_GT(watched.mid_turn, 0);
    EXPECT_GT(watched.base_held_by_mover, 0);
    std::printf("%zu saved moments, %d in the middle of a turn, %d with a base the mover has taken\n", checked,
                watched.mid_turn, watched.base_held_by_mover);
}

}  // namespace
