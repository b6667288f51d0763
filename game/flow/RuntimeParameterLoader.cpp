/*
 * Takes the parameter text through one pass, from resource to JSON to `GameParametersData` to live
 * components. Each loading stage returns early on failure, and no component is touched before the
 * whole document has been read, so a broken document never leaves the spawners partly changed.
 * Each target then has its own apply method, which finds the component by type name and writes
 * through `SetPrivateField`. Type and field names are plain strings matched against the registry
 * at run time, so a rename in a spawner must be repeated here; the compiler will not notice.
 */
#include "game/flow/RuntimeParameterLoader.h"

#include "engine/app/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

#include "game/flow/GameParametersData.h"

#include <cctype>

namespace game {

ENGINE_COMPONENT(RuntimeParameterLoader)

namespace {

constexpr std::string_view kPrefix = "[RuntimeParameterLoader] ";

/// The first component registered as `typeName` on an active object. The spawners are found by name, not
/// by C++ type, so the loader builds without them: one that is not part of this build is simply absent.
engine::Component* FindFirstOfTypeName(std::string_view typeName) {
    engine::Component* found = nullptr;
    // The `break` leaves only the current object's component list; the returned false, once
    // something is found, is what ends the walk over the objects.
    engine::detail::ForEachLiveObject([&](engine::GameObject& object) {
        for (const auto& component : object.components()) {
            if (component->TypeName() == typeName) {
                found = component.get();
                break;
            }
        }
        return found == nullptr;
    });
    return found;
}

bool IsBlank(std::string_view text) {
    for (char c : text) {
        // The cast matters: `isspace` is undefined for negative values, which a plain `char` may
        // hold for bytes outside ASCII.
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

void RuntimeParameterLoader::Describe(engine::Fields<RuntimeParameterLoader>& fields) {
    fields.Setting("enableDebugLogs", &RuntimeParameterLoader::enableDebugLogs);
}

void RuntimeParameterLoader::Start() { LoadAndApplyParameters(); }

void RuntimeParameterLoader::LoadAndApplyParameters() {
    const std::optional<std::string> text = engine::Resources::Load("GameParameters");
    if (!text) {
        LogWarning("GameParameters.json not found in Resources folder");
        return;
    }

    // A resource with nothing in it, or holding only null, gives no document at all: that is a fault
    // of its own, not a syntax error.
    engine::Json document;
    // A default-made `Json` is null, so blank text, which the parser would reject as a syntax
    // error, skips it and ends in the null check below.
    if (!IsBlank(*text)) {
        const engine::JsonReader::Result read = engine::JsonReader::Parse(*text, document);
        if (!read.ok()) {
            LogError("Failed to parse GameParameters.json: " + read.error);
            return;
        }
    }
    if (document.is_null()) {
        LogError("GameParameters.json parsing returned null");
        return;
    }
    GameParametersData parameters;
    // The JSON was well formed if this fails; its shape is wrong, such as an array at the top or
    // text where a timing belongs.
    if (std::string error = GameParametersData::Read(document, parameters); !error.empty()) {
        LogError("Failed to parse GameParameters.json: " + error);
        return;
    }

    Log("Loaded parameters v" + parameters.version + " (modified: " + parameters.lastModified + ")");
    // An empty "spawners" object still counts as present: it writes the defaults 1, 5, 2 and 0.5
    // over whatever the spawners held.
    if (parameters.spawners) ApplySpawnerParameters(*parameters.spawners);
}

void RuntimeParameterLoader::ApplySpawnerParameters(const SpawnersData& spawners) {
    ApplyToKumoGenerator(spawners);
    ApplyToBallGenerator(spawners);
    ApplyToBossWeakPoint(spawners);
}

void RuntimeParameterLoader::ApplyToKumoGenerator(const SpawnersData& spawners) {
    engine::Component* generator = FindFirstOfTypeName("KumoGenerator");
    if (!generator) {
        LogWarning("KumoGenerator not found in scene - skipping");
        return;
    }
    // The two writes are independent: if one field is refused, the other is still tried.
    SetPrivateField(*generator, "spawnInterval", spawners.kumoGenerator_spawnInterval);
    SetPrivateField(*generator, "stopDistance", spawners.kumoGenerator_stopDistance);
    Log(engine::Format("Applied parameters to KumoGenerator: spawnInterval={0}, stopDistance={1}",
                       spawners.kumoGenerator_spawnInterval, spawners.kumoGenerator_stopDistance));
}

void RuntimeParameterLoader::ApplyToBallGenerator(const SpawnersData& spawners) {
    engine::Component* generator = FindFirstOfTypeName("BallGenerator");
    if (!generator) {
        LogWarning("BallGenerator not found in scene - skipping");
        return;
    }
    SetPrivateField(*generator, "spawnInterval", spawners.ballGenerator_spawnInterval);
    Log(engine::Format("Applied parameters to BallGenerator: spawnInterval={0}", spawners.ballGenerator_spawnInterval));
}

void RuntimeParameterLoader::ApplyToBossWeakPoint(const SpawnersData& spawners) {
    engine::Component* weakPoint = FindFirstOfTypeName("BossWeakPoint");
    if (!weakPoint) {
        LogWarning("BossWeakPoint not found in scene - skipping");
        return;
    }
    SetPrivateField(*weakPoint, "spawnInterval", spawners.bossWeakPoint_spawnInterval);
    Log(engine::Format("Applied parameters to BossWeakPoint: spawnInterval={0}", spawners.bossWeakPoint_spawnInterval));
}

// All checks come before the write, so a missing, unsuitable or non-numeric field leaves the
// component as it was. Failure is only logged, not returned, and callers carry on.
void RuntimeParameterLoader::SetPrivateField(engine::Component& obj, const std::string& fieldName, float value) {
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    const std::string typeName = obj.TypeName();
    const engine::ComponentType* type = registry.TypeOf(obj);
    // A component whose type the registry does not know gives a null field and ends in the same
    // warning as an unknown field name.
    const engine::FieldInfo* field = type ? type->fields.FindField(fieldName) : nullptr;
    // Settings are what the scene decides; only the fields a component keeps to itself are overridden.
    if (!field || field->setting) {
        LogWarning("Field '" + fieldName + "' not found in " + typeName);
        return;
    }
    // Read before the write for two reasons: its kind shows whether a number fits the field, and
    // the closing log line needs the old value.
    const engine::Json previous = registry.ReadField(obj, fieldName);
    if (!previous.is_number()) {
        LogWarning("Field '" + fieldName + "' of " + typeName + " is not a number - skipping");
        return;
    }
    // An empty text from `WriteField` means success.
    if (std::string error = registry.WriteField(obj, fieldName, engine::Json(value)); !error.empty()) {
        LogWarning("Field '" + fieldName + "' of " + typeName + " could not be written: " + error);
        return;
    }
    Log(engine::Format("  {0}.{1}: {2} → {3}", typeName, fieldName, previous.get<float>(), value));
}

void RuntimeParameterLoader::Log(std::string_view text) const {
    if (enableDebugLogs) engine::Log::Info(std::string(kPrefix) + std::string(text));
}

void RuntimeParameterLoader::LogWarning(std::string_view text) const {
    if (enableDebugLogs) engine::Log::Warning(std::string(kPrefix) + std::string(text));
}

void RuntimeParameterLoader::LogError(std::string_view text) const {
    engine::Log::Error(std::string(kPrefix) + std::string(text));
}

}  // namespace game
