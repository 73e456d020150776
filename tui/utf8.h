// UTF-8, one character at a time: the one decoder of the program, used at
// compile time for its texts and at run time for what the terminal sends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum Utf8Status {
    UTF8_CHARACTER,  // a whole, well-formed character
    UTF8_CUT,        // a sound start whose rest lies beyond the bytes given
    UTF8_INVALID     // a byte that cannot begin a character here
};

struct Utf8Step {
    Utf8Status status;
    char32_t character;  // the character; for the others the first byte
    std::size_t length;  // bytes taken: the character's, all that a cut one has, 1 for an invalid byte
};

// The character at the front of s[0..n). Overlong forms, surrogates and
// values beyond U+10FFFF are invalid, so every character has one form.
template <class Byte>
constexpr Utf8Step utf8_next(const Byte* s, std::size_t n) {
    if (n == 0) return {UTF8_CUT, 0, 0};
    unsigned char lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {UTF8_CHARACTER, lead, 1};
    std::size_t length;
    char32_t c;
    // The range of the second byte; later ones are always 80..BF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {UTF8_INVALID, lead, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= n) return {UTF8_CUT, lead, n};
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < low || b > high) return {UTF8_INVALID, lead, 1};
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (b & 0x3F);
    }
    return {UTF8_CHARACTER, c, length};
}

// Appends the UTF-8 form of a character.
inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

inline constexpr char32_t UTF8_REPLACEMENT = 0xFFFD;

// The characters of a text; what is not UTF-8 in it shows as U+FFFD.
inline std::u32string utf8_widen(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Step step = utf8_next(text.data() + i, text.size() - i);
        out += step.status == UTF8_CHARACTER ? step.character : UTF8_REPLACEMENT;
        i += step.length;
    }
    return out;
}
