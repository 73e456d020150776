/*
 * Saves samples as a mono 16-bit PCM file behind a fixed 44-byte header, and loads such files back
 * by walking their chunks. The byte helpers store and fetch numbers lowest byte first, whatever
 * the machine's own order. Reading takes the whole file into memory, then needs a format chunk
 * before the data chunk.
 */
#include "console/wav_file.h"

#include <cstdio>
#include <cstring>

namespace {

void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
uint32_t get32(const unsigned char* p) {
    // The top byte is widened to unsigned first, since shifting 0x80 or more by 24 would not fit
    // an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool write_wav_file(const char* path, const std::vector<int16_t>& samples, int rate) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    // This size leaves out the first eight bytes: three samples give 36 + 6 = 42.
    put32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 1);  // mono
    put32(h + 24, static_cast<uint32_t>(rate));
    put32(h + 28, static_cast<uint32_t>(rate * 2));
    put16(h + 32, 2);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
    bool ok = std::fwrite(h, 1, sizeof h, f) == sizeof h;
    for (int16_t s : samples) {
        unsigned char b[2];
        put16(b, static_cast<uint16_t>(s));
        ok = ok && std::fwrite(b, 1, 2, f) == 2;
    }
    // Closing comes first in the condition so that it happens even after a failed write; it also
    // flushes, so its failure counts.
    return std::fclose(f) == 0 && ok;
}

bool read_wav_file(const char* path, std::vector<int16_t>& samples, int& rate) {
    samples.clear();
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = get32(bytes.data() + at + 4);
        const unsigned char* body = bytes.data() + at + 8;
        size_t available = bytes.size() - (at + 8);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && available >= 16) {
            if (get16(body) != 1) return false;
            channels = get16(body + 2);
            rate = static_cast<int>(get32(body + 4));
            bits = get16(body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // Channels are still 0 if no format chunk came earlier, so such data is refused.
            if (channels < 1 || bits != 16) return false;
            // A writer that never came to close the file leaves the size unset.
            size_t length = size == 0 || size > available ? available : size;
            // Stepping by whole frames keeps the first channel: stereo data of 10 bytes gives the
            // samples at 0 and 4, and the last two bytes are dropped.
            size_t frame = static_cast<size_t>(channels) * 2;
            for (size_t i = 0; i + frame <= length; i += frame)
                samples.push_back(static_cast<int16_t>(get16(body + i)));
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}
