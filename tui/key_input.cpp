#include "tui/key_input.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tui/backend.h"
#include "tui/clock.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/escape_watch.h"
#include "tui/helpers.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/sound_effects.h"
#include "tui/toolkit_settings.h"
#include "tui/translation.h"

KeyNode* key_queue = nullptr;

namespace {

PointerCell pointer_cell{};

// A long sleep for waits that only a key ends; the backend wakes on a key.
constexpr int32_t KEY_WAIT_SLICE_MS = 60000;
// Timed waits sleep in slices no longer than this.
constexpr int32_t TIMED_WAIT_SLICE_MS = 1000;

void add_char(CharSet& set, int c) {
    c &= 0xFF;
    set.words[c / 16] = static_cast<uint16_t>(set.words[c / 16] | (1u << (c % 16)));
}

void add_range(CharSet& set, int first, int last) {
    for (int c = first; c <= last; ++c) add_char(set, c);
}

CharSet make_file_name_chars() {
    CharSet set{};
    add_range(set, 'A', 'Z');
    add_range(set, 'a', 'z');
    add_range(set, '0', '9');
    add_range(set, 35, 41);  // # $ % & ' ( )
    add_char(set, 45);       // -
    add_char(set, 64);       // @
    add_char(set, 95);       // _
    return set;
}

CharSet make_digit_chars() {
    CharSet set{};
    add_range(set, '0', '9');
    add_char(set, ' ');
    return set;
}

CharSet make_player_count_chars() {
    CharSet set{};
    add_range(set, '2', '4');
    return set;
}

// Sleeps while neither the queue nor the keyboard has anything. A caller
// that then finds the queue empty reads the keyboard, which sleeps on until
// a key comes (nothing else fills the queue meanwhile).
void wait_for_input() {
    if (!key_queue && !key_available()) wait_for_key_or(KEY_WAIT_SLICE_MS, true);
}

// First millisecond of the backend's clock at which the tick counter
// (18.2 Hz, as tick_count counts) shows `tick`.
int64_t first_ms_of_tick(int32_t tick) { return (static_cast<int64_t>(tick) * 10000 + 181) / 182; }

// The bytes after a pointer event's scan code, from where the scan code
// came; a missing byte reads as 0, never as a wait.
int console_byte_if_waiting() { return key_available() ? read_console_key() : 0; }

// Nodes given back are kept for the next pushes: the computer player
// queues a few bytes at every step, and a malloc and a free for each byte
// cost more than the rest of the queue. Only so many are kept.
KeyNode* spare_nodes = nullptr;
int spare_count = 0;
constexpr int SPARE_NODES_MAX = 256;

KeyNode* take_node() {
    KeyNode* node = spare_nodes;
    if (!node) return static_cast<KeyNode*>(allocate_memory(sizeof(KeyNode)));
    spare_nodes = node->next;
    --spare_count;
    return node;
}

void give_back_node(KeyNode* node) {
    if (spare_count >= SPARE_NODES_MAX) {
        std::free(node);
        return;
    }
    node->next = spare_nodes;
    spare_nodes = node;
    ++spare_count;
}

void free_spare_nodes() {
    while (KeyNode* node = spare_nodes) {
        spare_nodes = node->next;
        std::free(node);
    }
    spare_count = 0;
}

void keep_pointer_cell(int column, int row) {
    PointerCell cell{column, row};
    pointer_cell = pointer_cell_on_screen(cell) ? cell : PointerCell{};
}

// The rest of an extended key after its scan code: a pointer event's cell
// is taken with it, so that its bytes never read as keys of their own.
int finish_extended(int scan, int (*more)()) {
    if (is_pointer_scan(scan)) {
        int column = more();
        int row = more();
        keep_pointer_cell(column, row);
    }
    return scan;
}

// One keystroke from the keyboard that has begun; scan_byte reads an
// extended key's scan code.
int take_console_keystroke(int& code, int (*scan_byte)()) {
    int byte = read_console_key();
    if (byte != 0) {
        code = byte;
        return 0;
    }
    code = finish_extended(scan_byte(), console_byte_if_waiting);
    return code;
}

}  // namespace

CharSet file_name_chars = make_file_name_chars();
CharSet digit_chars = make_digit_chars();
CharSet player_count_chars = make_player_count_chars();

void build_char_sets() {
    file_name_chars = make_file_name_chars();
    digit_chars = make_digit_chars();
    player_count_chars = make_player_count_chars();
}

bool char_in_set(const CharSet& set, int c) {
    c &= 0xFF;
    return (set.words[c / 16] >> (c % 16)) & 1u;
}

void push_keys(int count, const uint8_t* bytes) {
    if (count <= 0 || !bytes) return;
    // The whole run is allocated before any of it is queued: a run cut short
    // could leave half an extended key that reads as a different key.
    KeyNode* run = nullptr;
    for (int i = count - 1; i >= 0; --i) {
        KeyNode* node = take_node();
        if (!node) {
            while (run) {
                KeyNode* next = run->next;
                give_back_node(run);
                run = next;
            }
            show_error(tr("Puskuriin laitto - malloc ei onnistu"_cp));
            return;
        }
        node->key = bytes[i];
        node->next = run;
        run = node;
    }
    KeyNode* last = run;
    while (last->next) last = last->next;
    last->next = key_queue;
    key_queue = run;
}

int pop_key_byte() {
    KeyNode* head = key_queue;
    if (!head) return 0;
    key_queue = head->next;
    int byte = head->key;
    give_back_node(head);
    return byte;
}

bool key_queue_empty() { return key_queue == nullptr; }

