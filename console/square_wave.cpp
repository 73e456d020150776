#include "console/square_wave.h"

namespace {

double half_period(const SquareWave& w, int hz) { return static_cast<double>(w.rate) / (2.0 * hz); }

}  // namespace

void wave_request(SquareWave& wave, int hz) {
    if (hz < 0) hz = 0;
    // A tone too high for the rate would have no half period to speak of.
    if (hz > wave.rate / 4) hz = wave.rate / 4;
    wave.next_hz = hz;
}

bool wave_silent(const SquareWave& wave) { return wave.hz == 0 && wave.next_hz <= 0; }

void wave_render(SquareWave& wave, int16_t* samples, int count) {
    for (int i = 0; i < count; ++i) {
        if (wave.hz == 0) {
            if (wave.next_hz > 0) {
                wave.hz = wave.next_hz;
                wave.level = 1;
                wave.to_edge = half_period(wave, wave.hz);
            }
            wave.next_hz = -1;
            if (wave.hz == 0) {
                samples[i] = 0;
                continue;
            }
        }
        samples[i] = static_cast<int16_t>(wave.level * SOUND_AMPLITUDE);
        wave.to_edge -= 1.0;
        if (wave.to_edge <= 0) {
            // An edge: the level flips, and here the frequency may change.
            wave.level = -wave.level;
            if (wave.next_hz >= 0) {
                wave.hz = wave.next_hz;
                wave.next_hz = -1;
            }
            if (wave.hz > 0) wave.to_edge += half_period(wave, wave.hz);
        }
    }
}
