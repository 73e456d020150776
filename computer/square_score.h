// The score of a square for the current player: its own class, the classes
// around it, the nearness of the bases and what human players taught.
#pragma once

#include <cstdint>

// Weight of each class 0..7; entries past 7 (a stale tag) weigh nothing.
extern const int16_t AI_TAG_WEIGHTS[16];

// The four parts of one score, as the trace view shows them.
struct ScoreParts {
    int tag_weight;
    float neighbour_weight;
    int proximity;
    int learned_bonus;
};

double base_distance(int x, int y, int p);
int base_proximity(int x, int y, int tag);
// tag is the square's own class for the current player.
float square_score(int x, int y, int tag);
// The same, also giving its parts; never hands anything to the trace view.
float square_score_parts(int x, int y, int tag, ScoreParts& parts);
