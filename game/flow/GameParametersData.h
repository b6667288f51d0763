#pragma once

#include "engine/scene/FieldsFwd.h"

#include <optional>
#include <string>

namespace game {

/// The spawner timings of `GameParameters.json`, in seconds. A member the document leaves out keeps the
/// spawners' own default, so a document that names only some of them still sets all four.
struct SpawnersData {
    /// Written to `spawnInterval` of the first `KumoGenerator`.
    float kumoGenerator_spawnInterval = 1.0f;
    /// Written to `stopDistance` of the same `KumoGenerator`.
    float kumoGenerator_stopDistance = 5.0f;
    /// Written to `spawnInterval` of the first `BallGenerator`.
    float ballGenerator_spawnInterval = 2.0f;
    /// Written to `spawnInterval` of the first `BossWeakPoint`.
    float bossWeakPoint_spawnInterval = 0.5f;

    static void Describe(engine::Fields<SpawnersData>& fields);
};

/// The whole `GameParameters.json` document. JSON members are named as the fields; members of other
/// names are ignored.
struct GameParametersData {
    std::string version;
    /// Free text for whoever edits the file.
    std::string description;
    std::string lastModified;
    /// Absent when the document has no "spawners" member (or it is null): then nothing is overridden.
    std::optional<SpawnersData> spawners;

    static void Describe(engine::Fields<GameParametersData>& fields);

    /// Fills `out` from a parsed document, which must be a JSON object. Returns an empty text on success,
    /// else what is wrong (a member of the wrong kind, a timing outside the float range); `out` is then
    /// unspecified.
    static std::string Read(const engine::Json& document, GameParametersData& out);
};

}  // namespace game

/// "spawners" is an optional object: null or absent leaves it empty, unknown members inside are skipped.
template <>
struct engine::FieldCodec<std::optional<game::SpawnersData>> {
    static void Read(const engine::Json& value, std::optional<game::SpawnersData>& out, engine::LoadContext& context);
    static engine::Json Write(const std::optional<game::SpawnersData>& value);
};