int read_key(int& code) {
    wait_for_input();
    if (key_queue) {
        int byte = pop_key_byte();
        if (byte != 0) {
            code = byte;
            return 0;
        }
        // Runs never end with 0, so the scan code is queued behind it.
        code = finish_extended(pop_key_byte(), pop_key_byte);
        return code;
    }
    return read_console_keystroke(code);
}

int read_console_keystroke(int& code) { return take_console_keystroke(code, read_console_key); }

int read_keystroke() {
    if (!key_available()) wait_for_key_or(KEY_WAIT_SLICE_MS, true);
    int code = 0;
    read_console_keystroke(code);
    return code;
}

PointerCell last_pointer_cell() { return pointer_cell; }

bool pointer_cell_on_screen(PointerCell cell) {
    return cell.column >= 1 && cell.column <= 40 && cell.row >= 1 && cell.row <= 25;
}

bool input_pending() { return key_queue != nullptr || key_available(); }

void flush_keyboard() {
    // A kept Esc ends the flush: what was typed after it answers the
    // question that the Esc asks.
    while (!escape_kept() && key_available()) {
        int code = 0;
        if (take_console_keystroke(code, console_byte_if_waiting) == 0) keep_escape(code);
    }
}

void clear_key_queue() {
    while (key_queue) pop_key_byte();
}

int escape_pressed() {
    if (!key_available()) return 0;
    int code = 0;
    if (read_console_keystroke(code) != 0) return 0;
    return code == KEY_ESC ? 1 : 0;
}

int wait_key(float seconds, int interruptible) {
    int32_t start = tick_count();
    int32_t end = static_cast<int32_t>(start + std::fabs(static_cast<double>(seconds)) * TICKS_PER_SECOND);
    if (seconds < 0) play_effect(EFFECT_SIREN);
    flush_keyboard();
    if (seconds == 0) return read_keystroke();
    int64_t deadline = first_ms_of_tick(end);
    // A message nobody reads needs no time on the screen.
    while (!toolkit_settings.unwatched && tick_count() < end) {
        if (escape_kept()) answer_escape();
        if (leaving_game()) return 0;
        if (interruptible && key_available()) break;
        int64_t left = deadline - console_backend->now_ms();
        int32_t slice = static_cast<int32_t>(left < 1 ? 1 : left > TIMED_WAIT_SLICE_MS ? TIMED_WAIT_SLICE_MS : left);
        // A key waiting must not end a wait that is not interruptible,
        // so such a wait sleeps without looking at the keyboard.
        if (interruptible) wait_for_key_or(slice, false);
        else delay_ms(slice);
    }
    if (!key_available()) return 0;
    int code = 0;
    if (read_console_keystroke(code) != 0) return code;
    if (keep_escape(code)) answer_escape();
    return code;
}

void set_cursor_visible(int n) {
    if (n == 0) set_cursor_shape(cursor_shape() | CURSOR_OFF_BIT);
    else if (n == 1) set_cursor_shape(cursor_shape() & ~CURSOR_OFF_BIT);
}

namespace {

void print_line(int x, int y, const char* line, int width) {
    move_cursor(x, y);
    for (int i = 0; i < width; ++i) put_char(static_cast<unsigned char>(line[i]));
}

}  // namespace

int edit_field(int x, int y, char* text, int width, const CharSet& set) {
    if (width < 1) width = 1;
    if (width > 40) width = 40;
    char line[41];
    int given = static_cast<int>(strnlen(text, width));

    move_cursor(x, y);
    for (int i = 0; i < given; ++i) put_char(static_cast<unsigned char>(text[i]));
    move_cursor(x, y);
    set_cursor_visible(1);
    std::memset(line, ' ', sizeof line);
    std::memcpy(line, text, given);

    int p = 0;
    bool insert = false;
    for (;;) {
        int code = 0;
        int scan = read_key(code);
        bool redraw = false;
        if (scan == 0) {
            if (code == KEY_BACKSPACE) {
                if (p > 0) {
                    --p;
                    std::memmove(line + p, line + p + 1, width - p - 1);
                    line[width - 1] = ' ';
                    redraw = true;
                }
            } else if (code == KEY_ENTER) {
                int length = width;
                while (length > 0 && line[length - 1] == ' ') --length;
                std::memcpy(text, line, length);
                text[length] = 0;
                set_cursor_visible(0);
                return 1;
            } else if (code == KEY_ESC) {
                set_cursor_visible(0);
                return 0;
            } else if (char_in_set(set, code)) {
                if (insert) std::memmove(line + p + 1, line + p, width - p - 1);
                line[p] = static_cast<char>(code);
                if (p < width - 1) ++p;
                redraw = true;
            } else {
                flush_keyboard();
            }
        } else {
            switch (scan) {
            case SCAN_HOME: p = 0; break;
            case SCAN_LEFT: if (p > 0) --p; break;
            case SCAN_RIGHT: if (p < width - 1) ++p; break;
            case SCAN_END: {
                int end = width;
                while (end > 0 && line[end - 1] == ' ') --end;
                p = end >= width ? width - 1 : end;
                break;
            }
            case SCAN_INS: insert = !insert; break;
            case SCAN_DEL:
                std::memmove(line + p, line + p + 1, width - p - 1);
                line[width - 1] = ' ';
                redraw = true;
                break;
            case SCAN_CTRL_END:
                std::memset(line + p, ' ', width - p);
                redraw = true;
                break;
            default: flush_keyboard(); break;
            }
        }
        if (redraw) print_line(x, y, line, width);
        move_cursor(x + p, y);
    }
}

void reset_key_input() {
    clear_key_queue();
    free_spare_nodes();
    pointer_cell = PointerCell{};
    build_char_sets();
}
