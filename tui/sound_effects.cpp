#include "tui/sound_effects.h"

#include "tui/clock.h"
#include "tui/speaker.h"
#include "tui/toolkit_settings.h"

namespace {

// Four sweeps up and down between 250 and 500 Hz, 1 ms a step.
void play_siren() {
    warning_bell();  // heard where the tones are not
    silence();
    for (int sweep = 0; sweep < 4; ++sweep) {
        for (int f = 250; f < 500; f += 4) {
            tone(f);
            delay_ms(1);
        }
        for (int f = 500; f > 250; f -= 4) {
            tone(f);
            delay_ms(1);
        }
    }
    silence();
}

void play_two_tone() {
    silence();
    tone(250);
    delay_ms(150);
    tone(100);
    delay_ms(500);
    silence();
}

}  // namespace

void play_effect(int kind) {
    if (toolkit_settings.sound_on == 0) return;
    if (kind == EFFECT_SIREN) play_siren();
    else if (kind == EFFECT_TWO_TONE) play_two_tone();
}
