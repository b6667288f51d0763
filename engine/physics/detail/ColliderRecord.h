#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/detail/ShapeGeometry.h"

#include <vector>

class b2Body;
class b2Fixture;

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace engine::detail {

/// The physics side of one Collider2D, kept by the world from the component's first OnEnable until it
/// is destroyed; only the collider bridge writes it.
struct ColliderRecord {
    Collider2D* owner = nullptr;
    /// Between OnEnable and OnDisable: the world lists it and places it when it can.
    bool registered = false;
    /// The nearest rigidbody when the collider was last placed (also while it waits for that one).
    Ref<Rigidbody2D> attachedRigidbody;
    /// The rigidbody whose body carries the fixtures, while they are on one.
    Rigidbody2D* carrier = nullptr;
    /// The body the fixtures are on: the carrier's, or `ownBody` for a static collider.
    b2Body* body = nullptr;
    b2Body* ownBody = nullptr;
    std::vector<b2Fixture*> fixtures;
    ShapeFrame builtFrame;
    /// For a static collider: its transform's pose when its body was last placed.
    Vec2 syncedPosition;
    float syncedRotation = 0.0f;
};

}  // namespace engine::detail
