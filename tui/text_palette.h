// The sixteen colours of the text mode (attribute bits 0-3 for the
// foreground, 4-6 for the background) as red, green and blue: the one table
// every backend and the page draw with.
#pragma once

#include <cstdint>

struct TextColour {
    uint8_t red, green, blue;
};

inline constexpr TextColour TEXT_PALETTE[16] = {
    {0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},   // black, blue, green, cyan
    {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170}, // red, magenta, brown, light grey
    {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},  // dark grey, light blue, green, cyan
    {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255}, // light red, magenta, yellow, white
};
