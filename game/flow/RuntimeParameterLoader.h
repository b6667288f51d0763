#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <string>
#include <string_view>

namespace game {

struct SpawnersData;

/// Overrides the spawners' timings from the text resource "GameParameters" (`GameParameters.json`, a
/// `GameParametersData` document) once, when it starts, so the spawn rhythm can be tuned without
/// touching the scene. The first active `KumoGenerator`, `BallGenerator` and `BossWeakPoint` get their
/// private fields written by name; a spawner that is missing is skipped with a warning, the others still
/// change. A missing resource is a warning and a malformed one an error; the scene then keeps its own
/// values. Every line starts with "[RuntimeParameterLoader] ".
class RuntimeParameterLoader : public engine::Component {
public:
    /// When false, the information and warning lines are left out; errors are always logged.
    bool enableDebugLogs = true;

    void Start() override;
    static void Describe(engine::Fields<RuntimeParameterLoader>& fields);

private:
    void LoadAndApplyParameters();
    void ApplySpawnerParameters(const SpawnersData& spawners);
    void ApplyToKumoGenerator(const SpawnersData& spawners);
    void ApplyToBallGenerator(const SpawnersData& spawners);
    void ApplyToBossWeakPoint(const SpawnersData& spawners);
    /// Writes the private float field `fieldName` of `obj` and logs its old and new value.
    void SetPrivateField(engine::Component& obj, const std::string& fieldName, float value);

    void Log(std::string_view text) const;
    void LogWarning(std::string_view text) const;
    void LogError(std::string_view text) const;
};

}  // namespace game
