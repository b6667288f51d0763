#include "online/KelvaneUserStats.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

namespace cloud = engine::cloud;

namespace {
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();
}  // namespace

engine::Task<cloud::Value> KelvaneUserStats::IncrementLoginCountAsync(const cloud::DatabaseReference& userRoot) {
    return userRoot.Child("loginCount").RunTransaction(&KelvaneUserStats::Increment);
}

engine::Task<cloud::Value> KelvaneUserStats::XButtonClickCountAsync(const cloud::DatabaseReference& userRoot) {
    return userRoot.Child("XButtonClickCount").RunTransaction(&KelvaneUserStats::Increment);
}

cloud::TransactionResult KelvaneUserStats::Increment(const std::optional<cloud::Value>& current) {
    // The database hands an absent node as none; a null value means the same.
    if (!current || current->is_null()) return cloud::TransactionResult::Success(std::int64_t{1});
    const cloud::Value& value = *current;
    std::int64_t count = 0;
    if (value.is_number_unsigned()) {
        const std::uint64_t stored = value.get<std::uint64_t>();
        if (stored >= static_cast<std::uint64_t>(kMaxCount)) return cloud::TransactionResult::Abort();
        count = static_cast<std::int64_t>(stored);
    } else if (value.is_number_integer()) {
        count = value.get<std::int64_t>();
        if (count == kMaxCount) return cloud::TransactionResult::Abort();
    } else if (value.is_number_float()) {
        const double rounded = std::nearbyint(value.get<double>());
        // 2^63 is the first double beyond the 64-bit range; the largest double below it has a successor.
        if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) {
            return cloud::TransactionResult::Abort();
        }
        count = static_cast<std::int64_t>(rounded);
    } else {
        return cloud::TransactionResult::Abort();
    }
    return cloud::TransactionResult::Success(count + 1);
}

}  // namespace game
