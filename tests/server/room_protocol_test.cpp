// The room's messages on their own: keys, frames and screens, checked
// whole before anything of them is used.
#include "console/room_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/room_screen.h"

namespace {

// Checks the room protocol at its edges, in memory and without a connection: which key bytes pass,
// when buffered bytes make a whole frame, and how a screen becomes a message and is rebuilt from
// it. The screen tests start from sample_screen, and apply_message takes off the type byte that
// screen_message puts in front before the rest goes to apply_screen_payload. Malformed payloads go
// to apply_screen_payload directly and must leave the screen as it was.
struct KeyCase {
    std::vector<uint8_t> bytes;
    bool well_formed;
};

TEST(RoomProtocolTest, OnlyKeysTheGameKnowsAreWellFormed) {
    // The length picks the form: one nonzero byte, a 0 and a code up to 239, or four bytes whose
    // last two lie in 1-80 and 1-25. So {0, 240} fails alone but passes as {0, 240, 1, 1}.
    const KeyCase cases[] = {
        {{'a'}, true},           {{13}, true},           {{0}, false},
        {{}, false},             {{0, 72}, true},        {{0, 0}, false},
        {{0, 239}, true},        {{0, 240}, false},      {{5, 72}, false},
        {{0, 240, 1, 1}, true},  {{0, 242, 80, 25}, true}, {{0, 243, 1, 1}, false},
        {{0, 240, 0, 1}, false}, {{0, 240, 81, 1}, false}, {{0, 240, 1, 26}, false},
        {{0, 241, 1, 0}, false}, {{0, 72, 1, 1}, false},   {{0, 240, 1}, false},
        {{0, 240, 1, 1, 1}, false},
    };
    // The empty case may pass a null pointer with size 0, so the length must be checked before a
    // byte is read.
    for (const KeyCase& c : cases)
        EXPECT_EQ(key_is_well_formed(c.bytes.data(), c.bytes.size()), c.well_formed) << testing::PrintToString(c.bytes);
}

TEST(RoomProtocolTest, AFrameIsTakenOnlyWhenWholeAndWithinTheLimit) {
    std::string f = frame(MSG_TONE, std::string(10, 'x'));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(f.data());
    // The 11 is the type byte and the ten of the body.
    EXPECT_EQ(f.size(), FRAME_HEADER + 11);
    EXPECT_EQ(frame_length(p, 0), 0u);
    EXPECT_EQ(frame_length(p, 1), 0u);
    // 0 means wait for more bytes, even with one missing; SIZE_MAX below means no further bytes
    // can make the frame good.
    EXPECT_EQ(frame_length(p, f.size() - 1), 0u);
    EXPECT_EQ(frame_length(p, f.size()), f.size());
    const uint8_t empty[] = {0, 0, 7};
    EXPECT_EQ(frame_length(empty, 3), SIZE_MAX);
    std::string too_long;
    put_u16(too_long, MAX_MESSAGE + 1);
    // Two bytes are enough to refuse an overlong frame, so its body need not be buffered first.
    EXPECT_EQ(frame_length(reinterpret_cast<const uint8_t*>(too_long.data()), 2), SIZE_MAX);
    std::string numbers;
    put_i64(numbers, -1234567890123);
    put_u16(numbers, 440);
    const uint8_t* n = reinterpret_cast<const uint8_t*>(numbers.data());
    EXPECT_EQ(get_i64(n), -1234567890123);
    EXPECT_EQ(get_u16(n + 8), 440);
}

RoomScreen sample_screen() {
    RoomScreen s;
    blank_room_screen(s);
    for (int x = 0; x < 40; ++x) s.cells[3][x] = {static_cast<uint8_t>(0xB0), 0x04};
    s.cursor_x = 5;
    s.cursor_y = 4;
    s.cursor_shown = true;
    return s;
}

// The message must not be empty, since size() - 1 would wrap around.
bool apply_message(RoomScreen& s, const std::string& message) {
    EXPECT_EQ(message[0], static_cast<char>(MSG_SCREEN));
    return apply_screen_payload(s, reinterpret_cast<const uint8_t*>(message.data()) + 1, message.size() - 1);
}

TEST(RoomScreenTest, AChangeCarriesOnlyTheChangedCellsAndRebuildsTheScreen) {
    RoomScreen before = sample_screen(), after = before;
    after.cells[10][7] = {'X', 0x1F};
    after.cells[10][9] = {'Y', 0x1F};  // one unchanged cell between: one run
    after.cells[20][39] = {'Z', 0x07};
    std::string change = screen_message(before, after, false);
    // Type byte, 5 of header, then 3 per run and 2 per cell: 6 + 9 + 5 = 20. Cells 7 to 9 as one
    // run take 9 bytes, where two runs of one cell would take 10.
    EXPECT_EQ(change.size(), 1u + 5 + (3 + 3 * 2) + (3 + 1 * 2));
    RoomScreen copy = before;
    ASSERT_TRUE(apply_message(copy, change));
    EXPECT_EQ(room_screen_text(copy), room_screen_text(after));
    EXPECT_EQ(copy.cells[10][7].attribute, 0x1F);
    EXPECT_TRUE(screen_message(after, after, false).empty());

    RoomScreen blank;
    blank_room_screen(blank);
    std::string full = screen_message(blank, after, true);
    EXPECT_EQ(full.size(), 1u + 5 + 25 * (3 + 40 * 2));
    RoomScreen fresh;
    blank_room_screen(fresh);
    // A stray cell that differs from both screens: only a full message, which also carries
    // unchanged cells, is sure to overwrite it.
    fresh.cells[0][0] = {'?', 0x70};
    ASSERT_TRUE(apply_message(fresh, full));
    EXPECT_EQ(room_screen_text(fresh), room_screen_text(after));
    EXPECT_EQ(fresh.cursor_x, 5);
    EXPECT_TRUE(fresh.cursor_shown);

    RoomScreen wide = after;
    wide.columns = MODE_80;
    // A new width resends all 25 rows though no full screen was asked for: 6 + 25 * 163 = 4081
    // bytes.
    EXPECT_EQ(screen_message(after, wide, false).size(), 1u + 5 + 25 * (3 + 80 * 2));
}

// The payload starts after the type byte: five header bytes, then runs of row, column, count and
// cells.
struct BadScreen {
    const char* what;
    std::vector<uint8_t> payload;
};

TEST(RoomScreenTest, AMalformedScreenChangesNothing) {
    const BadScreen cases[] = {
        {"short header", {0, 40, 1, 1}},
        {"unknown flag", {2, 40, 1, 1, 0}},
        {"odd width", {0, 41, 1, 1, 0}},
        {"cursor off the screen", {0, 40, 41, 1, 0}},
        {"cursor row 0", {0, 40, 1, 0, 0}},
        {"run below the screen", {0, 40, 1, 1, 0, 25, 0, 1, 'a', 7}},
        {"run beyond the width", {0, 40, 1, 1, 0, 0, 39, 2, 'a', 7, 'b', 7}},
        {"empty run", {0, 40, 1, 1, 0, 0, 0, 0}},
        {"cut run", {0, 40, 1, 1, 0, 0, 0, 2, 'a', 7, 'b'}},
        {"cut run header", {0, 40, 1, 1, 0, 0, 0}},
    };
    for (const BadScreen& c : cases) {
        RoomScreen s = sample_screen();
        std::string text = room_screen_text(s);
        EXPECT_FALSE(apply_screen_payload(s, c.payload.data(), c.payload.size())) << c.what;
        // In "run beyond the width" the cell at column 39 would fit and only the next would not,
        // so runs must be checked before they are written.
        EXPECT_EQ(room_screen_text(s), text) << c.what;
        // No payload here puts the cursor where the sample has it, so a header applied before the
        // refusal would show.
        EXPECT_EQ(s.cursor_x, 5) << c.what;
    }
}

}  // namespace
