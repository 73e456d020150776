/*
 * Builds and checks the messages between a room and the server: a 16-bit length, a kind byte, then
 * the payload, with numbers lowest byte first.
 */
#include "console/room_protocol.h"

#include <cstdint>

namespace {

constexpr uint8_t SCAN_POINTER_FIRST = 240;
constexpr uint8_t SCAN_POINTER_LAST = 242;

}  // namespace

bool key_is_well_formed(const uint8_t* bytes, size_t size) {
    // A single byte can't be 0, as 0 opens the longer forms: 0 and a scan code below 240, or 0, a
    // pointer code, column and row.
    if (size == 1) return bytes[0] != 0;
    if (size == 0 || bytes[0] != 0) return false;
    if (size == 2) return bytes[1] != 0 && bytes[1] < SCAN_POINTER_FIRST;
    if (size != 4) return false;
    return bytes[1] >= SCAN_POINTER_FIRST && bytes[1] <= SCAN_POINTER_LAST && bytes[2] >= 1 && bytes[2] <= 80 &&
           bytes[3] >= 1 && bytes[3] <= 25;
}

bool slots_are_well_formed(uint8_t count, uint8_t humans) {
    // No human bit may lie beyond the slots: count 3 with humans 8 leaves 1 after the shift and is
    // refused.
    return count <= MAX_SEATS && (humans >> count) == 0;
}

void put_u16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void put_i64(std::string& out, int64_t value) {
    uint64_t bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

uint16_t get_u16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

int64_t get_i64(const uint8_t* bytes) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
    return static_cast<int64_t>(bits);
}

std::string frame(uint8_t kind, const std::string& payload) {
    std::string out;
    // The length counts the kind byte too: a payload of 2 is sent as length 3.
    put_u16(out, static_cast<uint16_t>(payload.size() + 1));
    out.push_back(static_cast<char>(kind));
    out += payload;
    return out;
}

size_t frame_length(const uint8_t* buffer, size_t size) {
    if (size < FRAME_HEADER) return 0;
    size_t length = get_u16(buffer);
    if (length == 0 || length > MAX_MESSAGE) return SIZE_MAX;
    // 0 means that more bytes are needed, SIZE_MAX that no more bytes could make it valid.
    return size >= FRAME_HEADER + length ? FRAME_HEADER + length : 0;
}
