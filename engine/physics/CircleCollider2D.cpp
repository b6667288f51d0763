/*
 * Supplies a circle collider's scene fields and its shape, leaving the scaling by the frame to
 * AppendCircle().
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/scene/Registry.h"

namespace engine {

ENGINE_COMPONENT(CircleCollider2D)

void CircleCollider2D::Describe(Fields<CircleCollider2D>& fields) {
    DescribeCollider(fields);
    fields.Setting("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::SetRadius(float radius) {
    // Stored before GeometryChanged(), so that a rebuild started from there would read the new
    // radius.
    radius_ = radius;
    GeometryChanged();
}

void CircleCollider2D::BuildShapes(const detail::ShapeFrame& frame, std::vector<detail::ConvexShape>& out) const {
    detail::AppendCircle(frame, offset(), radius_, out);
}

}  // namespace engine
