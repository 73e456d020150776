/*
 * Plays a room's game over one descriptor. Incoming bytes go through pump() into room.input, are
 * cut into frames, checked and queued as keys; a key is filtered by who may play only when the
 * game looks for one. Outgoing, each present sends changed slots and then the screen's difference
 * from the last one sent, while tones, bells and turns go out at once. attach_room() replaces the
 * whole state, so it must come before any other call, watch_room_slots() included.
 */
#include "console/room_backend.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>

#include "console/room_protocol.h"
#include "console/room_screen.h"
#include "tui/console.h"
#include "tui/keyboard.h"

namespace {

// One whole key of 1 to 4 bytes, with its sender's seat and host flag.
struct PendingKey {
    uint8_t sender;
    uint8_t size;
    uint8_t bytes[4];
};

struct RoomState {
    int fd = -1;
    int32_t fixed_time_of_day = -1;
    int64_t start_ns = 0;
    RoomScreen shown;
    // True at first, so the first present asks for a full screen.
    bool repaint = true;
    int keys_from = 0;
    std::deque<PendingKey> keys;
    // The key being read, byte by byte.
    PendingKey current{};
    // Above 0 while a key of several bytes is partly handed out.
    int current_at = 0;
    std::string input;
    RoomSlots (*read_slots)() = nullptr;
    int slots_sent = -1;  // count << 8 | humans, as last sent
};

RoomState room;

int64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The server is gone: the room has no one to play for.
[[noreturn]] void server_gone() { std::_Exit(0); }

void send_all(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from where it stopped; a
        // signal only repeats the call.
        ssize_t n = write(room.fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) server_gone();
        at += static_cast<size_t>(n);
    }
}

void send_message(const std::string& message) {
    // The message's first byte is its kind, which frame() takes separately, so the message must
    // not be empty.
    send_all(frame(static_cast<uint8_t>(message[0]), message.substr(1)));
}

// A key frame from the server; anything else from it is a fault of the
// server, and the room ends rather than guess.
void take_frame(const uint8_t* f, size_t length) {
    const uint8_t* body = f + FRAME_HEADER;
    size_t size = length - FRAME_HEADER;
    // The body is kind, sender and 1 to 4 key bytes, hence 3 to 6: an Esc takes 3, a pointer event
    // 6.
    if (size < 3 || size > 6 || body[0] != MSG_KEY || !key_is_well_formed(body + 2, size - 2)) server_gone();
    PendingKey key{body[1], static_cast<uint8_t>(size - 2), {}};
    for (size_t i = 0; i < key.size; ++i) key.bytes[i] = body[2 + i];
    room.keys.push_back(key);
}

void take_input() {
    size_t at = 0;
    for (;;) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(room.input.data()) + at;
        size_t length = frame_length(p, room.input.size() - at);
        if (length == SIZE_MAX) server_gone();
        // An unfinished frame stays in room.input until more bytes arrive; the finished ones are
        // erased together after the loop.
        if (length == 0) break;
        take_frame(p, length);
        at += length;
    }
    room.input.erase(0, at);
}

