// The messages of a room: between a room's game process and the server
// (over a socketpair, each framed by its length) and between the server and
// its participants (one WebSocket binary message each). A message is its
// kind byte and a payload; every reader checks a message whole before it
// acts on any of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The game's side, room to server; the server passes the first three on to
// every participant as they are.
inline constexpr uint8_t MSG_SCREEN = 0x10;     // room_screen.h
inline constexpr uint8_t MSG_TONE = 0x11;       // i64 ms of the room's clock, u16 hz (0: silence)
inline constexpr uint8_t MSG_BELL = 0x12;       // a warning where no tone is heard
inline constexpr uint8_t MSG_KEYS_FROM = 0x13;  // u8 player slot 1..4, or 0: the host
// The player table, when it changed: u8 slot count 0..4, u8 human slots
// (bit s-1 for slot s, none beyond the count).
inline constexpr uint8_t MSG_SLOTS = 0x14;

// Server to room: one key from a participant. u8 who (KEY_FROM_*), then
// the key's 1, 2 or 4 bytes.
inline constexpr uint8_t MSG_KEY = 0x01;
inline constexpr uint8_t KEY_FROM_HOST = 0x80;  // or'ed with the seat 0..4

// Participant to server.
inline constexpr uint8_t MSG_JOIN = 0x20;    // 16 bytes link token, then 0 or 16 bytes seat secret
inline constexpr uint8_t MSG_CREATE = 0x21;  // the start map's bytes (may be empty)
// MSG_KEY from a participant: the key's bytes alone.
inline constexpr uint8_t MSG_SIT = 0x22;      // u8 seat 0..4 (0: stand up)
inline constexpr uint8_t MSG_SEAT = 0x23;     // host only: u8 participant, u8 seat
inline constexpr uint8_t MSG_LIST_MAPS = 0x24;
inline constexpr uint8_t MSG_GET_MAP = 0x25;  // the map's file name

// Server to participant.
inline constexpr uint8_t MSG_WELCOME = 0x30;  // 16 bytes token, u8 your id, 16 bytes your seat secret
// u8 keys from, u8 slot count, u8 human slots (as MSG_SLOTS), then per
// participant: u8 id, u8 seat, u8 flags.
inline constexpr uint8_t MSG_SEATS = 0x31;
inline constexpr uint8_t MSG_MAPS = 0x32;     // file names, each ended by '\n'
inline constexpr uint8_t MSG_MAP = 0x33;      // u8 name length, name, the file's bytes
inline constexpr uint8_t MSG_ENDED = 0x34;    // u8 ROOM_END_*

inline constexpr uint8_t SEAT_HOST = 0x01;     // flags of MSG_SEATS
inline constexpr uint8_t SEAT_PRESENT = 0x02;  // connected now (else away, seat kept)

inline constexpr uint8_t ROOM_END_GAME = 1;   // the game was left (Lopetus)
inline constexpr uint8_t ROOM_END_FAULT = 2;  // the room's process failed or hung

// The WebSocket close code of a connection whose seat was taken by a rejoin
// with its secret: the client is not to come back by itself, or two would
// take the seat from each other in turn.
inline constexpr uint16_t ROOM_CLOSE_REPLACED = 4001;
inline constexpr uint16_t ROOM_CLOSE_NORMAL = 1000;  // WebSocket's own

inline constexpr int TOKEN_BYTES = 16;  // 128 random bits
inline constexpr int MAX_SEATS = 4;
// Enough for a full 80-column screen and for a map file; nothing longer is
// read from anyone.
inline constexpr size_t MAX_MESSAGE = 8192;
inline constexpr size_t FRAME_HEADER = 2;  // u16 length, little-endian, on the socketpair

// A key as it reaches the game: an ordinary key (one byte, not 0), an
// extended key (0, scan code below 240) or a pointer event (0, 240..242,
// column 1..80, row 1..25).
bool key_is_well_formed(const uint8_t* bytes, size_t size);

// A slot count and human slots that make a player table.
bool slots_are_well_formed(uint8_t count, uint8_t humans);

// A frame for the socketpair: the length, the kind, the payload.
std::string frame(uint8_t kind, const std::string& payload);
// The length of the frame that begins buffer, once its header is there:
// 0 while too little has come, SIZE_MAX for a frame no reader accepts.
size_t frame_length(const uint8_t* buffer, size_t size);

void put_u16(std::string& out, uint16_t value);
void put_i64(std::string& out, int64_t value);
uint16_t get_u16(const uint8_t* bytes);
int64_t get_i64(const uint8_t* bytes);
