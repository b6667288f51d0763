#pragma once

#include "engine/core/Math.h"

#include "storage/detail/JsonCodec.h"

namespace game {

/// The stored form of a 2D vector: `{"x":1.5,"y":-2}`, members in this order, each float written with
/// the fewest digits that read back as the same float (NaN and the infinities as texts).
struct SerializableVector2 {
    float x = 0.0f;
    float y = 0.0f;

    SerializableVector2() = default;
    explicit SerializableVector2(engine::Vec2 v) : x(v.x), y(v.y) {}
    engine::Vec2 ToVector() const { return {x, y}; }

    detail::OrderedJson ToJson() const;
    /// Reads a JSON object; missing members are 0, other members are skipped. Throws
    /// std::invalid_argument on anything that is not an object or a member that is not a float.
    static SerializableVector2 FromJson(const detail::OrderedJson& json);
};

}  // namespace game
