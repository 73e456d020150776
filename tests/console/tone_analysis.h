// Listening to recorded square waves by their zero crossings.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace tone_analysis {

// One run of samples of one sign: half a period of a square wave.
struct HalfPeriod {
    double start_ms, length_ms;
};

inline std::vector<HalfPeriod> half_periods(const std::vector<int16_t>& s, int rate) {
    std::vector<HalfPeriod> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == 0) {
            ++i;
            continue;
        }
        size_t j = i;
        bool positive = s[i] > 0;
        while (j < s.size() && s[j] != 0 && (s[j] > 0) == positive) ++j;
        out.push_back({1000.0 * static_cast<double>(i) / rate, 1000.0 * static_cast<double>(j - i) / rate});
        i = j;
    }
    return out;
}

// Stretches of one steady frequency: half periods of (nearly) one length
// that follow each other without a gap.
struct Segment {
    double hz, start_ms, length_ms;
};

inline std::vector<Segment> steady_tones(const std::vector<int16_t>& s, int rate) {
    std::vector<Segment> out;
    std::vector<HalfPeriod> h = half_periods(s, rate);
    double one_sample = 1000.0 / rate;
    for (size_t i = 0; i < h.size();) {
        size_t j = i + 1;
        double total = h[i].length_ms;
        while (j < h.size() && std::fabs(h[j].start_ms - (h[j - 1].start_ms + h[j - 1].length_ms)) < one_sample / 2 &&
               std::fabs(h[j].length_ms - total / static_cast<double>(j - i)) <= 1.01 * one_sample) {
            total += h[j].length_ms;
            ++j;
        }
        out.push_back({1000.0 * static_cast<double>(j - i) / (2.0 * total), h[i].start_ms, total});
        i = j;
    }
    return out;
}

// Frequency by zero crossings in windows of window_ms, from from_ms on.
inline std::vector<double> frequency_by_window(const std::vector<int16_t>& s, int rate, double from_ms,
                                               double to_ms, double window_ms) {
    std::vector<double> out;
    std::vector<HalfPeriod> h = half_periods(s, rate);
    for (double t = from_ms; t + window_ms <= to_ms; t += window_ms) {
        // Whole half periods that start in the window give its frequency.
        double covered = 0;
        int count = 0;
        for (const HalfPeriod& p : h)
            if (p.start_ms >= t && p.start_ms < t + window_ms) {
                covered += p.length_ms;
                ++count;
            }
        out.push_back(count > 0 ? 1000.0 * count / (2.0 * covered) : 0.0);
    }
    return out;
}

// Time of the first and just after the last sample that is not silent; -1 when all is.
inline double first_sound_ms(const std::vector<int16_t>& s, int rate) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0) return 1000.0 * static_cast<double>(i) / rate;
    return -1;
}

inline double end_of_sound_ms(const std::vector<int16_t>& s, int rate) {
    for (size_t i = s.size(); i > 0; --i)
        if (s[i - 1] != 0) return 1000.0 * static_cast<double>(i) / rate;
    return -1;
}

}  // namespace tone_analysis
