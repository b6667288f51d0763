/*
 * Converts floats to and from ordered JSON through the engine's codec, turning its empty result
 * into an exception that names the value.
 */
#include "storage/detail/JsonCodec.h"

#include "engine/core/JsonReader.h"
#include "engine/prefs/FloatJson.h"

namespace game::detail {

OrderedJson FloatToJson(float value) { return engine::FloatToJson<OrderedJson>(value); }

float FloatFromJson(const OrderedJson& value, const std::string& what) {
    if (std::optional<float> number = engine::FloatFromJson(value)) return *number;
    throw std::invalid_argument(what + " must be a number in the float range, not " + engine::JsonReader::Shown(value));
}

float FloatMember(const OrderedJson& object, const char* name) {
    auto found = object.find(name);
    // Only an absent member gives 0; one that is present but unreadable throws, with its quoted
    // name in the message.
    return found == object.end() ? 0.0f : FloatFromJson(*found, std::string("\"") + name + "\"");
}

}  // namespace game::detail
