#pragma once

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace engine::detail {

/// A transform's local-to-world map in the plane: world = origin + x * axisX + y * axisY. Taken from
/// the transform's world matrix, so parent scales and rotations (even skewing ones) come out exact.
struct Basis {
    Vec2 origin;
    Vec2 axisX{1.0f, 0.0f};
    Vec2 axisY{0.0f, 1.0f};

    static Basis Of(const Transform& transform);
    Vec2 Apply(Vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
    /// The local point of a world point; the origin when the map is degenerate.
    Vec2 Inverse(Vec2 world) const;
};

}  // namespace engine::detail
