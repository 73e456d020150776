// Esc while a computer player is to move. In a game of computer players
// Esc is the user's only way out, so an Esc typed then must not be lost to
// the keyboard flushes of the turn: it is kept and answered with the
// question "Paluu valikoihin ? (k/e)" at the next wait of the turn, or at
// the next step of the game loop. Other keys typed then are dropped.
#pragma once

#include <cstdint>

// The game loop turns the watch on while a computer player is to move
// (including the turn change after it) and off for a human player.
void watch_escape(bool on);
bool escape_watched();

// A keystroke that a flush or a wait took from the keyboard: an Esc is
// kept while the watch is on. True when it was kept.
bool keep_escape(int byte);
// True when an Esc is kept and not yet answered.
bool escape_kept();

// Reads what the keyboard holds, dropping other keys, up to an Esc (the
// keys behind it are left for the question), and asks the question when
// an Esc is kept. Does nothing while the watch is off. True when it asked.
bool answer_escape();

// The user chose to leave: the rest of the turn runs without waiting, and
// the game loop leaves at its next step.
bool leaving_game();

// A delay of the turn: asks within a few milliseconds of an Esc; no delay
// after a "k".
void watched_delay(int32_t ms);

// Back to the program-start state: no watch, nothing kept.
void reset_escape_watch();
