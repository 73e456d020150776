#include "console/browser.h"

#include <emscripten.h>
#include <sys/stat.h>

#include "console/paced_clock.h"
#include "console/sound_card.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/glyph_shapes.h"
#include "tui/keyboard.h"
#include "tui/pc_keys.h"
#include "tui/text_palette.h"

// The page's side, in web/host.js.
extern "C" {
void keppu_host_start(int latency_ms);
void keppu_host_stop();
void keppu_host_present(const ScreenCell* cells, int row_stride, int columns, int cursor_x, int cursor_y,
                        int cursor_visible, int repaint);
int keppu_host_key_count();
int keppu_host_take_key();
// Resolves when a key comes or after ms (never, for a negative ms). input:
// the program waits for input, not only for time to pass.
void keppu_host_wait(double ms, int input);
double keppu_host_now_ms();
int keppu_host_time_of_day();
void keppu_host_tone(int hz, double at_ms);
void keppu_host_warning_bell();
}

// The text mode's facts for the page, which draws the screen and reads the
// keys itself: it asks for them at start instead of keeping copies.
extern "C" {

// The Unicode character of a CP437 code.
EMSCRIPTEN_KEEPALIVE int keppu_unicode(int code) { return static_cast<int>(cp437::UNICODE[code & 0xFF]); }

// A colour of the text palette as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE int keppu_palette_rgb(int colour) {
    const TextColour& c = TEXT_PALETTE[colour & 15];
    return c.red << 16 | c.green << 8 | c.blue;
}

// The keys of tui/pc_keys.h: their number, a key's name (a NUL-ended text
// in the program's memory) and its code alone (0), with Shift (1), Ctrl (2)
// or Alt (3).
EMSCRIPTEN_KEEPALIVE int keppu_pc_key_count() { return PC_KEY_COUNT; }
EMSCRIPTEN_KEEPALIVE const char* keppu_pc_key_name(int i) {
    return i >= 0 && i < PC_KEY_COUNT ? PC_KEYS[i].name : "";
}
EMSCRIPTEN_KEEPALIVE int keppu_pc_key_code(int i, int modifier) {
    if (i < 0 || i >= PC_KEY_COUNT) return 0;
    const PcKey& key = PC_KEYS[i];
    return pc_key_code(key, modifier == 1, modifier == 2, modifier == 3);
}
EMSCRIPTEN_KEEPALIVE int keppu_extended_key() { return EXTENDED_KEY; }

// The scan codes of a click (0), the wheel up (1) and down (2).
EMSCRIPTEN_KEEPALIVE int keppu_pointer_scan(int kind) {
    return kind == 0 ? SCAN_CLICK : kind == 1 ? SCAN_WHEEL_UP : SCAN_WHEEL_DOWN;
}

// The dots of a block glyph's row r (0..7), -1 for a code that is none.
EMSCRIPTEN_KEEPALIVE int keppu_block_glyph_row(int code, int r) {
    for (const BlockGlyph& g : BLOCK_GLYPHS)
        if (g.code == code) return g.rows[r & 7];
    return -1;
}

// A frame glyph's arms, up, down, left and right, two bits each from the
// top (0 none, 1 single, 2 double); -1 for a code that is none.
EMSCRIPTEN_KEEPALIVE int keppu_frame_arms(int code) {
    if (!is_frame_glyph(code)) return -1;
    FrameArms a = frame_arms(code);
    return a.up << 6 | a.down << 4 | a.left << 2 | a.right;
}
}

namespace {

// A program that computes for longer than this without waiting (the
// computer players of a test run) still lets the page take keys and paint.
constexpr double BUSY_YIELD_MS = 50;

struct BrowserState {
    PacedClock clock;
    double last_yield_ms = 0;
    bool repaint = true;
};

BrowserState browser;

void yield_for(double ms, bool input) {
    keppu_host_wait(ms, input ? 1 : 0);
    browser.last_yield_ms = keppu_host_now_ms();
}

// A wait for input: what is slept after it counts from its end.
void wait_for_input(double ms) {
    yield_for(ms, true);
    paced_resume(browser.clock, browser.last_yield_ms);
}

void b_start() {
    browser = BrowserState{};
    // Emscripten's C library starts with a umask of 0777, under which a map
    // is saved that nobody may read back.
    umask(022);
    keppu_host_start(SOUND_LATENCY_MS);
}

void b_stop() { keppu_host_stop(); }

void b_present() {
    keppu_host_present(&console_screen[0][0], MAX_SCREEN_COLUMNS, screen_columns(), hardware_cursor_x(),
                       hardware_cursor_y(), hardware_cursor_visible() ? 1 : 0, browser.repaint ? 1 : 0);
    browser.repaint = false;
}

void b_mode_changed() { browser.repaint = true; }

bool b_key_waiting() {
    if (keppu_host_key_count() > 0) return true;
    if (keppu_host_now_ms() - browser.last_yield_ms >= BUSY_YIELD_MS) {
        b_present();
        yield_for(0, false);
    }
    return keppu_host_key_count() > 0;
}

int b_next_key_byte() {
    while (keppu_host_key_count() == 0) {
        b_present();
        wait_for_input(-1);
    }
    return keppu_host_take_key();
}

void b_wait_input(int32_t ms, bool key_only) {
    if (keppu_host_key_count() > 0) return;
    double now = keppu_host_now_ms();
    // The program's time may run ahead of real time by the sleeps not yet
    // yielded; the wait ends by the program's time.
    double until = paced_now(browser.clock, now) + (ms > 0 ? ms : 0);
    wait_for_input(key_only && ms <= 0 ? -1 : until - now);
}

void b_sleep_ms(int32_t ms) {
    double ahead = paced_sleep(browser.clock, keppu_host_now_ms(), ms);
    if (ahead > 0) yield_for(ahead, false);
}

int64_t b_now_ms() { return static_cast<int64_t>(paced_now(browser.clock, keppu_host_now_ms())); }
int32_t b_time_of_day() { return keppu_host_time_of_day(); }
void b_tone(int hz) { keppu_host_tone(hz > 0 ? hz : 0, paced_now(browser.clock, keppu_host_now_ms())); }
void b_silence() { keppu_host_tone(0, paced_now(browser.clock, keppu_host_now_ms())); }
void b_warning_bell() { keppu_host_warning_bell(); }

}  // namespace

const ConsoleBackend BROWSER_BACKEND = {
    .start = b_start,
    .stop = b_stop,
    .present = b_present,
    .mode_changed = b_mode_changed,
    .key_waiting = b_key_waiting,
    .next_key_byte = b_next_key_byte,
    .wait_input = b_wait_input,
    .sleep_ms = b_sleep_ms,
    .now_ms = b_now_ms,
    .time_of_day = b_time_of_day,
    .tone = b_tone,
    .silence = b_silence,
    .warning_bell = b_warning_bell,
    .keys_from = nullptr,  // one keyboard: every key counts
};
