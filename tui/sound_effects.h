// The two sound effects, both off when sound_on is 0.
#pragma once

inline constexpr int EFFECT_SIREN = 1;
inline constexpr int EFFECT_TWO_TONE = 2;

void play_effect(int kind);
