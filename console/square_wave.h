// The speaker's sound: a square wave whose frequency changes only at the
// edge of a half period, so that a change makes no click. The sound card
// and the headless recording both make their samples here.
#pragma once

#include <cstdint>

inline constexpr int SOUND_RATE = 48000;      // samples per second, asked of the card
inline constexpr int SOUND_AMPLITUDE = 6000;  // of 32767: a moderate volume

struct SquareWave {
    int rate = SOUND_RATE;
    int hz = 0;            // sounding now; 0 silent
    int next_hz = -1;      // asked for, taken at the next edge; -1 nothing asked
    double to_edge = 0;    // samples left in the current half period
    int level = 1;         // +1 or -1
};

// A tone of hz (0: silence) from the next edge on; from silence at once.
void wave_request(SquareWave& wave, int hz);
void wave_render(SquareWave& wave, int16_t* samples, int count);
// Nothing sounds and nothing is asked for.
bool wave_silent(const SquareWave& wave);
