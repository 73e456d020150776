#include "computer/square_score.h"

#include <cmath>

#include "board/board.h"
#include "computer/ai_tags.h"
#include "computer/trace.h"
#include "tui/toolkit_settings.h"

const int16_t AI_TAG_WEIGHTS[16] = {0, 12, 12, 15, 10, 8, 5, 0};

namespace {

// A base adds 50 - 25.2 ln d at truncated distance d, ln 0.01 standing in
// for ln 0; from d = 8 on the term is negative and adds nothing. Indexed by
// the squared distance, which is below 64 exactly when d is at most 7, so
// the scan needs neither a root nor a logarithm.
struct ProximityTerms {
    double by_squared_distance[64];
    ProximityTerms() {
        for (int s = 0; s < 64; ++s) {
            int d = static_cast<int>(std::sqrt(static_cast<double>(s)));
            double ln = d == 0 ? std::log(0.01) : std::log(static_cast<double>(d));
            by_squared_distance[s] = 50.0 - 25.2 * ln;
        }
    }
};

const ProximityTerms PROXIMITY;

// Main directions weigh 1/6, diagonals 1/12. The products are doubles; the
// running sum is kept in single precision, rounded after each addition, so
// that one exposed neighbour gives exactly 2.5.
float neighbour_weight_of(int x, int y, int p) {
    float sum = 0.0f;
    for (int d = 0; d < 8; ++d) {
        const Square& n = board[x + DIRECTIONS[d].dx][y + DIRECTIONS[d].dy];
        int tag = n.ai_cell[p] >> 12;  // the ring around the board reads 0
        double c = d < 4 ? 1.0 / 6.0 : 1.0 / 12.0;
        sum = static_cast<float>(sum + AI_TAG_WEIGHTS[tag] * c);
    }
    return sum;
}

int round_half_up(double v) { return static_cast<int>(v + 0.5); }

}  // namespace

double base_distance(int x, int y, int p) {
    int dx = player[p].base_x - x, dy = player[p].base_y - y;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

int base_proximity(int x, int y, int tag) {
    float sum = 0.0f;
    for (int i = 1; i <= game.player_count; ++i) {
        int dx = player[i].base_x - x, dy = player[i].base_y - y;
        int squared = dx * dx + dy * dy;
        if (squared >= 64) continue;
        sum = static_cast<float>(sum + PROXIMITY.by_squared_distance[squared]);
    }
    return tag == AI_TAG_INTERIOR ? round_half_up(sum * 0.5) : round_half_up(sum);
}

float square_score_parts(int x, int y, int tag, ScoreParts& parts) {
    parts = {0, 0.0f, 0, 0};
    if (square_owner(x, y) == 0 || tag == AI_TAG_NONE) return 0.0f;
    int p = game.current_player;
    parts.tag_weight = AI_TAG_WEIGHTS[tag & 15];
    parts.neighbour_weight = neighbour_weight_of(x, y, p);
    int gate = round_half_up(static_cast<double>(parts.tag_weight) + parts.neighbour_weight);
    if (gate != 0) {
        parts.proximity = base_proximity(x, y, tag);
        parts.learned_bonus = 2 * get_ai_value(x, y, p);
    }
    int score = round_half_up(parts.neighbour_weight) + parts.tag_weight + parts.proximity + parts.learned_bonus;
    return static_cast<float>(score);
}

float square_score(int x, int y, int tag) {
    ScoreParts parts;
    float score = square_score_parts(x, y, tag, parts);
    if (toolkit_settings.computer_trace && tag != AI_TAG_GUERRILLA && square_owner(x, y) != 0 && tag != AI_TAG_NONE)
        trace_square(x, y, score, parts.tag_weight, parts.neighbour_weight, parts.proximity,
                     parts.learned_bonus);
    return score;
}
