/*
 * Counts events in a user's node through database transactions. The two public counters differ
 * only in the child they name; both run the function from CountingAt, which reports an unusable
 * stored value through CountFault and then lets Increment work out the new one. StoredCount
 * decides for both what passes as a count, so the message and the restart agree.
 */
#include "online/KelvaneUserStats.h"

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace game {

namespace cloud = engine::cloud;

namespace {
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kFirstCount = 1;

// The stored count, or nothing when `value` is none (see CountFault).
std::optional<std::int64_t> StoredCount(const cloud::Value& value) {
    // Unsigned values are tested first because they also pass as integers, and one above kMaxCount
    // would not survive being read as a signed number.
    if (value.is_number_unsigned()) {
        const std::uint64_t stored = value.get<std::uint64_t>();
        if (stored > static_cast<std::uint64_t>(kMaxCount)) return std::nullopt;
        return static_cast<std::int64_t>(stored);
    }
    if (value.is_number_integer()) {
        const std::int64_t stored = value.get<std::int64_t>();
        if (stored < 0) return std::nullopt;
        return stored;
    }
    if (value.is_number_float()) {
        // Rounds to the nearest whole number, so a stored 3.4 counts as 3. The range is checked
        // after rounding and before the cast, which is undefined for values that do not fit.
        const double rounded = std::nearbyint(value.get<double>());
        // 2^63 is the first double beyond the 64-bit range; the largest double below it is a count.
        if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < 0.0) return std::nullopt;
        return static_cast<std::int64_t>(rounded);
    }
    return std::nullopt;
}

// Counts with `update`, and says once per call when it starts a count again over what was there.
cloud::TransactionFunction CountingAt(const cloud::DatabaseReference& counter) {
    // Copies of the returned function share this flag through the pointer, so a transaction that
    // runs the function repeatedly still logs once.
    auto told = std::make_shared<std::atomic<bool>>(false);
    return [told, where = engine::Printable(counter.PathText())](const std::optional<cloud::Value>& current) {
        const std::string fault = KelvaneUserStats::CountFault(current);
        // An absent node has no fault, so `current` holds a value whenever the message is built.
        // The exchange returns the old flag, which is false only the first time.
        if (!fault.empty() && !told->exchange(true)) {
            engine::Log::Error("[Kelvane] " + where + " held " + engine::JsonReader::Shown(*current) + ", which " +
                               fault + "; the count starts again at " + std::to_string(kFirstCount));
        }
        return KelvaneUserStats::Increment(current);
    };
}
}  // namespace

engine::Task<cloud::Value> KelvaneUserStats::IncrementLoginCountAsync(const cloud::DatabaseReference& userRoot) {
    const cloud::DatabaseReference counter = userRoot.Child("loginCount");
    return counter.RunTransaction(CountingAt(counter));
}

engine::Task<cloud::Value> KelvaneUserStats::XButtonClickCountAsync(const cloud::DatabaseReference& userRoot) {
    const cloud::DatabaseReference counter = userRoot.Child("XButtonClickCount");
    return counter.RunTransaction(CountingAt(counter));
}

// An empty result means nothing is wrong, which includes an absent or null node. A stored text
// gives "is a JSON string, not a count"; -3 gives the range message.
std::string KelvaneUserStats::CountFault(const std::optional<cloud::Value>& current) {
    if (!current || current->is_null() || StoredCount(*current)) return {};
    if (!current->is_number()) return std::string("is a JSON ") + current->type_name() + ", not a count";
    return "is not a count from 0 to " + std::to_string(kMaxCount);
}

cloud::TransactionResult KelvaneUserStats::Increment(const std::optional<cloud::Value>& current) {
    // The database hands an absent node as none; a null value means the same.
    if (!current || current->is_null()) return cloud::TransactionResult::Success(kFirstCount);
    const std::optional<std::int64_t> count = StoredCount(*current);
    // An unusable value is overwritten with the first count instead of failing the transaction.
    if (!count) return cloud::TransactionResult::Success(kFirstCount);
    // The limit is compared before adding, as one more would overflow; a full counter stays put,
    // and 4 becomes 5.
    return cloud::TransactionResult::Success(*count == kMaxCount ? kMaxCount : *count + 1);
}

}  // namespace game
