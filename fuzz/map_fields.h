// The fields a map file holds, read from its bytes on their own, apart from
// the game's reader, and the bytes a save of those fields must give: what
// the map target compares the game's reading and writing with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace map_fields {

struct Record {
    std::string name;  // as the game holds it: blanks for stored no-break blanks, none at the end
    long numbers[6];   // type, dark and light colour, square count, base column and row
    long allied[4];
};

struct Fields {
    long header[5];  // player count, player to move, round, tries, round starter
    Record records[4];
    uint8_t grid[420];  // as stored, before the replacements are undone
};

inline std::vector<std::string> tokens_of(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A decimal with an optional sign and at most nine digits.
inline bool number_of(const std::string& token, long& out) {
    size_t i = token[0] == '-' || token[0] == '+' ? 1 : 0;
    if (i == token.size() || token.size() - i > 9) return false;
    long v = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        v = v * 10 + (token[i] - '0');
    }
    out = token[0] == '-' ? -v : v;
    return true;
}

// The fields of a file the game accepted; false when they cannot be read
// as a map, which for an accepted file is a fault of one reader or the other.
inline bool read_fields(const uint8_t* data, size_t size, Fields& f) {
    std::string text;
    for (size_t i = 0; i < size && data[i] != 26; ++i)
        if (data[i] != 13) text += static_cast<char>(data[i]);
    size_t end1 = text.find('\n');
    if (end1 == std::string::npos) return false;
    std::vector<std::string> header = tokens_of(text.substr(0, end1));
    if (header.size() < 5) return false;
    for (int k = 0; k < 5; ++k)
        if (!number_of(header[k], f.header[k])) return false;
    size_t end2 = text.find('\n', end1 + 1);
    if (end2 == std::string::npos || text.size() - (end2 + 1) < 420) return false;
    std::vector<std::string> t = tokens_of(text.substr(end1 + 1, end2 - end1 - 1));
    size_t at = 0;
    long n = f.header[0];
    if (n < 0 || n > 4) return false;
    auto next = [&](std::string& out) {
        if (at == t.size()) return false;
        out = t[at++];
        return true;
    };
    for (long i = 0; i < n; ++i) {
        Record& r = f.records[i];
        std::string open, first;
        if (!next(open) || open != "\"" || !next(first)) return false;
        // An empty name leaves the two marks side by side.
        bool empty = first == "\"" && !(at < t.size() && t[at] == "\"");
        r.name.clear();
        if (!empty) {
            std::string close;
            if (!next(close) || close != "\"") return false;
            for (char c : first) r.name += c == '\xff' ? ' ' : c;
            while (!r.name.empty() && r.name.back() == ' ') r.name.pop_back();
        }
        for (long& v : r.numbers) {
            std::string token;
            if (!next(token) || !number_of(token, v)) return false;
        }
        for (long j = 0; j < n; ++j) {
            std::string token;
            if (!next(token) || !number_of(token, r.allied[j])) return false;
        }
    }
    for (int k = 0; k < 420; ++k) f.grid[k] = static_cast<uint8_t>(text[end2 + 1 + k]);
    return true;
}

// The packed pair of a stored grid byte.
inline int packed_of(uint8_t stored) { return stored == 8 ? 0 : stored == 128 ? 26 : stored == 136 ? 32 : stored; }

// The bytes a save of these fields writes.
inline std::string file_of(const Fields& f) {
    std::string out;
    char number[16];
    auto put = [&](long v) {
        std::snprintf(number, sizeof number, "%ld ", v);
        out += number;
    };
    for (long v : f.header) put(v);
    out += '\n';
    for (long i = 0; i < f.header[0]; ++i) {
        const Record& r = f.records[i];
        out += "\" ";
        // Blanks inside a name are stored as no-break blanks, so that the
        // name stays one token.
        for (char c : r.name) out += c == ' ' ? '\xff' : c;
        out += " \" ";
        for (long v : r.numbers) put(v);
        for (long j = 0; j < f.header[0]; ++j) put(r.allied[j]);
    }
    out += '\n';
    // The stored form again: the replacements are undone and redone.
    for (uint8_t b : f.grid) {
        int packed = packed_of(b);
        out += static_cast<char>(packed == 0 ? 8 : packed == 26 ? 128 : packed == 32 ? 136 : packed);
    }
    out += '\n';
    std::string text;
    for (char c : out) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

}  // namespace map_fields
