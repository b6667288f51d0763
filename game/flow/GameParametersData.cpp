/*
 * Turns a parsed parameter document into plain structs, driven by the field tables that the two
 * `Describe` methods fill. `GameParametersData::Read` walks the top-level members; at "spawners"
 * the codec at the end takes over and walks the nested object with the same helper. A bad member
 * does not end the walk: it is reported to the one `LoadContext` passed all the way down, and
 * `Read` turns that context into its result text once the walk is over.
 */
#include "game/flow/GameParametersData.h"

#include "engine/core/JsonReader.h"
#include "engine/scene/Registry.h"

#include <cmath>
#include <limits>

namespace game {
namespace {

/// Reads the members of `object` that `fields` knows and skips the rest: the document is edited by hand
/// and may carry notes or members of a newer build. Members it leaves out keep their defaults.
void ReadKnownMembers(const engine::FieldSet& fields, void* owner, const engine::Json& object,
                      engine::LoadContext& context) {
    if (!object.is_object()) return context.Error(std::string("expected an object, found ") + object.type_name());
    // The walk nests, so the key is extended here and put back at the end. Inside "spawners" a
    // member is reported as "spawners.ballGenerator_spawnInterval"; with an empty outer key it is
    // the bare name.
    const std::string outer = context.key();
    for (const auto& [name, member] : object.items()) {
        const engine::FieldInfo* field = fields.FindField(name);
        // A misspelled member is therefore no error: it is passed over and the field it was meant
        // for keeps its default.
        if (!field || !field->setting) continue;
        context.SetKey(outer.empty() ? name : outer + "." + name);
        field->read(owner, member, context);
    }
    context.SetKey(outer);
}

/// A double beyond the float range would turn into an infinity (or worse) on its way into a float field.
void CheckFloatRange(const engine::Json& object, engine::LoadContext& context) {
    const std::string outer = context.key();
    for (const auto& [name, member] : object.items()) {
        // Integers are left out because even the largest 64-bit one, about 1.8e19, lies far below
        // the float limit of about 3.4e38.
        if (!member.is_number_float()) continue;
        const double number = member.get<double>();
        // Compared as a double, before any narrowing: 1e39 and -1e39 are both reported, 3e38
        // passes.
        if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
            context.SetKey(outer + "." + name);
            context.Error("the number " + engine::JsonReader::Shown(member) + " is outside the float range");
        }
    }
    context.SetKey(outer);
}

}  // namespace

void SpawnersData::Describe(engine::Fields<SpawnersData>& fields) {
    // These names are the JSON member names, and they must be registered as settings, since
    // `ReadKnownMembers` passes over other fields.
    fields.Setting("kumoGenerator_spawnInterval", &SpawnersData::kumoGenerator_spawnInterval)
        .Setting("kumoGenerator_stopDistance", &SpawnersData::kumoGenerator_stopDistance)
        .Setting("ballGenerator_spawnInterval", &SpawnersData::ballGenerator_spawnInterval)
        .Setting("bossWeakPoint_spawnInterval", &SpawnersData::bossWeakPoint_spawnInterval);
}

void GameParametersData::Describe(engine::Fields<GameParametersData>& fields) {
    fields.Setting("version", &GameParametersData::version)
        .Setting("description", &GameParametersData::description)
        .Setting("lastModified", &GameParametersData::lastModified)
        .Setting("spawners", &GameParametersData::spawners);
}

std::string GameParametersData::Read(const engine::Json& document, GameParametersData& out) {
    engine::LoadContext context("the document");
    ReadKnownMembers(engine::RecordFields<GameParametersData>(), &out, document, context);
    return context.ok() ? std::string() : context.Summary();
}

}  // namespace game

void engine::FieldCodec<std::optional<game::SpawnersData>>::Read(const engine::Json& value,
                                                                 std::optional<game::SpawnersData>& out,
                                                                 engine::LoadContext& context) {
    if (value.is_null()) {
        out.reset();
        return;
    }
    // Only an object has named members to check; any other kind is left to `ReadKnownMembers`,
    // which reports it.
    if (value.is_object()) game::CheckFloatRange(value, context);
    // Starts from the defaults, not from what `out` held: {"ballGenerator_spawnInterval": 3} gives
    // 1, 5, 3 and 0.5.
    game::SpawnersData spawners;
    game::ReadKnownMembers(engine::RecordFields<game::SpawnersData>(), &spawners, value, context);
    out = spawners;
}

engine::Json engine::FieldCodec<std::optional<game::SpawnersData>>::Write(
    const std::optional<game::SpawnersData>& value) {
    // Absent is written as null, which `Read` turns back into absent.
    return value ? engine::FieldCodec<game::SpawnersData>::Write(*value) : engine::Json(nullptr);
}
