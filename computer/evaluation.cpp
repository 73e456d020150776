/*
 * Scores each square for the current player in one scan, keeps the best candidates of each kind in
 * evaluation, then picks one move. The lists must be reset before squares are offered, and
 * choose_move relies on a finished scan. The attack squares live in computer_draw_order, which the
 * guerrilla and defence choices overwrite; both tests write there only once they are sure to
 * return 1, so a refusal leaves the attack list whole for the next choice.
 */
#include "computer/evaluation.h"

#include <utility>

#include "board/board.h"
#include "computer/ai_tags.h"
#include "computer/square_score.h"
#include "computer/trace.h"
#include "tui/key_input.h"
#include "tui/toolkit_settings.h"

Evaluation evaluation;

namespace {

constexpr float NO_SCORE = -999.0f;

}  // namespace

void reset_evaluation_lists() {
    Evaluation& e = evaluation;
    for (float& s : e.attack_score) s = NO_SCORE;
    e.attack_count = 0;
    // Defence slots start at 0, not NO_SCORE, so only a positive score can enter them.
    for (ScoredSquare& d : e.defence) d = {0.0f, 0, 0};
    e.guerrilla = {NO_SCORE, 0, 0};
    for (int16_t& c : e.tag_counts) c = 0;
    e.choice = CHOICE_ATTACK;
    e.chosen_count = 0;
}

// The new score replaces the last slot and climbs, its square moving with it; unfilled slots hold
// -999, so the filled ones stay in front. Offering 7 to 9, 7, 7, 5, 4, 3 drops the 3 and gives 9,
// 7, 7, 7, 5, 4.
void offer_attack_square(int x, int y, float score) {
    Evaluation& e = evaluation;
    const int last = ATTACK_SQUARES - 1;
    if (!(score > e.attack_score[last])) return;
    if (e.attack_count < ATTACK_SQUARES) ++e.attack_count;
    e.attack_score[last] = score;
    computer_draw_order[last] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    // Strictly greater only: among equal scores the square met first stays ahead.
    for (int i = last; i > 0 && e.attack_score[i] > e.attack_score[i - 1]; --i) {
        std::swap(e.attack_score[i], e.attack_score[i - 1]);
        std::swap(computer_draw_order[i], computer_draw_order[i - 1]);
    }
}

void offer_defence_square(int x, int y, float score) {
    ScoredSquare* d = evaluation.defence;
    if (score > d[DEFENCE_SQUARES].score)
        d[DEFENCE_SQUARES] = {score, static_cast<int16_t>(x), static_cast<int16_t>(y)};
    // Slot 0 is unused. A refused score leaves the list sorted, and then this pass swaps nothing.
    for (int i = DEFENCE_SQUARES; i >= 2; --i)
        if (d[i].score > d[i - 1].score) std::swap(d[i], d[i - 1]);
}

