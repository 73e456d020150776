// The program's entry and its top-level dispatch between the activities.
#pragma once

inline constexpr int CONTROL_EXIT = 0;
inline constexpr int CONTROL_MENU = 1;
inline constexpr int CONTROL_GAME = 2;
inline constexpr int CONTROL_EDITOR = 3;

// Every slot back to its default for the current player_count: base (its
// square given to the slot), colours and name, a human allied only with
// itself.
void set_default_slots();

void start_up();
void program_main();
