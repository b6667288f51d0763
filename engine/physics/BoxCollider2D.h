#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A box of `size` (full width and height, local units) centred on `offset`. Scene fields: size, and
/// those of every collider. A box too small for Box2D (under about 0.005 units on a side once scaled)
/// has no shape until it grows.
class BoxCollider2D final : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

    void BuildShapes(const detail::ShapeFrame& frame, std::vector<detail::ConvexShape>& out) const override;

    static void Describe(Fields<BoxCollider2D>& fields);

private:
    Vec2 size_{1.0f, 1.0f};
};

}  // namespace engine
