// The trace view: the scores of one planning pass written over the board,
// one character per square, until a key is pressed.
#pragma once

// What the trace shows: 0 score, 1 tag weight, 2 rounded neighbour weight
// plus tag weight, 3 proximity, 4 learned bonus.
extern int trace_kind;

void trace_square(int x, int y, float score, int tag_weight, float neighbour_weight, int proximity,
                  int learned_bonus);
// Waits for a key: '0'..'4' chooses the kind and keeps the trace on, 't'
// or 'T' keeps it on, anything else switches it off; then the board is
// redrawn plainly.
void end_trace_pass();

// The character and colour shown for the value v.
int trace_char(int v);
int trace_colour(int v);

void reset_trace();
