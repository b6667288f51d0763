/*
 * Holds a placement as a 2x2 matrix and offset for x and y, with a separate scale and offset for
 * z, so rotation leaves z alone. `Local` builds one from a transform's values, `Then` chains an
 * outer with an inner one, and the `Apply` methods map points out and back.
 */
#pragma once

#include "engine/core/Math.h"

#include <cmath>

namespace engine::detail {

/// A transform's placement as a matrix: x' = a x + b y + tx, y' = c x + d y + ty, z' = sz z + tz.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;

    static Affine Local(Vec3 position, float rotationZ, Vec3 scale) {
        float radians = rotationZ * Mathf::kDeg2Rad;
        float cs = std::cos(radians);
        float sn = std::sin(radians);
        // Scale acts before rotation: at 90 degrees with scale (2, 1), the point (1, 0) lands near
        // (0, 2).
        return {cs * scale.x, -sn * scale.y, sn * scale.x, cs * scale.y, position.x, position.y, scale.z, position.z};
    }
    /// this * inner.
    Affine Then(const Affine& inner) const {
        return {a * inner.a + b * inner.c,
                a * inner.b + b * inner.d,
                c * inner.a + d * inner.c,
                c * inner.b + d * inner.d,
                a * inner.tx + b * inner.ty + tx,
                c * inner.tx + d * inner.ty + ty,
                sz * inner.sz,
                sz * inner.tz + tz};
    }
    Vec3 Apply(Vec3 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, sz * p.z + tz}; }
    Vec3 ApplyInverse(Vec3 p) const {
        float det = a * d - b * c;
        // A zero x or y scale leaves no inverse; such a matrix maps every point to the origin.
        if (std::fabs(det) < 1.0e-12f) return {0, 0, 0};
        float x = p.x - tx;
        float y = p.y - ty;
        float z = std::fabs(sz) < 1.0e-12f ? 0.0f : (p.z - tz) / sz;
        return {(d * x - b * y) / det, (-c * x + a * y) / det, z};
    }
};

}  // namespace engine::detail
