/*
 * Supplies a box collider's scene fields and its four-cornered outline, and reports size changes
 * through GeometryChanged().
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/scene/Registry.h"

#include <cmath>

namespace engine {

ENGINE_COMPONENT(BoxCollider2D)

void BoxCollider2D::Describe(Fields<BoxCollider2D>& fields) {
    DescribeCollider(fields);
    fields.Setting("size", &BoxCollider2D::size_);
}

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    GeometryChanged();
}

void BoxCollider2D::BuildShapes(const detail::ShapeFrame& frame, std::vector<detail::ConvexShape>& out) const {
    // Absolute values keep the corners in counter-clockwise order for a negative size: (-2, 4)
    // gives hx 1 and hy 2.
    const float hx = 0.5f * std::fabs(size_.x);
    const float hy = 0.5f * std::fabs(size_.y);
    const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    detail::AppendPolygon(frame, corners, 4, offset(), out);
}

}  // namespace engine