void offer_guerrilla_target(int x, int y, float score) {
    if (score > evaluation.guerrilla.score && base_owner_at(x, y) == 0)
        evaluation.guerrilla = {score, static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Counts own squares with an enemy contact, also those that found no room among the three defence
// slots.
int threatened_count() {
    const int16_t* t = evaluation.tag_counts;
    return t[AI_TAG_EXPOSED] + t[AI_TAG_FRONT] + t[AI_TAG_DIAGONAL_EXPOSED] + t[AI_TAG_DIAGONAL_FRONT];
}

float attack_sum() {
    float sum = 0.0f;
    for (int i = 0; i < evaluation.attack_count; ++i) sum += evaluation.attack_score[i];
    return sum;
}

float defence_sum() {
    float sum = 0.0f;
    for (int i = 1; i <= DEFENCE_SQUARES; ++i)
        if (evaluation.defence[i].score > 0.0f) sum += evaluation.defence[i].score;
    return sum;
}

int prefer_guerrilla() {
    Evaluation& e = evaluation;
    if (game.tries_left != 6) return 0;
    const int16_t* t = e.tag_counts;
    float sum = attack_sum();
    // The guerrilla target wins by outscoring the whole attack list, or when nothing can be
    // attacked and no threatened square has worse than a diagonal front contact.
    bool target = e.guerrilla.score > sum ||
                  (t[AI_TAG_GUERRILLA] > 0 && t[AI_TAG_ATTACK] == 0 &&
                   t[AI_TAG_DIAGONAL_FRONT] == threatened_count());
    if (target) {
        computer_draw_order[0] = {e.guerrilla.x, e.guerrilla.y};
    } else {
        float best = e.attack_score[0];
        // With an empty attack list this square is a leftover, so attack_count is tested before it
        // is used. Otherwise the best score must exceed the rest together: 40, 15, 10 passes, as
        // 40 > 25.
        int bx = computer_draw_order[0].x, by = computer_draw_order[0].y;
        // The best square already stands first in the draw order.
        if (!(e.attack_count > 0 && best > sum - best && square_owner(bx, by) != game.current_player &&
              base_owner_at(bx, by) == 0))
            return 0;
    }
    e.chosen_count = 1;
    return 1;
}

int prefer_defence() {
    Evaluation& e = evaluation;
    if (game.tries_left != 6 || game.conquest_this_round != 1) return 0;
    int threatened = threatened_count();
    // With nothing to attack and at most three threatened squares, defence is chosen without
    // comparing sums.
    if (e.tag_counts[AI_TAG_ATTACK] > 0 || threatened > DEFENCE_SQUARES) {
        float attack = attack_sum(), defence = defence_sum();
        // Holds while attack is below 1.4 times defence: for defence 50, attack 69 gives 47.5 < 50
        // and defends, attack 70 gives 50 and does not.
        if (!(2.5f * (attack - defence) < defence)) return 0;
    }
    int count = threatened < DEFENCE_SQUARES ? threatened : DEFENCE_SQUARES;
    for (int i = 1; i <= count; ++i) computer_draw_order[i - 1] = {e.defence[i].x, e.defence[i].y};
    e.chosen_count = static_cast<int16_t>(count);
    return 1;
}

MoveChoice choose_move() {
    Evaluation& e = evaluation;
    const int16_t* t = e.tag_counts;
    // Interior squares may have entered the attack list, but they alone do not prevent a pass.
    if (t[AI_TAG_ATTACK] == 0 && threatened_count() == 0 && (t[AI_TAG_GUERRILLA] == 0 || game.tries_left < 6)) {
        e.attack_count = 0;
        e.chosen_count = 0;
        e.choice = CHOICE_PASS;
    } else if (prefer_guerrilla()) {
        e.choice = CHOICE_GUERRILLA;
    } else if (prefer_defence()) {
        e.choice = CHOICE_DEFENCE;
    } else {
        e.chosen_count = e.attack_count;
        e.choice = e.attack_count == ATTACK_SQUARES ? CHOICE_ATTACK : CHOICE_SHORT_ATTACK;
    }
    return e.choice;
}

int evaluate_and_choose(MoveChoice& choice, int& count) {
    Evaluation& e = evaluation;
    const int p = game.current_player;
    reset_evaluation_lists();
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
        // Esc is looked for once a row; leaving here keeps choice and count untouched and the
        // lists half filled.
        if (escape_pressed()) return 0;
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            int t = get_ai_tag(x, y, p);
            if (t > AI_TAG_INTERIOR) {
                // A tag left stale would be a fault elsewhere; judge the square as it is.
                t = compute_ai_tag(x, y, p);
                set_ai_tag(x, y, p, t);
            }
            ++e.tag_counts[t];
            float s = square_score(x, y, t);
            if (s == 0.0f) continue;
            if (t == AI_TAG_GUERRILLA) offer_guerrilla_target(x, y, s);
            if (t >= AI_TAG_EXPOSED && t <= AI_TAG_DIAGONAL_FRONT) offer_defence_square(x, y, s);
            // A threatened own square competes in both the defence and the attack list.
            if (t != AI_TAG_GUERRILLA) offer_attack_square(x, y, s);
        }
    }
    if (toolkit_settings.computer_trace) end_trace_pass();
    choice = choose_move();
    count = e.chosen_count;
    return 1;
}

void reset_evaluation() { evaluation = Evaluation{}; }
