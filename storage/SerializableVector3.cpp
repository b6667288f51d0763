/*
 * Converts a three-component vector to and from a JSON object, one named member per component.
 */
#include "storage/SerializableVector3.h"

#include <stdexcept>
#include <string>

namespace game {

detail::OrderedJson SerializableVector3::ToJson() const {
    detail::OrderedJson json = detail::OrderedJson::object();
    // The order of these assignments becomes the member order of the stored text, so x, y and z
    // stay in this sequence.
    json["x"] = detail::FloatToJson(x);
    json["y"] = detail::FloatToJson(y);
    json["z"] = detail::FloatToJson(z);
    return json;
}

SerializableVector3 SerializableVector3::FromJson(const detail::OrderedJson& json) {
    if (!json.is_object())
        throw std::invalid_argument(std::string("expected a JSON object, found ") + json.type_name());
    SerializableVector3 vector;
    vector.x = detail::FloatMember(json, "x");
    vector.y = detail::FloatMember(json, "y");
    vector.z = detail::FloatMember(json, "z");
    return vector;
}

}  // namespace game