// Waits up to ms (-1: for ever) for bytes from the server and takes them.
// False when the time ran out first.
bool pump(int ms) {
    pollfd p{room.fd, POLLIN, 0};
    int n = poll(&p, 1, ms);
    // A signal counts as true though nothing was read: the callers loop, and look at the queue or
    // the time again.
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    char buffer[4096];
    ssize_t got = read(room.fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // A read of 0 means that the other end has closed.
    if (got <= 0) server_gone();
    room.input.append(buffer, static_cast<size_t>(got));
    take_input();
    return true;
}

// Drops the keys of those not heard now; true when one that is heard waits.
bool heard_key_ready() {
    // A key already begun is finished even if the turn has changed since; otherwise the game would
    // get half an extended key.
    if (room.current_at > 0) return true;
    while (!room.keys.empty()) {
        const PendingKey& key = room.keys.front();
        if (room_key_heard(room.keys_from, key.sender, key.bytes, key.size)) return true;
        // A key not heard now is gone for good and doesn't wait for its sender's turn.
        room.keys.pop_front();
    }
    return false;
}

void capture(RoomScreen& screen) {
    screen.columns = static_cast<uint8_t>(screen_columns());
    for (int y = 0; y < SCREEN_ROWS; ++y)
        for (int x = 0; x < MAX_SCREEN_COLUMNS; ++x) screen.cells[y][x] = console_screen[y][x];
    int cx = hardware_cursor_x(), cy = hardware_cursor_y();
    screen.cursor_shown = hardware_cursor_visible() && cx >= 1 && cx <= screen.columns && cy >= 1 && cy <= SCREEN_ROWS;
    // A hidden or outside cursor is put at 1, 1, so that its movements don't make two screens
    // differ.
    screen.cursor_x = static_cast<uint8_t>(screen.cursor_shown ? cx : 1);
    screen.cursor_y = static_cast<uint8_t>(screen.cursor_shown ? cy : 1);
}

void r_start() {}
void r_stop() {}

void send_slots() {
    if (!room.read_slots) return;
    RoomSlots slots = room.read_slots();
    // Three slots with humans in 1 and 3 give 3 << 8 | 5 = 773. No real value is -1, so the first
    // reading is sent.
    int now = slots.count << 8 | slots.humans;
    if (now == room.slots_sent) return;
    room.slots_sent = now;
    send_all(frame(MSG_SLOTS, std::string{static_cast<char>(slots.count), static_cast<char>(slots.humans)}));
}

void r_present() {
    send_slots();
    RoomScreen now;
    capture(now);
    std::string message = screen_message(room.shown, now, room.repaint);
    room.repaint = false;
    if (message.empty()) return;
    // The next difference is taken against this screen, so it is kept only when a message goes
    // out.
    room.shown = now;
    send_message(message);
}

void r_mode_changed() { room.repaint = true; }

bool r_key_waiting() {
    // Takes everything that has arrived, without blocking, before the queue is judged.
    while (pump(0)) {}
    return heard_key_ready();
}

int r_next_key_byte() {
    while (!heard_key_ready()) pump(-1);
    if (room.current_at == 0) {
        room.current = room.keys.front();
        room.keys.pop_front();
    }
    int byte = room.current.bytes[room.current_at++];
    // Back to 0 after the last byte, so the next call takes a new key from the queue.
    if (room.current_at == room.current.size) room.current_at = 0;
    return byte;
}

int64_t r_now_ms() { return (monotonic_ns() - room.start_ns) / 1'000'000; }

// Sleeps ms while taking what the server sends, so the socketpair never
// fills; ends early on a heard key unless sleeping is all that was asked.
void wait_for(int32_t ms, bool until_key) {
    int64_t end = r_now_ms() + (ms > 0 ? ms : 0);
    for (;;) {
        if (until_key && heard_key_ready()) return;
        // Worked out anew each round, as pump() returns early on any traffic, heard or not.
        int64_t left = end - r_now_ms();
        if (left <= 0) return;
        pump(static_cast<int>(left));
    }
}

void r_wait_input(int32_t ms, bool) { wait_for(ms, true); }
// Keys that arrive during a sleep are queued for the next read.
void r_sleep_ms(int32_t ms) { wait_for(ms, false); }

int32_t r_time_of_day() {
    if (room.fixed_time_of_day >= 0) return room.fixed_time_of_day;
    return static_cast<int32_t>(std::time(nullptr));
}

void send_tone(int hz) {
    std::string payload;
    // Stamped with the room's clock at the call, so the spacing of tones doesn't depend on when
    // the message arrives.
    put_i64(payload, r_now_ms());
    put_u16(payload, static_cast<uint16_t>(hz));
    send_all(frame(MSG_TONE, payload));
}

void r_tone(int hz) { send_tone(hz); }
void r_silence() { send_tone(0); }
void r_warning_bell() { send_all(frame(MSG_BELL, "")); }

void r_keys_from(int player) {
    room.keys_from = player;
    send_all(frame(MSG_KEYS_FROM, std::string(1, static_cast<char>(player))));
}

}  // namespace

const ConsoleBackend ROOM_BACKEND = {
    .start = r_start,
    .stop = r_stop,
    .present = r_present,
    .mode_changed = r_mode_changed,
    .key_waiting = r_key_waiting,
    .next_key_byte = r_next_key_byte,
    .wait_input = r_wait_input,
    .sleep_ms = r_sleep_ms,
    .now_ms = r_now_ms,
    .time_of_day = r_time_of_day,
    .tone = r_tone,
    .silence = r_silence,
    .warning_bell = r_warning_bell,
    .keys_from = r_keys_from,
};

void attach_room(int fd, int32_t fixed_time_of_day) {
    room = RoomState{};
    room.fd = fd;
    room.fixed_time_of_day = fixed_time_of_day;
    room.start_ns = monotonic_ns();
    blank_room_screen(room.shown);
}

void watch_room_slots(RoomSlots (*read)()) {
    room.read_slots = read;
    // Makes the next present send the slots even if they are the same as before.
    room.slots_sent = -1;
}

bool room_key_heard(int keys_from, uint8_t sender, const uint8_t* key, int size) {
    bool host = (sender & KEY_FROM_HOST) != 0;
    int seat = sender & 0x07;
    if (keys_from == 0) return host;
    if (seat == keys_from) return true;
    // A size of 1 shows that it's the plain Esc key: with keys_from 2, a host in seat 1 gets Esc
    // through but no other key.
    return host && size == 1 && key[0] == KEY_ESC;
}
