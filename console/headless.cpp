/*
 * Stands in for keyboard, clock, screen and sound so that the program can run unattended. The
 * headless functions queue script items; the backend's h_ functions consume them as the program
 * asks for keys, and both work on the one global state. Virtual time moves only in waits, sleeps
 * and key reads that meet a pause, so a run takes no real waiting. start() replaces the whole
 * state, so the script, the handler and tone recording have to be set up after it.
 */
#include "console/headless.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "console/square_wave.h"
#include "console/wav_file.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/keyboard.h"

namespace {

struct ScriptItem {
    enum Kind { KEY_BYTE, PAUSE, PROBE } kind;
    int value;  // the byte, or the pause in ms
    std::function<void()> check;
    int64_t gate = -1;  // a pause: time it ends, once it is the head
};

struct HeadlessState {
    int64_t clock_ms = 0;
    std::deque<ScriptItem> script;
    std::vector<ToneEvent> tones;
    bool recording_tones = false;
    int64_t tones_heard = 0;
    int32_t time_of_day = 1000000000;
    void (*exhausted)() = nullptr;
    int warning_bells = 0;
    int timed_waits = 0;
};

HeadlessState state;

void default_exhausted() {
    std::fprintf(stderr, "headless: the key script ran out; the screen:\n%s",
                 headless::screen_text().c_str());
    // _Exit runs no exit handlers or destructors and need not flush streams, so the text is
    // flushed first.
    std::fflush(stderr);
    std::_Exit(1);
}

// Settles the head of the script: runs probes and ended pauses. True when a
// key byte is at the head.
bool key_at_head() {
    while (!state.script.empty()) {
        ScriptItem& head = state.script.front();
        if (head.kind == ScriptItem::KEY_BYTE) return true;
        if (head.kind == ScriptItem::PROBE) {
            // The check is moved out and its item popped before it runs: head dangles after the
            // pop, and a check that itself looks for a key must not meet the same probe again.
            auto check = std::move(head.check);
            state.script.pop_front();
            check();
            continue;
        }
        // The pause starts counting when it reaches the head, not when it was queued: pause(100)
        // first seen at clock 250 ends at 350. The gate is then kept, so later looks don't extend
        // it.
        if (head.gate < 0) head.gate = state.clock_ms + head.value;
        if (state.clock_ms < head.gate) return false;
        state.script.pop_front();
    }
    return false;
}

void exhausted() { (state.exhausted ? state.exhausted : default_exhausted)(); }

void h_start() {}
void h_stop() {}
// Nothing to send out: the readers below look straight into console_screen.
void h_present() {}
void h_mode_changed() {}
bool h_key_waiting() { return key_at_head(); }

// With a key ready no time passes and nothing is counted. With an empty script the full wait
// elapses, after the exhausted handler has run if only a key could end it.
void h_wait_input(int32_t ms, bool key_only) {
    if (key_at_head()) return;
    ++state.timed_waits;
    if (state.script.empty()) {
        if (key_only) exhausted();
        state.clock_ms += ms > 0 ? ms : 0;
        return;
    }
    // A pause is at the head: time runs until it ends or the wait does.
    int64_t until = state.clock_ms + (ms > 0 ? ms : 0);
    // key_at_head() returned false on a script that isn't empty, so a pause is in front and its
    // gate is set. At clock 100 a wait of 50 stops at 120 for a gate of 120, and at 150 for a gate
    // of 400.
    int64_t gate = state.script.front().gate;
    state.clock_ms = gate < until ? gate : until;
}

int h_next_key_byte() {
    while (!key_at_head()) {
        if (state.script.empty()) {
            exhausted();
            return 27;  // a handler that returns gets Esc, which ends most waits
        }
        // A blocking read has no time limit, so the clock jumps to the end of the pause; the next
        // round then pops it and runs the probes behind it.
        state.clock_ms = state.script.front().gate;
    }
    int byte = state.script.front().value;
    state.script.pop_front();
    return byte;
}

void h_sleep_ms(int32_t ms) { state.clock_ms += ms > 0 ? ms : 0; }
int64_t h_now_ms() { return state.clock_ms; }
int32_t h_time_of_day() { return state.time_of_day; }
// A long run sounds hundreds of thousands of tones: they are kept only for
// a caller that asked for them.
void hear_tone(int hz) {
    // Counted even when not kept, so tones_heard() works without recording.
    ++state.tones_heard;
    if (state.recording_tones) state.tones.push_back({state.clock_ms, hz});
}

void h_tone(int hz) { hear_tone(hz); }
void h_silence() { hear_tone(0); }

// Tones read without having been kept would look like silence.
void need_recorded_tones() {
    if (state.recording_tones) return;
    std::fputs("headless: the tones were read, but headless::record_tones() was not called to keep them\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}
void h_warning_bell() { ++state.warning_bells; }

void push_byte(int byte) { state.script.push_back({ScriptItem::KEY_BYTE, byte & 0xFF, {}}); }

}  // namespace

const ConsoleBackend HEADLESS_BACKEND = {
    .start = h_start,
    .stop = h_stop,
    .present = h_present,
    .mode_changed = h_mode_changed,
    .key_waiting = h_key_waiting,
    .next_key_byte = h_next_key_byte,
    .wait_input = h_wait_input,
    .sleep_ms = h_sleep_ms,
    .now_ms = h_now_ms,
    .time_of_day = h_time_of_day,
    .tone = h_tone,
    .silence = h_silence,
    .warning_bell = h_warning_bell,
    .keys_from = nullptr,  // one keyboard: every key counts
};

namespace headless {

void start() {
    state = HeadlessState{};
    use_backend(&HEADLESS_BACKEND);
}

// An extended key becomes two bytes, 0 and the scan code: ext(59) is 0x13B and is queued as 0, 59.
void key(int k) {
    if (k & 0x100) {
        push_byte(0);
        push_byte(k & 0xFF);
    } else {
        push_byte(k);
    }
}

void keys(std::initializer_list<int> list) {
    for (int k : list) key(k);
}

// The ending zero isn't queued, so the text can't begin an extended key by accident.
void type(const char* text) {
    for (const char* p = text; *p; ++p) push_byte(static_cast<unsigned char>(*p));
}

void pointer(int scan, int column, int row) {
    push_byte(0);
    push_byte(scan);
    push_byte(column);
    push_byte(row);
}

void click(int column, int row) { pointer(SCAN_CLICK, column, row); }

void pause(int32_t ms) { state.script.push_back({ScriptItem::PAUSE, ms, {}}); }

void probe(std::function<void()> check) {
    state.script.push_back({ScriptItem::PROBE, 0, std::move(check)});
}

// Pauses and probes count too: after the last key is taken this stays false until the program
// looks for a key again and they are settled.
bool script_empty() { return state.script.empty(); }
void on_exhausted(void (*handler)()) { state.exhausted = handler; }
int64_t now_ms() { return state.clock_ms; }
void record_tones() { state.recording_tones = true; }
int64_t tones_heard() { return state.tones_heard; }

// A reference to the live list: later tones, clear_tones() and start() change what the caller
// sees.
const std::vector<ToneEvent>& tones() {
    need_recorded_tones();
    return state.tones;
}
void clear_tones() { state.tones.clear(); }
// Given by reference so that a caller can set the time; start() puts the default back.
int32_t& fixed_time_of_day() { return state.time_of_day; }
int warning_bells() { return state.warning_bells; }
int timed_waits() { return state.timed_waits; }

std::vector<int16_t> tone_samples(int tail_ms) {
    need_recorded_tones();
    std::vector<int16_t> samples;
    // With the last tone at 500 ms and a tail of 100 the buffer covers 600 ms. Without tones it
    // covers the tail alone, and a negative tail counts as 0.
    int64_t end_ms = (state.tones.empty() ? 0 : state.tones.back().at_ms) + (tail_ms > 0 ? tail_ms : 0);
    samples.resize(static_cast<size_t>(end_ms * SOUND_RATE / 1000));
    SquareWave wave;
    size_t at = 0;
    // One round more than there are tones: each round renders up to a tone's sample and then
    // requests it, and the extra one renders the tail after the last.
    for (size_t i = 0; i <= state.tones.size(); ++i) {
        // Each request takes effect at its own sample, as on the card.
        size_t until = i < state.tones.size() ? static_cast<size_t>(state.tones[i].at_ms * SOUND_RATE / 1000)
                                              : samples.size();
        if (until > samples.size()) until = samples.size();
        // Tones that fall on the same sample have nothing to render between them; their requests
        // still go to the wave in order.
        if (until > at) {
            wave_render(wave, samples.data() + at, static_cast<int>(until - at));
            at = until;
        }
        if (i < state.tones.size()) wave_request(wave, state.tones[i].hz);
    }
    return samples;
}

bool write_tones_wav(const char* path, int tail_ms) { return write_wav_file(path, tone_samples(tail_ms), SOUND_RATE); }

std::string row_text(int y, int from, int to) {
    // The default 0, or a column past the edge, means the full width. Cells count from 1 but the
    // array from 0, so from and y must be at least 1.
    if (to <= 0 || to > screen_columns()) to = screen_columns();
    std::string out;
    for (int x = from; x <= to; ++x) cp437::append_utf8(out, cp437::UNICODE[console_screen[y - 1][x - 1].character]);
    return out;
}

std::string screen_text() {
    std::string out;
    for (int y = 1; y <= SCREEN_ROWS; ++y) out += row_text(y) + "\n";
    return out;
}

int char_at_cell(int x, int y) { return console_screen[y - 1][x - 1].character; }
int foreground_at(int x, int y) { return console_screen[y - 1][x - 1].attribute & 0x0F; }
// Attribute 0x1E gives foreground 14 and background 1; the mask leaves out the top bit, which
// isn't part of the background number.
int background_at(int x, int y) { return (console_screen[y - 1][x - 1].attribute >> 4) & 0x07; }

}  // namespace headless
