// All keyboard input: the key queue that the computer player and the
// player table fill, read_key, the timed key wait and the input field.
#pragma once

#include <cstdint>

struct KeyNode {
    uint8_t key;
    KeyNode* next;
};

// The queue's head; empty when null.
extern KeyNode* key_queue;

struct CharSet {
    uint16_t words[16];
};

extern CharSet file_name_chars;
extern CharSet digit_chars;
extern CharSet player_count_chars;

void build_char_sets();
bool char_in_set(const CharSet& set, int c);

// The run goes in front of everything queued and is read in its own order.
void push_keys(int count, const uint8_t* bytes);
int pop_key_byte();
bool key_queue_empty();
// code gets the key byte; the result is 0 for an ordinary key, the scan
// code for an extended one. A pointer event is read whole, its cell kept
// for last_pointer_cell.
int read_key(int& code);
// One keystroke straight from the keyboard, waiting for it; the queue is
// not read. The last byte: the character, or an extended key's scan code.
int read_keystroke();
// As read_key, but straight from the keyboard: the queue is not read.
int read_console_keystroke(int& code);

// The screen cell of the pointer event read last; column and row are 0
// when none was read or its cell lay off the screen.
struct PointerCell {
    int column;
    int row;
};
PointerCell last_pointer_cell();
bool pointer_cell_on_screen(PointerCell cell);
// True when the queue holds a byte or a keystroke is waiting.
bool input_pending();
// Discards the waiting keystrokes; while a computer player is to move an
// Esc is kept and the keys behind it stay (tui/escape_watch.h).
void flush_keyboard();
void clear_key_queue();
int escape_pressed();
int wait_key(float seconds, int interruptible);
void set_cursor_visible(int n);
int edit_field(int x, int y, char* text, int width, const CharSet& set);

// Back to the program-start state: queue empty, no pointer cell.
void reset_key_input();
