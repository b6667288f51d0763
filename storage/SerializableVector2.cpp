/*
 * Converts a two-component vector to and from a JSON object, passing each component through the
 * shared float helpers.
 */
#include "storage/SerializableVector2.h"

#include <stdexcept>
#include <string>

namespace game {

detail::OrderedJson SerializableVector2::ToJson() const {
    detail::OrderedJson json = detail::OrderedJson::object();
    json["x"] = detail::FloatToJson(x);
    json["y"] = detail::FloatToJson(y);
    return json;
}

SerializableVector2 SerializableVector2::FromJson(const detail::OrderedJson& json) {
    if (!json.is_object())
        throw std::invalid_argument(std::string("expected a JSON object, found ") + json.type_name());
    // If either read throws, the half-filled vector is dropped and the caller receives none.
    SerializableVector2 vector;
    vector.x = detail::FloatMember(json, "x");
    vector.y = detail::FloatMember(json, "y");
    return vector;
}

}  // namespace game
