// One planning pass: every square scored for the current player, the best
// candidates of each kind of move kept, one move chosen.
#pragma once

#include <cstdint>

// The move, carried as the scan code of the key that carries it out.
enum MoveChoice : uint8_t {
    CHOICE_ATTACK = 0x3B,        // F1 with six squares
    CHOICE_SHORT_ATTACK = 0x3C,  // F1, F1: fewer squares, the second F1 confirms
    CHOICE_GUERRILLA = 0x3D,     // F3 with one square
    CHOICE_DEFENCE = 0x3E,       // F4 with one to three own squares
    CHOICE_PASS = 0x54,          // Shift-F1
};

inline constexpr int ATTACK_SQUARES = 6;
inline constexpr int DEFENCE_SQUARES = 3;

struct ScoredSquare {
    float score;
    int16_t x, y;
};

// The lists of one scan. The attack list's squares are computer_draw_order
// itself; only its scores live here.
struct Evaluation {
    float attack_score[ATTACK_SQUARES];  // descending
    int16_t attack_count;                // 0..6
    ScoredSquare defence[DEFENCE_SQUARES + 1];  // [1..3], descending
    ScoredSquare guerrilla;
    int16_t tag_counts[8];
    MoveChoice choice;
    int16_t chosen_count;  // squares of the choice in computer_draw_order
};

extern Evaluation evaluation;

// Scores -999 for attack and guerrilla, 0 for defence; counts 0; attack.
void reset_evaluation_lists();
void offer_attack_square(int x, int y, float score);
void offer_defence_square(int x, int y, float score);
void offer_guerrilla_target(int x, int y, float score);

int threatened_count();
float attack_sum();
float defence_sum();

// Each writes its squares into computer_draw_order and says 1 when it holds.
int prefer_guerrilla();
int prefer_defence();
// Chooses from the lists; sets evaluation.choice and chosen_count.
MoveChoice choose_move();

// The whole pass for current_player. 0 when Esc was pressed during the
// scan (nothing chosen), else 1 with the choice and its number of squares.
int evaluate_and_choose(MoveChoice& choice, int& count);

void reset_evaluation();
