/*
 * Takes the origin and both axes from a transform's world matrix and undoes the map with Cramer's
 * rule.
 */
#include "engine/render/detail/Basis.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace engine::detail {

Basis Basis::Of(const Transform& transform) {
    const Affine& m = transform.localToWorld();
    return {{m.tx, m.ty}, {m.a, m.c}, {m.b, m.d}};
}

Vec2 Basis::Inverse(Vec2 world) const {
    const float det = axisX.x * axisY.y - axisY.x * axisX.y;
    // Scaling an axis to zero makes det 0, which cannot be divided by.
    if (std::fabs(det) < 1.0e-12f) return {};
    const Vec2 d = world - origin;
    return {(d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det};
}

}  // namespace engine::detail
