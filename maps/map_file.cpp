#include "maps/map_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "maps/map_check.h"
#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/temporary_file.h"
#include "tui/translation.h"

namespace {

constexpr int GRID_ROWS = BOARD_MAX_Y - BOARD_MIN_Y + 1;
constexpr uint8_t END_OF_FILE = 26;
constexpr uint8_t CARRIAGE_RETURN = 13;
constexpr uint8_t LINE_FEED = 10;
// A blank inside a name would end the name's token; it is stored as the
// no-break blank of the character set, which looks the same.
constexpr uint8_t NAME_BLANK = 255;

void show_file_error() { show_error(tr("Tiedostoa ei löydy levyltä."_cp)); }

// What the stream holds, up to MAP_READ_LIMIT bytes, in a buffer only as large
// as the file: a map of a few hundred bytes costs no megabyte.
std::vector<uint8_t> read_up_to_limit(FILE* f) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    while (bytes.size() < MAP_READ_LIMIT) {
        size_t want = std::min(sizeof chunk, MAP_READ_LIMIT - bytes.size());
        size_t got = std::fread(chunk, 1, want, f);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < want) break;
    }
    return bytes;
}

// The packed value a stored byte stands for: map_stored_form undone.
int packed_form(int stored) {
    switch (stored) {
    case 8: return 0;
    case 128: return 26;
    case 136: return 32;
    default: return stored;
    }
}

int is_regular(const char* path, int need_read) {
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return !need_read || access(path, R_OK) == 0;
}

// The entry of the current directory spelt like name in any letter case.
int lookup(const char* name, std::string& path, int need_read) {
    if (!name || !*name) return 0;
    if (is_regular(name, need_read)) {
        path = name;
        return 1;
    }
    if (std::strchr(name, '/')) return 0;
    DIR* dir = opendir(".");
    if (!dir) return 0;
    std::string best;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name) != 0 || !is_regular(entry->d_name, need_read)) continue;
        // Several spellings of one name: the same choice on every run.
        if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
    }
    closedir(dir);
    if (best.empty()) return 0;
    path = best;
    return 1;
}

// The token that opens and closes a name.
bool is_mark(const uint8_t* s, size_t n) { return n == 1 && s[0] == '"'; }

// Splits one line into tokens separated by blanks.
struct Tokens {
    const uint8_t* p;
    const uint8_t* end;

    bool next(const uint8_t*& start, size_t& length) {
        while (p < end && *p == ' ') ++p;
        if (p == end) return false;
        start = p;
        while (p < end && *p != ' ') ++p;
        length = static_cast<size_t>(p - start);
        return true;
    }

    bool peek(const uint8_t*& start, size_t& length) {
        const uint8_t* saved = p;
        bool ok = next(start, length);
        p = saved;
        return ok;
    }

    bool number(long lo, long hi, int16_t& out) {
        const uint8_t* s;
        size_t n;
        if (!next(s, n)) return false;
        size_t i = 0;
        bool negative = false;
        if (s[0] == '-' || s[0] == '+') {
            negative = s[0] == '-';
            i = 1;
        }
        if (i == n || n - i > 9) return false;
        long v = 0;
        for (; i < n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
        }
        if (negative) v = -v;
        if (v < lo || v > hi) return false;
        out = static_cast<int16_t>(v);
        return true;
    }

    bool mark() {
        const uint8_t* s;
        size_t n;
        return next(s, n) && is_mark(s, n);
    }
};

const uint8_t* find_line_end(const uint8_t* p, const uint8_t* end) {
    for (; p < end; ++p)
        if (*p == LINE_FEED) return p;
    return nullptr;
}

// The name between its two marks. An empty name leaves the two marks next
// to each other; a name that is a mark itself is followed by the closing one.
bool read_name(Tokens& t, char* name) {
    if (!t.mark()) return false;
    const uint8_t *first, *second;
    size_t n1, n2;
    if (!t.next(first, n1)) return false;
    bool empty = is_mark(first, n1) && !(t.peek(second, n2) && is_mark(second, n2));
    std::memset(name, 0, 9);
    if (empty) return true;
    if (n1 > 8) return false;
    for (size_t i = 0; i < n1; ++i) {
        if (first[i] == 0) return false;
        name[i] = static_cast<char>(first[i] == NAME_BLANK ? ' ' : first[i]);
    }
    // Trailing blanks are never written as no-break blanks; drop any found.
    for (size_t i = n1; i > 0 && name[i - 1] == ' '; --i) name[i - 1] = 0;
    return t.mark();
}

bool read_player(Tokens& t, int player_count, MapPlayer& p) {
    if (!read_name(t, p.name)) return false;
    if (!t.number(0, 6, p.player_type) || !t.number(0, 15, p.colour_unconquered) ||
        !t.number(0, 15, p.colour_conquered) || !t.number(SQUARE_COUNT_MIN, SQUARE_COUNT_MAX, p.square_count) ||
        !t.number(BOARD_MIN_X, BOARD_MAX_X, p.base_x) || !t.number(BOARD_MIN_Y, BOARD_MAX_Y, p.base_y))
        return false;
    for (int j = 1; j <= player_count; ++j)
        if (!t.number(0, 1, p.allied[j])) return false;
    return true;
}

