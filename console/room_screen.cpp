/*
 * Encodes the difference between two screens as one MSG_SCREEN message, and applies such a payload
 * to a copy of the screen. The sender walks the rows, gathers changed cells into runs and puts
 * them behind a fixed header. The receiver checks the header and then every run before it writes a
 * cell. Deltas build on each other, so a copy stays right only if it gets them in order, starting
 * from the screen they were made against or from a full one.
 */
#include "console/room_screen.h"

#include "console/room_protocol.h"
#include "tui/cp437.h"

namespace {

// Counted without the kind byte: screen_message writes six bytes before the first run, the payload
// readers see five.
constexpr size_t SCREEN_HEADER = 5;
constexpr size_t RUN_HEADER = 3;
// A gap this short costs less inside a run than a new run's header.
constexpr int MERGE_GAP = 1;

bool same_cell(const ScreenCell& a, const ScreenCell& b) {
    return a.character == b.character && a.attribute == b.attribute;
}

void put_run(std::string& out, const RoomScreen& screen, int row, int from, int count) {
    out.push_back(static_cast<char>(row));
    out.push_back(static_cast<char>(from));
    out.push_back(static_cast<char>(count));
    for (int x = from; x < from + count; ++x) {
        out.push_back(static_cast<char>(screen.cells[row][x].character));
        out.push_back(static_cast<char>(screen.cells[row][x].attribute));
    }
}

// The changed cells of one row as runs; all of it when full.
void put_row(std::string& out, const RoomScreen& before, const RoomScreen& after, int row, bool full) {
    int columns = after.columns;
    if (full) return put_run(out, after, row, 0, columns);
    int x = 0;
    while (x < columns) {
        if (same_cell(before.cells[row][x], after.cells[row][x])) {
            ++x;
            continue;
        }
        int end = x + 1, last = x;
        // Looks past one unchanged cell, not two. With cells 10 and 12 changed, one run of three
        // takes 9 bytes and two runs take 10; with 10 and 13, one run would take 11. The 255 keeps
        // the count within its byte.
        while (end < columns && end - last <= MERGE_GAP + 1 && end - x < 255) {
            if (!same_cell(before.cells[row][end], after.cells[row][end])) last = end;
            ++end;
        }
        put_run(out, after, row, x, last - x + 1);
        x = last + 1;
    }
}

bool cursor_changed(const RoomScreen& a, const RoomScreen& b) {
    return a.cursor_x != b.cursor_x || a.cursor_y != b.cursor_y || a.cursor_shown != b.cursor_shown;
}

// The runs of a payload lie within the rows and the width it names.
bool runs_are_sound(const uint8_t* p, size_t size, int columns) {
    size_t at = SCREEN_HEADER;
    while (at < size) {
        if (size - at < RUN_HEADER) return false;
        int row = p[at], from = p[at + 1], count = p[at + 2];
        // The sum is made in int, so it cannot wrap as a byte would: from 79 with count 1 just
        // fits 80 columns.
        if (row >= SCREEN_ROWS || count == 0 || from + count > columns) return false;
        at += RUN_HEADER;
        if (size - at < static_cast<size_t>(count) * 2) return false;
        at += static_cast<size_t>(count) * 2;
    }
    return true;
}

bool header_is_sound(const uint8_t* p, size_t size) {
    if (size < SCREEN_HEADER || (p[0] & ~SCREEN_FULL) != 0) return false;
    int columns = p[1];
    if (columns != MODE_40 && columns != MODE_80) return false;
    return p[2] >= 1 && p[2] <= columns && p[3] >= 1 && p[3] <= SCREEN_ROWS && p[4] <= 1;
}

}  // namespace

void blank_room_screen(RoomScreen& screen) {
    for (auto& row : screen.cells)
        for (auto& cell : row) cell = {' ', 0x07};
}

std::string screen_message(const RoomScreen& before, const RoomScreen& after, bool full) {
    // A delta compares cells at one width only; a full message also blanks what lies beyond the
    // new width.
    full = full || before.columns != after.columns;
    std::string out(1, static_cast<char>(MSG_SCREEN));
    out.push_back(static_cast<char>(full ? SCREEN_FULL : 0));
    out.push_back(static_cast<char>(after.columns));
    out.push_back(static_cast<char>(after.cursor_x));
    out.push_back(static_cast<char>(after.cursor_y));
    out.push_back(static_cast<char>(after.cursor_shown ? 1 : 0));
    size_t header = out.size();
    for (int row = 0; row < SCREEN_ROWS; ++row) put_row(out, before, after, row, full);
    // A cursor move alone still sends the bare header.
    if (!full && out.size() == header && !cursor_changed(before, after)) return {};
    return out;
}

bool apply_screen_payload(RoomScreen& screen, const uint8_t* p, size_t size) {
    // The header check comes first because p[1] may be read only once the size is known to reach
    // it.
    if (!header_is_sound(p, size) || !runs_are_sound(p, size, p[1])) return false;
    if (p[0] & SCREEN_FULL) blank_room_screen(screen);
    screen.columns = p[1];
    screen.cursor_x = p[2];
    screen.cursor_y = p[3];
    screen.cursor_shown = p[4] != 0;
    for (size_t at = SCREEN_HEADER; at < size;) {
        int row = p[at], from = p[at + 1], count = p[at + 2];
        at += RUN_HEADER;
        for (int x = from; x < from + count; ++x, at += 2) screen.cells[row][x] = {p[at], p[at + 1]};
    }
    return true;
}

std::string room_screen_text(const RoomScreen& screen) {
    std::string out;
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        // Trailing blanks are kept, so each line has exactly columns characters.
        for (int x = 0; x < screen.columns; ++x) cp437::append_utf8(out, cp437::UNICODE[screen.cells[y][x].character]);
        out += "\n";
    }
    return out;
}
