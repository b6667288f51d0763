/*
 * Builds keys as fixed-width base-64 numbers, time digits in front and tail digits behind, so
 * comparing bytes compares the time first. Next keeps the last time and tail under mutex_ and
 * derives a greater pair from them; TimeOf reverses the time part and needs no state.
 */
#include "engine/cloud/detail/PushKeys.h"

#include <chrono>

namespace engine::cloud::detail {
namespace {

constexpr int kTailChars = PushKeys::kLength - PushKeys::kTimeChars;

std::int64_t SystemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

PushKeys::PushKeys(std::function<std::int64_t()> clockMs, std::uint64_t seed)
    : clockMs_(clockMs ? std::move(clockMs) : std::function<std::int64_t()>(SystemMs)),
      random_(seed != 0 ? seed : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}()) {}

std::string PushKeys::Next() {
    std::lock_guard lock(mutex_);
    std::int64_t now = clockMs_();
    // lastTime_ starts at -1, so a first clock reading of 0 or more draws a fresh tail.
    if (now > lastTime_) {
        lastTime_ = now;
        for (int& digit : lastTail_) digit = static_cast<int>(random_() % 64);
    } else {
        // Same millisecond, or the clock went back: count the tail up so the key still sorts after the
        // last one. A tail of all top digits carries into the time.
        int at = kTailChars - 1;
        while (at >= 0 && lastTail_[at] == 63) lastTail_[at--] = 0;
        // `at` is -1 when all tail digits were 63 and have wrapped to 0; the kept time then runs
        // ahead of the clock until the clock overtakes it.
        if (at >= 0) {
            ++lastTail_[at];
        } else {
            ++lastTime_;
        }
    }
    std::string key(kLength, '-');
    std::int64_t time = lastTime_;
    // The lowest digit goes last: time 65 is digit 1 twice, which gives "------00".
    for (int i = kTimeChars - 1; i >= 0; --i) {
        key[static_cast<std::size_t>(i)] = kAlphabet[time % 64];
        time /= 64;
    }
    for (int i = 0; i < kTailChars; ++i) key[static_cast<std::size_t>(kTimeChars + i)] = kAlphabet[lastTail_[i]];
    return key;
}

std::int64_t PushKeys::TimeOf(const std::string& key) {
    if (key.size() != static_cast<std::size_t>(kLength)) return -1;
    const std::string alphabet = kAlphabet;
    std::int64_t time = 0;
    for (int i = 0; i < kTimeChars; ++i) {
        const std::size_t digit = alphabet.find(key[static_cast<std::size_t>(i)]);
        if (digit == std::string::npos) return -1;
        time = time * 64 + static_cast<std::int64_t>(digit);
    }
    return time;
}

}  // namespace engine::cloud::detail