void append_number(std::string& out, int v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d ", v);
    out += buffer;
}

// A name as it is written: blanks before its last other character are
// stored as the no-break blank, so the name stays one token.
std::string stored_name(const char* name) {
    size_t n = strnlen(name, 8);
    size_t last = n;
    while (last > 0 && name[last - 1] == ' ') --last;
    std::string out(name, n);
    for (size_t i = 0; i < last; ++i)
        if (out[i] == ' ') out[i] = static_cast<char>(NAME_BLANK);
    return out;
}

// What a text file holds for these bytes: every line feed after a carriage return.
std::string as_text_file(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + 32);
    for (char c : bytes) {
        if (static_cast<uint8_t>(c) == LINE_FEED) out += static_cast<char>(CARRIAGE_RETURN);
        out += c;
    }
    return out;
}

bool write_all(FILE* f, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && !std::ferror(f);
}

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string base_name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 1 when a save may put a file at path: nothing is there yet, or a regular
// file is, directly or through links. A pipe, a device, a directory or a
// link to nothing is never replaced.
int may_replace(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return 1;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Writes bytes to a new file beside target and puts it in target's place
// only when all of it is on the disk.
bool write_beside(const std::string& target, const std::string& temporary, int fd, const std::string& bytes) {
    struct stat info;
    mode_t mode;
    if (stat(target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        return false;
    }
    bool ok = write_all(f, bytes) && std::fflush(f) == 0 && fsync(fileno(f)) == 0 && fchmod(fileno(f), mode) == 0;
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(temporary.c_str(), target.c_str()) == 0;
}

// Six characters that no two saves of one moment share, from a sequence of
// its own: the game's random numbers stay the game's.
std::string unique_suffix() {
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static uint64_t state = 0;
    if (state == 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        state = (static_cast<uint64_t>(now.tv_sec) * 1000000007u) ^ static_cast<uint64_t>(now.tv_nsec) ^
                (static_cast<uint64_t>(getpid()) << 32);
    }
    // splitmix64
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    std::string out(6, 'x');
    for (char& c : out) {
        c = LETTERS[z % 62];
        z /= 62;
    }
    return out;
}

// A new file .NAME.XXXXXX beside target, noted before it is made, so that
// a signal at any moment after finds it; -1 when none can be made.
int create_temporary(const std::string& target, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = directory_of(target) + "/." + base_name_of(target) + "." + unique_suffix();
        note_temporary_file(temporary.c_str());
        int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        forget_temporary_file();
        if (errno != EEXIST) return -1;
    }
    return -1;
}

int replace_file(const std::string& target, const std::string& bytes) {
    std::string temporary;
    int fd = create_temporary(target, temporary);
    if (fd < 0) {
        show_file_error();
        return 0;
    }
    bool ok = write_beside(target, temporary, fd, bytes);
    // Gone before the user reads a message, not after.
    if (!ok) unlink(temporary.c_str());
    forget_temporary_file();
    if (!ok) {
        show_file_error();
        return 0;
    }
    return 1;
}

// A file that this user may not write is not replaced either, though the
// folder would let a new file take its place.
int may_write(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return 1;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

int map_stored_form(int packed) {
    switch (packed) {
    case 0: return 8;
    case 26: return 128;
    case 32: return 136;
    default: return packed;
    }
}

int check_stream(FILE* stream) {
    if (stream && !std::ferror(stream)) return 0;
    show_file_error();
    return 1;
}

int pack_pair(int x, int y) {
    int value = (is_conquered(x, y) * 8 + square_owner(x, y)) * 16 + is_conquered(x + 1, y) * 8 +
                square_owner(x + 1, y);
    return map_stored_form(value);
}

int find_map_file(const char* name, std::string& path) { return lookup(name, path, 1); }

std::string map_file_name(const char* name) { return std::string(name, strnlen(name, 8)) + MAP_EXTENSION; }

int parse_map_file(const uint8_t* bytes, size_t size, MapImage& map) {
    // The text as a reader of text files sees it: no carriage returns, and
    // nothing after the end-of-file byte.
    std::vector<uint8_t> text;
    text.reserve(size);
    for (size_t i = 0; i < size && bytes[i] != END_OF_FILE; ++i)
        if (bytes[i] != CARRIAGE_RETURN) text.push_back(bytes[i]);
    const uint8_t* p = text.data();
    const uint8_t* end = p + text.size();

    std::memset(&map, 0, sizeof map);
    const uint8_t* line_end = find_line_end(p, end);
    if (!line_end) return 0;
    Tokens header{p, line_end};
    if (!header.number(0, MAX_PLAYERS, map.player_count) ||
        !header.number(SHRT_MIN, SHRT_MAX, map.current_player) ||
        !header.number(1, ROUND_NUMBER_MAX, map.round_number) || !header.number(1, 6, map.tries_left) ||
        !header.number(0, MAX_PLAYERS, map.round_starter))
        return 0;
    int n = map.player_count;

    p = line_end + 1;
    line_end = find_line_end(p, end);
    if (!line_end) return 0;
    Tokens records{p, line_end};
    for (int i = 1; i <= n; ++i)
        if (!read_player(records, n, map.players[i])) return 0;

    p = line_end + 1;
    if (end - p < MAP_GRID_BYTES) return 0;
    for (int row = 0; row < GRID_ROWS; ++row)
        for (int col = 0; col < MAP_GRID_ROW_BYTES; ++col) map.grid[row][col] = static_cast<uint8_t>(packed_form(*p++));
    return map_image_is_sound(map);
}

int map_grid_half(const MapImage& map, int x, int y) {
    int packed = map.grid[y - BOARD_MIN_Y][(x - BOARD_MIN_X) / 2];
    return (x - BOARD_MIN_X) % 2 == 0 ? packed >> 4 : packed & 15;
}

void apply_map(const MapImage& map) {
    reset_game_state();
    // Marks of an earlier board's pockets would hide squares of this one.
    clear_all_marks();
    game.player_count = map.player_count;
    game.current_player = map.current_player;
    game.round_number = map.round_number;
    game.tries_left = map.tries_left;
    game.round_starter = map.round_starter;
    for (int i = 1; i <= map.player_count; ++i) {
        const MapPlayer& from = map.players[i];
        PlayerSlot& to = player[i];
        std::memcpy(to.name, from.name, sizeof to.name);
        to.name[8] = 0;
        to.player_type = from.player_type;
        to.colour_unconquered = from.colour_unconquered;
        to.colour_conquered = from.colour_conquered;
        to.square_count = from.square_count;
        to.base_x = from.base_x;
        to.base_y = from.base_y;
        for (int j = 1; j <= map.player_count; ++j) allied[i][j] = from.allied[j];
    }
    game.conquest_this_round = 0;
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            int half = map_grid_half(map, x, y);
            set_owner(x, y, half & 7);
            if (half & 8) set_conquered(x, y);
            else clear_conquered(x, y);
        }
    game.cross_count = 0;
}

std::string map_file_bytes() {
    std::string out;
    char header[80];
    std::snprintf(header, sizeof header, "%d %d %d %d %d \n", game.player_count, game.current_player,
                  game.round_number, game.tries_left, game.round_starter);
    out += header;
    for (int i = 1; i <= game.player_count; ++i) {
        const PlayerSlot& p = player[i];
        out += "\" ";
        out += stored_name(p.name);
        out += " \" ";
        append_number(out, p.player_type);
        append_number(out, p.colour_unconquered);
        append_number(out, p.colour_conquered);
        append_number(out, p.square_count);
        append_number(out, p.base_x);
        append_number(out, p.base_y);
        for (int j = 1; j <= game.player_count; ++j) append_number(out, allied[i][j]);
    }
    out += '\n';
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; x += 2) out += static_cast<char>(pack_pair(x, y));
    out += '\n';
    return as_text_file(out);
}

