/*
 * Checks how the folder for maps is chosen and then entered. choose_maps_folder gets everything it
 * weighs as arguments, so a table of cases covers it without touching the process.
 * enter_maps_folder depends on the environment and changes the working directory, so its tests set
 * the variables through Environment and work inside a ScratchFolder.
 */
#include "console/maps_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/scratch_folder.h"

namespace {

TEST(MapsFolder, EachStartFindsItsFolder) {
    struct Case {
        const char* what;
        const char* option;
        bool user;
        // nullptr stands for a variable that is not set, as distinct from an empty one.
        const char *keppu_maps, *xdg_data_home, *home;
        // The expected result. An empty path means staying in the current folder, and make tells
        // whether the folder may be created.
        const char* path;
        bool make;
    } cases[] = {
        {"a terminal's start", "", false, nullptr, "/x/data", "/h", "", false},
        {"--maps", "/k", false, "/env", "/x/data", "/h", "/k", false},
        {"KEPPU_MAPS", "", false, "/env", "/x/data", "/h", "/env", false},
        {"an empty KEPPU_MAPS", "", false, "", "/x/data", "/h", "", false},
        {"the desktop's start", "", true, nullptr, "/x/data", "/h", "/x/data/keppu", true},
        {"the desktop's start, no data home", "", true, nullptr, nullptr, "/h", "/h/.local/share/keppu", true},
        {"a relative data home is ignored", "", true, nullptr, "data", "/h", "/h/.local/share/keppu", true},
        {"an empty data home is ignored", "", true, nullptr, "", "/h", "/h/.local/share/keppu", true},
        {"KEPPU_MAPS chooses for the desktop too", "", true, "/env", "/x/data", "/h", "/env", true},
        {"--maps before the desktop's folder", "/k", true, "/env", "/x/data", "/h", "/k", false},
    };
    // The option wins over KEPPU_MAPS, and that over the desktop's data folder. With user set, a
    // folder from KEPPU_MAPS may be made, but one from --maps may not.
    for (const Case& c : cases) {
        MapsFolder folder = choose_maps_folder(c.option, c.user, c.keppu_maps, c.xdg_data_home, c.home);
        EXPECT_EQ(folder.path, c.path) << c.what;
        EXPECT_EQ(folder.make, c.make) << c.what;
    }
}

// The environment of one case, put back afterwards.
struct Environment {
    Environment(const char* name, const char* value) : name(name) {
        // The old value is copied before setenv can replace it. The comma keeps both assignments
        // under the if; had tells a variable that was empty from one that was not set.
        if (const char* old = std::getenv(name)) saved = old, had = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Environment() {
        if (had) setenv(name, saved.c_str(), 1);
        else unsetenv(name);
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals. The
    // value may be a temporary, since setenv copies it.
    const char* name;
    std::string saved;
    bool had = false;
};

std::string here() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(MapsFolder, TheDesktopsFolderIsMadeOnFirstUseAndEnteredThen) {
    ScratchFolder scratch;
    // A KEPPU_MAPS from the surrounding shell would win over the data home and lead the test
    // elsewhere.
    Environment no_maps("KEPPU_MAPS", nullptr);
    Environment data("XDG_DATA_HOME", (scratch.path + "/data").c_str());
    MapsFolder entered;
    // The test creates neither data nor keppu, so this call has to make both levels.
    ASSERT_TRUE(enter_maps_folder("", true, &entered));
    EXPECT_EQ(here(), scratch.path + "/data/keppu");
    EXPECT_EQ(entered.path, scratch.path + "/data/keppu");
    EXPECT_TRUE(entered.make) << "the user's folder is the one to name";
    // Leaving the folder first makes the second start prove that it enters the folder again.
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    ASSERT_TRUE(enter_maps_folder("", true)) << "a second start finds it there";
    EXPECT_EQ(here(), scratch.path + "/data/keppu");
}

TEST(MapsFolder, AFolderGivenByNameIsNeverMade) {
    ScratchFolder scratch;
    Environment no_maps("KEPPU_MAPS", nullptr);
    EXPECT_FALSE(enter_maps_folder(scratch.path + "/kirjoitusvirhe", false));
    // Even the desktop's start, which makes its own folder, must not make one from a mistyped
    // option.
    EXPECT_FALSE(enter_maps_folder(scratch.path + "/kirjoitusvirhe", true));
    struct stat info;
    EXPECT_NE(stat((scratch.path + "/kirjoitusvirhe").c_str(), &info), 0);
    // A failed start leaves the working directory as it was.
    EXPECT_EQ(here(), scratch.path);
    ASSERT_TRUE(enter_maps_folder("", false)) << "a terminal's start stays where it is";
    EXPECT_EQ(here(), scratch.path);
}

}  // namespace
