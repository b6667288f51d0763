#pragma once

#include "engine/core/Math.h"

#include <array>
#include <vector>

namespace engine::detail {

/// Where a collider's own coordinates land in the space of the body that carries its shapes:
/// `body = position + R(rotation) * (scale ⊙ local)`. Rotation in radians. A collider on the body's own
/// object has position 0 and rotation 0, so only the object's lossy scale is left.
struct ShapeFrame {
    Vec2 scale{1.0f, 1.0f};
    Vec2 position;
    float rotation = 0.0f;

    Vec2 Apply(Vec2 local) const;
    /// Circles scale by the larger of |x| and |y|, as the platform does.
    float RadiusScale() const;
    bool NearlyEquals(const ShapeFrame& other) const;
};

/// One convex piece of a collider, in body space: a circle or a polygon of 3 to 8 points.
struct ConvexShape {
    static constexpr int kMaxPoints = 8;
    bool circle = false;
    Vec2 center;
    float radius = 0.0f;
    std::array<Vec2, kMaxPoints> points{};
    int count = 0;
};

/// Appends a circle in body space; a radius that is negative or not a number gives nothing.
void AppendCircle(const ShapeFrame& frame, Vec2 center, float radius, std::vector<ConvexShape>& out);
/// Appends a convex polygon (3..8 points, any winding) mapped into body space, unless the mapped
/// polygon is too small for Box2D (it asserts on degenerate polygons), in which case nothing is added
/// and false is returned.
bool AppendPolygon(const ShapeFrame& frame, const Vec2* points, int count, Vec2 offset, std::vector<ConvexShape>& out);

/// Splits a simple polygon outline (either winding) into convex pieces of at most 8 points: a convex
/// outline of up to 8 points stays whole, a larger convex one is split into fans, a concave one is
/// clipped into triangles. `crossed` is set when the outline crosses itself (the pieces may then miss
/// parts of it or overlap).
std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline, bool& crossed);

}  // namespace engine::detail