int read_map_file(const char* file_name, std::vector<uint8_t>& bytes) {
    std::string path;
    FILE* f = find_map_file(file_name, path) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (check_stream(f) != 0) return 0;
    bytes = read_up_to_limit(f);
    if (check_stream(f) != 0) {
        std::fclose(f);
        return 0;
    }
    std::fclose(f);
    return 1;
}

int load_map_bytes(const std::vector<uint8_t>& bytes) {
    // Checked whole before anything changes: a damaged file leaves the game as it was.
    static MapImage map;
    if (!parse_map_file(bytes.data(), bytes.size(), map)) {
        show_file_error();
        return 0;
    }
    apply_map(map);
    return 1;
}

int load_map(const char* file_name) {
    std::vector<uint8_t> bytes;
    return read_map_file(file_name, bytes) && load_map_bytes(bytes);
}

int save_map(const char* file_name) {
    if (!file_name || file_name[0] == '.' || file_name[0] == 0) {
        show_error(tr("Nimi ei kelpaa"));
        return 0;
    }
    if (!may_replace(file_name)) {
        show_file_error();
        return 0;
    }
    // An existing file of the name in another letter case is the one replaced.
    std::string target;
    int exists = lookup(file_name, target, 0);
    if (!exists) target = file_name;
    // A link stays a link: the file it names is replaced.
    struct stat info;
    if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char* real = realpath(target.c_str(), nullptr);
        if (real) {
            target = real;
            std::free(real);
        }
    }
    if (!may_write(target)) {
        show_file_error();
        return 0;
    }
    if (exists && !confirm_overwrite(file_name)) return 0;
    return replace_file(target, map_file_bytes());
}
