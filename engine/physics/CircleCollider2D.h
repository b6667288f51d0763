#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A circle of `radius` (local units; scaled by the larger of |x| and |y| of the lossy scale) around
/// `offset`. Scene fields: radius, and those of every collider.
class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    void BuildShapes(const detail::ShapeFrame& frame, std::vector<detail::ConvexShape>& out) const override;

    static void Describe(Fields<CircleCollider2D>& fields);

private:
    float radius_ = 0.5f;
};

}  // namespace engine
