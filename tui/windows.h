// The window stack: a rectangle of the screen whose contents are saved when
// it opens and put back when it closes. Each Window is a local of the code
// that opened it, closed before that code returns.
#pragma once

#include <cstdint>

#include "tui/console.h"

struct Window {
    int16_t saved_left, saved_top, saved_right, saved_bottom;
    int16_t left, top, right, bottom;
    uint8_t* saved_area;  // owned from open to close; null when it could not be had
};

inline constexpr int FRAME_TOP_LEFT = 201;
inline constexpr int FRAME_TOP_RIGHT = 187;
inline constexpr int FRAME_BOTTOM_LEFT = 200;
inline constexpr int FRAME_BOTTOM_RIGHT = 188;
inline constexpr int FRAME_HORIZONTAL = 205;
inline constexpr int FRAME_VERTICAL = 186;

inline constexpr int DIALOG_BACKGROUND = 7;
inline constexpr int MESSAGE_BACKGROUND = 4;

// A rectangle reaching past the screen keeps only its part on the screen.
// When the saved area cannot be allocated the failure is shown and the
// window works without it: nothing is saved, and closing puts nothing back.
void open_window(int left, int top, int right, int bottom, Window& window);
void close_window(Window& window);
// Leaves the viewport on the whole framed rectangle, black on background.
void open_framed_window(int left, int top, int right, int bottom, Window& window,
                        const char* title, int background);
void clear_window_interior();
void save_viewport_full(Viewport& record);
void restore_viewport(const Viewport& record);
int char_at(int x, int y);  // absolute screen cell

// Back to the program-start state (no failure being reported).
void reset_windows();
