// What every square means to every player slot: the contact class kept in
// the ai_tag of its ai_cell, and the count learned from human crosses kept
// in its ai_value.
#pragma once

inline constexpr int AI_TAG_NONE = 0;
inline constexpr int AI_TAG_GUERRILLA = 1;
inline constexpr int AI_TAG_ATTACK = 2;
inline constexpr int AI_TAG_EXPOSED = 3;
inline constexpr int AI_TAG_FRONT = 4;
inline constexpr int AI_TAG_DIAGONAL_EXPOSED = 5;
inline constexpr int AI_TAG_DIAGONAL_FRONT = 6;
inline constexpr int AI_TAG_INTERIOR = 7;
// AI_TAG_STALE (8) comes with the board model.

// The class 0..7 of (x, y) for slot p, from the board as it is now.
int compute_ai_tag(int x, int y, int p);

// Classifies every square for the active slots behind the window
// "Tietokonepelin alustus"; sets computer_ready.
void init_computer_player();
// The classification alone, without the window.
void classify_all_squares();

// Recomputes every stale tag of the active slots.
void refresh_stale_ai_tags();
// Recomputes the tags of (x, y) and its eight neighbours for slots 1..4.
void refresh_ai_tags_around(int x, int y);

// After a conquest by p: when p is human, every cross still waiting adds 1
// to the learned value of each slot that sees its square as nonzero.
void learn_from_human_crosses(int p);
// Halves every learned value of the active slots (at a round change).
void decay_ai_values();
