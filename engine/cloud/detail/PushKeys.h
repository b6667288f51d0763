#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>

namespace engine::cloud::detail {

/// Makes the keys of pushed children: 20 characters, 8 of the time in milliseconds then 12 random, in an
/// alphabet whose byte order is its digit order, so keys sort by the time they were made. Within one
/// process every key is greater than the one before, also within one millisecond (the random tail of
/// the last key is counted up by one) and when the clock steps back (the last time is kept).
/// Thread-safe.
class PushKeys {
public:
    static constexpr int kLength = 20;
    static constexpr int kTimeChars = 8;
    /// The 64 digits, in ascending byte order.
    static constexpr char kAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

    /// `clockMs`: milliseconds since 1970-01-01 UTC (the system clock when empty); `seed` 0 seeds from
    /// the system's random source.
    explicit PushKeys(std::function<std::int64_t()> clockMs = {}, std::uint64_t seed = 0);

    std::string Next();
    /// The time a key was made, read back from its first 8 characters; -1 for a text that is not a key.
    static std::int64_t TimeOf(const std::string& key);

private:
    std::mutex mutex_;
    std::function<std::int64_t()> clockMs_;
    std::mt19937_64 random_;
    std::int64_t lastTime_ = -1;
    int lastTail_[kLength - kTimeChars] = {};
};

}  // namespace engine::cloud::detail
