// The shapes of the glyphs that must join their neighbours without a seam:
// the block and shade glyphs as 8 x 8 dots, the frame glyphs by their arms.
// A backend that draws its own glyphs (the page's canvas) takes them from
// here.
#pragma once

#include <array>
#include <cstdint>

// Each row's dots, the leftmost in the top bit.
struct BlockGlyph {
    unsigned char code;
    std::array<uint8_t, 8> rows;
};

inline constexpr BlockGlyph BLOCK_GLYPHS[] = {
    {176, {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}},  // ░
    {177, {0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa}},  // ▒
    {178, {0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd}},  // ▓
    {219, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},  // █
    {220, {0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}},              // ▄
    {221, {0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0}},  // ▌
    {222, {0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f}},  // ▐
    {223, {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}},              // ▀
    {254, {0, 0, 0x3c, 0x3c, 0x3c, 0x3c, 0, 0}},              // ■
};

// The lines leaving a frame glyph's middle: 0 none, 1 single, 2 double.
struct FrameArms {
    uint8_t up, down, left, right;
};

inline constexpr int FIRST_FRAME_GLYPH = 179;
inline constexpr int LAST_FRAME_GLYPH = 218;

// Frame glyphs 179..218 in order.
inline constexpr FrameArms FRAME_ARMS[LAST_FRAME_GLYPH - FIRST_FRAME_GLYPH + 1] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // │ ┤ ╡ ╢ ╖
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // ╕ ╣ ║ ╗ ╝
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // ╜ ╛ ┐ └ ┴
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // ┬ ├ ─ ┼ ╞
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // ╟ ╚ ╔ ╩ ╦
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // ╠ ═ ╬ ╧ ╨
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // ╤ ╥ ╙ ╘ ╒
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // ╓ ╫ ╪ ┘ ┌
};

constexpr bool is_frame_glyph(int code) { return code >= FIRST_FRAME_GLYPH && code <= LAST_FRAME_GLYPH; }
constexpr FrameArms frame_arms(int code) { return FRAME_ARMS[code - FIRST_FRAME_GLYPH]; }
