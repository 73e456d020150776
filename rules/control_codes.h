// What an activity (the menus, a game, the editor) returns to the program's
// top-level dispatch: the activity to run next.
#pragma once

inline constexpr int CONTROL_EXIT = 0;
inline constexpr int CONTROL_MENU = 1;
inline constexpr int CONTROL_GAME = 2;
inline constexpr int CONTROL_EDITOR = 3;
