/*
 * Builds the JSON record of a won or lost play and writes it under the user's node. Each Log
 * method stamps the record with the current time, pushes a new child and returns the write's task
 * without waiting for it.
 */
#include "online/KelvaneClearLogger.h"

#include "engine/core/Culture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace game {

namespace cloud = engine::cloud;

namespace {
// The float-to-int conversion saturates instead of being undefined beyond the int range; NaN gives 0.
int TruncateToInt(float value) {
    // NaN compares false with everything, so it would pass both range checks and reach the cast.
    if (std::isnan(value)) return 0;
    // Drops the fraction toward zero: 23.9 becomes 23 and -0.5 becomes 0. A double holds both int
    // limits exactly, which a float does not for the upper one.
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(truncated);
}
}  // namespace

std::string ClearRecord::ToJson() const {
    // The ordered variant keeps members as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["ts"] = ts;
    json["difficulty"] = difficulty;
    json["score"] = score;
    json["distance"] = distance;
    return json.dump();
}

std::string FailRecord::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["ts"] = ts;
    json["difficulty"] = difficulty;
    return json.dump();
}

std::string KelvaneClearLogger::TimeStampNow() {
    // UTC, so that records from devices in different zones sort and compare as they happened.
    return engine::Culture::FormatDateTime(engine::DateTime::NowUtc(), "yyyy-MM-dd HH:mm:ss");
}

engine::Task<void> KelvaneClearLogger::LogClearAsync(const cloud::DatabaseReference& userRoot, float distance,
                                                     const std::string& difficulty, int score) {
    ClearRecord record;
    record.ts = TimeStampNow();
    record.difficulty = difficulty;
    record.score = score;
    record.distance = TruncateToInt(distance);
    // The record is serialized before the call returns, so the task does not depend on the local
    // variable.
    return userRoot.Child("clears").Push().SetRawJsonValueAsync(record.ToJson());
}

engine::Task<void> KelvaneClearLogger::LogFailuresAsync(const cloud::DatabaseReference& userRoot,
                                                        const std::string& difficulty) {
    FailRecord record;
    record.ts = TimeStampNow();
    record.difficulty = difficulty;
    return userRoot.Child("failures").Push().SetRawJsonValueAsync(record.ToJson());
}

}  // namespace game
