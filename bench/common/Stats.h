/*
 * Measures elapsed time, reduces sample lists to single figures and prints them; an empty list
 * gives 0, so a category that saw no samples still reports.
 */
#pragma once

// Order statistics of timed samples, and the one-line result format scripts/bench collects:
//   RESULT <key> <value> <unit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values, not their average: 1, 2, 3, 4 gives 3.
inline double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    const std::size_t middle = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(middle), samples.end());
    return samples[middle];
}

inline double Maximum(const std::vector<double>& samples) {
    return samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end());
}

inline double Mean(const std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (double sample : samples) sum += sample;
    return sum / static_cast<double>(samples.size());
}

// Flushed at once, so a result already printed survives a later crash.
inline void Result(const char* key, double value, const char* unit) {
    std::printf("RESULT %s %.3f %s\n", key, value, unit);
    std::fflush(stdout);
}

}  // namespace benchsupport
