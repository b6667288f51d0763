#pragma once

#include "engine/cloud/DatabaseReference.h"
#include "engine/cloud/Task.h"

#include <string>

namespace game {

/// The log of a won play, as it is stored: `{"ts":"...","difficulty":"...","score":N,"distance":N}`,
/// compact, members in this order.
struct ClearRecord {
    /// UTC time of the record, "yyyy-MM-dd HH:mm:ss" with the culture's time separator.
    std::string ts;
    /// "Normal" or "Easy".
    std::string difficulty;
    int score = 0;
    /// Metres left, truncated toward zero.
    int distance = 0;

    std::string ToJson() const;
};

/// The log of a lost play, as it is stored: `{"ts":"...","difficulty":"..."}`, compact, in this order.
struct FailRecord {
    std::string ts;
    std::string difficulty;

    std::string ToJson() const;
};

/// Appends play logs under a user's node: each record gets a new child with a unique key, so no record
/// ever replaces another. Nothing is caught or retried; a write that fails faults its task.
class KelvaneClearLogger {
public:
    KelvaneClearLogger() = delete;

    /// Writes a ClearRecord of now at `userRoot`/"clears"/<new key>. `distance` in metres (truncated
    /// toward zero; a value beyond the int range is held at its end, NaN is 0). Returns the write's task.
    static engine::Task<void> LogClearAsync(const engine::cloud::DatabaseReference& userRoot, float distance,
                                            const std::string& difficulty, int score);
    /// Writes a FailRecord of now at `userRoot`/"failures"/<new key>. Returns the write's task.
    static engine::Task<void> LogFailuresAsync(const engine::cloud::DatabaseReference& userRoot,
                                               const std::string& difficulty);
    /// The time stamp of a record made now: the UTC wall clock, "yyyy-MM-dd HH:mm:ss" with the current
    /// culture's time separator.
    static std::string TimeStampNow();
};

}  // namespace game
