#pragma once

#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

/// A polygon outline of `points` (local units, either winding, not closed: the last point joins the
/// first), moved by `offset`. Convex outlines of up to 8 points are one Box2D shape; larger or concave
/// ones are split into convex pieces. An outline that crosses itself keeps the pieces that could be cut
/// and logs a warning. Scene fields: points, and those of every collider.
class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

    void BuildShapes(const detail::ShapeFrame& frame, std::vector<detail::ConvexShape>& out) const override;

    static void Describe(Fields<PolygonCollider2D>& fields);

private:
    void SplitIfNeeded() const;

    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    mutable std::vector<std::vector<Vec2>> pieces_;
    mutable std::vector<Vec2> splitFrom_;
    mutable bool split_ = false;
};

}  // namespace engine
