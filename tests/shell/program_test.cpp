/*
 * Runs the whole program from start to exit under a scripted keyboard, then inspects the globals
 * and the folder it leaves behind. Keys, pauses and probes are queued before program_main() is
 * called, because that call works through the script and returns when its last keys quit from the
 * menu. Files that the program should meet at its start are likewise put into the folder
 * beforehand.
 */
#include "shell/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "shell/program_state.h"
#include "tests/support/scratch_folder.h"
#include "tui/console.h"
#include "tui/keyboard.h"

namespace {

// Each case starts the program in an empty folder of its own.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }

    // The four information messages, each read and then dismissed.
    void dismiss_information(std::string* seen) {
        // The probe runs later, inside program_main(), so it takes i by value, and the caller's
        // array of four strings must live until that call returns.
        for (int i = 0; i < 4; ++i) {
            headless::probe([seen, i] { seen[i] = headless::row_text(13); });
            headless::pause(1);
            headless::key(KEY_SPACE);
        }
    }

    void quit_from_menu() {
        headless::pause(1);
        headless::key(KEY_ESC);
        headless::pause(1);
        headless::key('q');
    }

    static int land_squares() {
        // An owner of 0 means water, so a conquered mark without an owner does not count as land.
        int n = 0;
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) n += square_owner(x, y) != 0;
        return n;
    }

    ScratchFolder folder;
};

TEST_F(ProgramTest, WithoutAStartMapTheProgramGrowsARandomMapForFourDefaultPlayers) {
    std::string seen[4];
    dismiss_information(seen);
    quit_from_menu();
    program_main();

    EXPECT_NE(seen[0].find("Keppu - The Game"), std::string::npos) << seen[0];
    EXPECT_NE(seen[1].find("Versio 1.0"), std::string::npos) << seen[1];
    EXPECT_EQ(game.player_count, 4);
    const char* names[] = {"", "Punainen", "Sininen", "Vihre\x84", "Violetti"};
    const int colours[][2] = {{0, 0}, {4, 12}, {1, 9}, {2, 10}, {5, 13}};
    for (int p = 1; p <= 4; ++p) {
        EXPECT_STREQ(player[p].name, names[p]);
        EXPECT_EQ(player[p].colour_unconquered, colours[p][0]);
        EXPECT_EQ(player[p].colour_conquered, colours[p][1]);
        EXPECT_EQ(player[p].player_type, 0);
        EXPECT_EQ(square_owner(player[p].base_x, player[p].base_y), p);
    }
    EXPECT_GT(land_squares(), 4);  // land grew from the bases
    EXPECT_EQ(text_mode(), MODE_80);  // leaving gives back the 80-column mode
}

TEST_F(ProgramTest, AStartRemovesTheFilesOfSavesCutShortOnceTheyAreAMinuteOld) {
    // The first two rows show what is removed: a leading dot, .map in either case, six letters or
    // digits after the last dot, and an age over 60 seconds. The rows that stay, apart from the
    // target, each miss one of these points or are no plain file; .b.map.young1, for example, has
    // the right name but is 10 seconds old.
    struct Entry {
        const char* name;
        int age_seconds;
        char kind;  // 'f' a file, 'd' a folder, 'l' a link to the file "target"
        bool stays;
    } entries[] = {
        {".a.map.Ab12Cd", 120, 'f', false},
        {".LOGO1.MAP.zz9ZZZ", 61 + 5, 'f', false},
        {".b.map.young1", 10, 'f', true},         // a save that may still be under way
        {".c.map.abc", 120, 'f', true},           // no name a save writes
        {".notes.txt.abcdef", 120, 'f', true},
        {"d.map.abcdef", 120, 'f', true},
        {".e.map.a-b_cd", 120, 'f', true},
        {".f.map.dir123", 120, 'd', true},
        {".g.map.link12", 120, 'l', true},
        {"target", 120, 'f', true},
    };
    for (const Entry& e : entries) {
        int made = e.kind == 'd' ? mkdir(e.name, 0755) : e.kind == 'l' ? symlink("target", e.name) : 0;
        if (e.kind == 'f') write_file(e.name, "x");
        ASSERT_EQ(made, 0) << e.name;
        timespec times[2] = {{std::time(nullptr) - e.age_seconds, 0}, {std::time(nullptr) - e.age_seconds, 0}};
        // NOFOLLOW ages the link itself; followed, the call would fail here, as "target" is made
        // one row later.
        ASSERT_EQ(utimensat(AT_FDCWD, e.name, times, AT_SYMLINK_NOFOLLOW), 0) << e.name;
    }
    std::string seen[4];
    dismiss_information(seen);
    quit_from_menu();
    program_main();
    for (const Entry& e : entries) {
        struct stat info;
        EXPECT_EQ(lstat(e.name, &info) == 0, e.stays) << e.name;
    }
}

TEST_F(ProgramTest, AReadableStartMapReplacesTheDefaults) {
    FILE* f = std::fopen("logo1.map", "wb");
    ASSERT_NE(f, nullptr);
    // The leading "2 2 3 4" comes back as player count and current player, both 2, round 3 and
    // tries left 4. The blanks just inside the quotes are not part of the names.
    std::fputs("2 2 3 4 1 \r\n\" Alfa \" 1 6 14 5 1 4 1 0 \" Beta \" 0 3 11 -5 40 24 0 1 \r\n", f);
    // The first byte: (1, 4) conquered by slot 1, (2, 4) water. The last:
    // (39, 24) water, (40, 24) conquered by slot 2, the byte 10 written as
    // CR LF. All the rest water, stored as 8.
    std::fputc(0x90, f);
    // The map takes 420 bytes: the first, these 418 and the last. With two squares to a byte that
    // gives 840 squares, or 40 columns by rows 4 to 24. The high half of a byte is the left
    // square; in each half 8 marks conquest and the rest is the owner, so 0x90 is a square
    // conquered by slot 1 beside water.
    for (int i = 1; i < 419; ++i) std::fputc(8, f);
    std::fputs("\r\n\r\n", f);
    std::fclose(f);

    std::string seen[4];
    dismiss_information(seen);
    std::string status;
    headless::probe([&] { status = headless::row_text(2); });
    quit_from_menu();
    program_main();

    EXPECT_EQ(game.player_count, 2);
    EXPECT_STREQ(player[1].name, "Alfa");
    EXPECT_STREQ(player[2].name, "Beta");
    EXPECT_EQ(player[1].player_type, 1);
    EXPECT_EQ(player[2].square_count, -5);
    EXPECT_EQ(game.current_player, 2);
    EXPECT_EQ(game.round_number, 3);
    EXPECT_EQ(game.tries_left, 4);
    EXPECT_EQ(square_owner(1, 4), 1);
    EXPECT_EQ(is_conquered(1, 4), 1);
    EXPECT_EQ(square_owner(40, 24), 2);
    EXPECT_EQ(is_conquered(40, 24), 1);
    EXPECT_EQ(land_squares(), 2);
    EXPECT_NE(status.find("Beta"), std::string::npos) << status;  // the current player's name
}

}  // namespace
