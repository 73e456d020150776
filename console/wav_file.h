// 16-bit mono PCM WAV files: what the headless console records, and what
// ALSA's file plugin writes.
#pragma once

#include <cstdint>
#include <vector>

bool write_wav_file(const char* path, const std::vector<int16_t>& samples, int rate);
// Reads 16-bit PCM (the first channel of several); false when it is none.
bool read_wav_file(const char* path, std::vector<int16_t>& samples, int& rate);
