// The headless console: a virtual clock, keys from a script, a fixed seed
// and time of day, the screen read back cell by cell, the tones recorded
// when asked for.
// Tests and benchmarks run the whole program through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tui/backend.h"

extern const ConsoleBackend HEADLESS_BACKEND;

// A key of a script: an ordinary key is its code 0..255, an extended key
// is ext(scan code).
constexpr int ext(int scan) { return 0x100 | scan; }

struct ToneEvent {
    int64_t at_ms;  // virtual time of the call
    int hz;         // 0 for silence
};

namespace headless {

// Installs the headless backend with clock 0, an empty script and no tones,
// not recording them.
void start();

void keys(std::initializer_list<int> keys);
void key(int key);
void type(const char* cp437_text);  // ordinary keys, one per byte
// A pointer event (SCAN_CLICK, SCAN_WHEEL_UP, SCAN_WHEEL_DOWN) at a screen
// cell, its four bytes as a backend gives them.
void pointer(int scan, int column, int row);
void click(int column, int row);
// The next key becomes available only ms after the previous one was taken.
void pause(int32_t ms);
// Runs when the program reaches this point of the script, that is when it
// next looks for a key: the moment to read the screen.
void probe(std::function<void()> check);
bool script_empty();

// Called when the program waits for a key that the script does not hold.
// By default the run is a failed test: the screen is printed, the process
// ends with status 1.
void on_exhausted(void (*handler)());

int64_t now_ms();
// Keeps every tone and silence from now on, for a test that checks them or
// a WAV render; without it they are only counted. Reading the tones (or
// their samples) without having asked ends the run with status 1.
void record_tones();
// Tones and silences asked for since start, kept or not.
int64_t tones_heard();
const std::vector<ToneEvent>& tones();
void clear_tones();
// The tones so far as the sound card would play them, with the same square
// wave: SOUND_RATE samples a second from virtual time 0 until tail_ms after
// the last tone or silence.
std::vector<int16_t> tone_samples(int tail_ms = 100);
bool write_tones_wav(const char* path, int tail_ms = 100);
// How many waits for input let time pass: on a terminal each is a wakeup.
int timed_waits();
// How many warning sounds asked for the bell.
int warning_bells();
int32_t& fixed_time_of_day();

// The screen: one row as UTF-8 (columns 1..to), a cell's parts.
std::string row_text(int y, int from = 1, int to = 0);
std::string screen_text();  // every row, one per line
int char_at_cell(int x, int y);
int foreground_at(int x, int y);
int background_at(int x, int y);

}  // namespace headless
