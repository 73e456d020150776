/*
 * Fills tokens from getrandom, writes them as lowercase hex and reads them back, two digits to a
 * byte with the high half first. No state is kept between calls.
 */
#include "server/room_token.h"

#include <sys/random.h>

#include <cerrno>

bool random_token(Token& token) {
    size_t at = 0;
    while (at < token.size()) {
        ssize_t n = getrandom(token.data() + at, token.size() - at, 0);
        // A signal can interrupt the call before it gives a byte; the loop asks again for the same
        // rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

std::string token_hex(const Token& token) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : token) {
        out.push_back(DIGITS[b >> 4]);
        out.push_back(DIGITS[b & 15]);
    }
    return out;
}

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool token_from_hex(const std::string& text, Token& token) {
    if (text.size() != token.size() * 2) return false;
    for (size_t i = 0; i < token.size(); ++i) {
        int high = hex_value(text[2 * i]), low = hex_value(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // "a7" gives 10 << 4 | 7, which is 167. When a later digit is bad, the bytes before it
        // have already been overwritten.
        token[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

bool tokens_equal(const Token& a, const Token& b) {
    uint8_t difference = 0;
    for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}
