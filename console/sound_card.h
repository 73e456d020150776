// The speaker's tones played through the sound card (ALSA's default
// device), by a thread of their own so that the game never waits for the
// card. Each tone and silence is stamped with the game's time (when the
// game asks for it, or the time its clock gives) and played at that time
// plus SOUND_LATENCY_MS, so the lengths of the tones are the game's own. Without a device everything here is silent and harmless.
#pragma once

#include <cstdint>

inline constexpr int SOUND_LATENCY_MS = 20;

// Takes tones from now on, to be played once the thread has started.
void sound_card_prepare();
// Opens the device in the sound thread; returns at once.
void sound_card_start();
// Stops the sound at once and closes the device.
void sound_card_stop();
void sound_card_tone(int hz);  // 0: silence
// A tone stamped at_ns on CLOCK_MONOTONIC, at most a little in the past:
// less than SOUND_LATENCY_MS, or it begins late.
void sound_card_tone_at(int hz, int64_t at_ns);
// False once the device could not be opened (and before it is tried).
bool sound_card_available();
// True when the opening has been tried (with or without success).
bool sound_card_decided();

// For the measurements: the time from the call that began a sound to the
// thread's first write of it to the card, and the samples' rate.
int64_t sound_card_last_start_delay_us();
int sound_card_rate();
