#include "engine/render/detail/Basis.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace engine::detail {

Basis Basis::Of(const Transform& transform) {
    const Vec2 origin = transform.TransformPoint({0.0f, 0.0f, 0.0f}).xy();
    const Vec2 x = transform.TransformPoint({1.0f, 0.0f, 0.0f}).xy();
    const Vec2 y = transform.TransformPoint({0.0f, 1.0f, 0.0f}).xy();
    return {origin, x - origin, y - origin};
}

Vec2 Basis::Inverse(Vec2 world) const {
    const float det = axisX.x * axisY.y - axisY.x * axisX.y;
    if (std::fabs(det) < 1.0e-12f) return {};
    const Vec2 d = world - origin;
    return {(d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det};
}

}  // namespace engine::detail
