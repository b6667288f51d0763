#pragma once

#include "engine/cloud/Backend.h"
#include "engine/cloud/DatabaseReference.h"
#include "engine/cloud/Task.h"
#include "engine/cloud/TransactionResult.h"

#include <optional>
#include <string>

namespace game {

/// The user's counters under `users/<uid>`, each counted up by a database transaction, so presses and
/// starts on several devices of one user all count.
class KelvaneUserStats {
public:
    KelvaneUserStats() = delete;

    /// Counts a start in `userRoot`/"loginCount". Completes with the new count, or faults.
    static engine::Task<engine::cloud::Value> IncrementLoginCountAsync(
        const engine::cloud::DatabaseReference& userRoot);
    /// Counts a link-button press in `userRoot`/"XButtonClickCount". Completes with the new count, or faults.
    static engine::Task<engine::cloud::Value> XButtonClickCountAsync(const engine::cloud::DatabaseReference& userRoot);

    /// The counters' update function: 1 for an absent node, otherwise the stored count plus 1, written as a
    /// 64-bit integer; a count at the 64-bit limit stays there. A count that went through a floating-point
    /// number (4.0, or 3.9999999 after a rounding) is taken as the nearest integer, a half going to the
    /// even one. A value that is no count (no number, a negative or non-finite one, one beyond the 64-bit
    /// limit) is repaired: the count starts again at 1, so a damaged counter counts again from the next
    /// start instead of failing every one. The Async calls name such a node and what it held in one
    /// error line. Uses only its argument: the database may call it more than once, on its worker thread.
    static engine::cloud::TransactionResult Increment(const std::optional<engine::cloud::Value>& current);
    /// Why `current` is no count that Increment counts on from (as a phrase after "which"), empty when it
    /// is one or none.
    static std::string CountFault(const std::optional<engine::cloud::Value>& current);
};

}  // namespace game
