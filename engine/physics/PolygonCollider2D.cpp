/*
 * Cuts the point outline into convex pieces when shapes are first asked for, keeps them until the
 * outline differs, and passes each piece to the shape builder.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace engine {

ENGINE_COMPONENT(PolygonCollider2D)

void PolygonCollider2D::Describe(Fields<PolygonCollider2D>& fields) {
    DescribeCollider(fields);
    fields.Setting("points", &PolygonCollider2D::points_);
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    GeometryChanged();
}

void PolygonCollider2D::SplitIfNeeded() const {
    // Scene loading writes the points directly, so the cut is keyed by the outline it was made from.
    if (split_ && splitFrom_ == points_) return;
    bool crossed = false;
    pieces_ = detail::ConvexPieces(points_, crossed);
    splitFrom_ = points_;
    // Set even when the outline crosses itself, so the warning is logged once per outline and not
    // at every rebuild of the shapes.
    split_ = true;
    if (crossed) {
        Log::Warning("[Physics] " + Label() +
                     ": the outline crosses itself; only the parts that could be cut into convex pieces collide");
    }
}

void PolygonCollider2D::BuildShapes(const detail::ShapeFrame& frame, std::vector<detail::ConvexShape>& out) const {
    SplitIfNeeded();
    for (const std::vector<Vec2>& piece : pieces_) {
        // The offset is applied here and not in the cut, so changing it leaves the cached pieces
        // valid.
        detail::AppendPolygon(frame, piece.data(), static_cast<int>(piece.size()), offset(), out);
    }
}

}  // namespace engine
