// Every include line of the source tree against the stated order of the
// layers (cmake/layers.cmake): a layer includes only itself and the layers
// below it, and the game's layers name no system header of a backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layers bottom up, as the build states them; the first GAME_LAYERS
// of them are the game.
std::vector<std::string> stated_layers() {
    std::istringstream in(KEPPU_LAYERS);
    std::vector<std::string> layers;
    for (std::string layer; in >> layer;) layers.push_back(layer);
    return layers;
}

const std::vector<std::string> LAYERS = stated_layers();
const size_t GAME_LAYERS = std::stoul(KEPPU_GAME_LAYER_COUNT);
// The backends stand on the toolkit alone: of the game they see only it.
const std::string BACKENDS = "console";
const std::string BACKEND_BASE = KEPPU_BACKEND_BASE;

// System headers that would tie the game to one platform: the terminal,
// signals, curses and terminfo, ALSA, threads, the network.
const char* const BACKEND_HEADERS[] = {
    "termios.h", "sys/ioctl.h", "signal.h", "csignal", "poll.h", "pty.h", "curses.h", "ncurses.h",
    "ncursesw/", "term.h", "alsa/", "thread", "pthread.h", "mutex", "condition_variable",
    "sys/socket.h", "netinet/", "arpa/", "netdb.h", "boost/",
};

// The index of the layer a path (of a file or an include) lies in, or -1
// for a program and anything outside the layers. The longest name wins,
// so tools/support is not taken for a program in tools/.
int layer_of(const std::string& path) {
    int found = -1;
    size_t length = 0;
    for (size_t i = 0; i < LAYERS.size(); ++i) {
        const std::string folder = LAYERS[i] + "/";
        if (path.compare(0, folder.size(), folder) == 0 && folder.size() > length) {
            found = static_cast<int>(i);
            length = folder.size();
        }
    }
    return found;
}

bool is_backend_header(const std::string& name) {
    for (const char* header : BACKEND_HEADERS) {
        const std::string h = header;
        if (h.back() == '/' ? name.compare(0, h.size(), h) == 0 : name == h) return true;
    }
    return false;
}

// Why a file may not hold this include line (quoted "x" or angled <x>),
// empty when it may.
std::string refusal(const std::string& file, const std::string& include) {
    int own = layer_of(file);
    if (own < 0) return "";  // a program chooses freely
    const std::string name = include.substr(1, include.size() - 2);
    if (include.front() == '<') {
        if (static_cast<size_t>(own) < GAME_LAYERS && is_backend_header(name))
            return "the game names a backend's system header " + include;
        return "";
    }
    int target = layer_of(name);
    if (target < 0) return include + " is no layer's header";
    if (target > own) return include + ": " + LAYERS[target] + " lies above " + LAYERS[own];
    if (LAYERS[own] == BACKENDS && static_cast<size_t>(target) < GAME_LAYERS && LAYERS[target] != BACKEND_BASE)
        return include + ": a backend needs only " + BACKEND_BASE + "/ of the game";
    return "";
}

bool is_source(const fs::path& path) { return path.extension() == ".cpp" || path.extension() == ".h"; }

bool skipped(const fs::path& relative) {
    const std::string top = relative.begin()->string();
    return top.rfind("build", 0) == 0 || top.front() == '.';
}

struct Scan {
    std::vector<std::string> refusals;         // "file:line: why"
    std::map<std::string, int> files_per_layer;  // to see the scan found the tree
};

void scan_file(const fs::path& root, const fs::path& path, Scan& scan) {
    const std::string file = fs::relative(path, root).generic_string();
    int layer = layer_of(file);
    if (layer >= 0) ++scan.files_per_layer[LAYERS[layer]];
    static const std::regex include_line(R"(^\s*#\s*include\s*(["<][^">]+[">]))");
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include_line)) continue;
        std::string why = refusal(file, m[1]);
        if (!why.empty()) scan.refusals.push_back(file + ":" + std::to_string(number) + ": " + why);
    }
}

Scan scan_tree(const fs::path& root) {
    Scan scan;
    auto it = fs::recursive_directory_iterator(root);
    for (; it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (it->is_directory() && skipped(relative)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && is_source(it->path())) scan_file(root, it->path(), scan);
    }
    return scan;
}

TEST(IncludeOrder, TheRuleRefusesIncludesThatGoUpOrNameABackend) {
    struct Case {
        const char* file;
        const char* include;
        bool refused;
    };
    const Case cases[] = {
        {"rules/game_loop.cpp", "\"shell/test_mode.h\"", true},
        {"tui/messages.cpp", "\"board/board.h\"", true},
        {"computer/turn_driver.cpp", "\"rules/crosses.h\"", true},
        {"maps/editor.cpp", "\"console/headless.h\"", true},
        {"console/headless.cpp", "\"tools/support/self_play.h\"", true},
        {"console/terminal.cpp", "\"shell/program.h\"", true},
        {"console/browser.cpp", "\"board/board.h\"", true},
        {"board/board.cpp", "\"tests/support/scratch_folder.h\"", true},
        {"screens/help_pages.cpp", "\"help_pages.h\"", true},
        {"tui/clock.cpp", "<termios.h>", true},
        {"rules/program.cpp", "<csignal>", true},
        {"shell/main_menu.cpp", "<alsa/asoundlib.h>", true},
        {"computer/evaluation.cpp", "<thread>", true},
        {"computer/trace.cpp", "\"screens/board_display.h\"", false},
        {"shell/program.cpp", "\"maps/editor.h\"", false},
        {"rules/crosses.cpp", "\"rules/cursor.h\"", false},
        {"maps/map_file.cpp", "<dirent.h>", false},
        {"console/terminal.cpp", "<termios.h>", false},
        {"console/headless.cpp", "\"tui/console.h\"", false},
        {"console/terminal.cpp", "\"console/terminal_keys.h\"", false},
        {"tools/support/self_play.cpp", "\"shell/program.h\"", false},
        {"tools/support/self_play.cpp", "\"console/headless.h\"", false},
        {"tools/keyecho.cpp", "\"console/terminal.h\"", false},
        {"tests/rules/game_fixture.h", "\"settings_fixture.h\"", false},
        {"main.cpp", "\"console/terminal.h\"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!refusal(c.file, c.include).empty(), c.refused) << c.file << " including " << c.include;
}

TEST(IncludeOrder, EveryIncludeLineOfTheTreeKeepsTheOrder) {
    ASSERT_GE(LAYERS.size(), GAME_LAYERS);
    Scan scan = scan_tree(KEPPU_SOURCE_DIR);
    for (const std::string& layer : LAYERS)
        EXPECT_GT(scan.files_per_layer[layer], 0) << "no file found in " << layer << "/";
    std::string all;
    for (const std::string& r : scan.refusals) all += r + "\n";
    EXPECT_TRUE(scan.refusals.empty()) << all;
}

}  // namespace
