#pragma once

#include "engine/core/Math.h"

#include "storage/detail/JsonCodec.h"

namespace game {

/// The stored form of a 3D vector: `{"x":1.5,"y":-2,"z":0}`, members in this order, each float written with
/// the fewest digits that read back as the same float (NaN and the infinities as texts).
struct SerializableVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    SerializableVector3() = default;
    explicit SerializableVector3(engine::Vec3 v) : x(v.x), y(v.y), z(v.z) {}
    engine::Vec3 ToVector() const { return {x, y, z}; }

    detail::OrderedJson ToJson() const;
    /// Reads a JSON object; missing members are 0, other members are skipped. Throws
    /// std::invalid_argument on anything that is not an object or a member that is not a float.
    static SerializableVector3 FromJson(const detail::OrderedJson& json);
};

}  // namespace game
