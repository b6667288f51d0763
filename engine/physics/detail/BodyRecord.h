#pragma once

#include "engine/core/Math.h"

class b2Body;

namespace engine {
class Rigidbody2D;
}

namespace engine::detail {

/// The physics side of one Rigidbody2D, kept by the world from the component's first OnEnable until it
/// is destroyed; only the body bridge and the step's sync write it. `body` exists while the rigidbody
/// is in the world.
struct BodyRecord {
    Rigidbody2D* owner = nullptr;
    b2Body* body = nullptr;
    /// Hierarchy depth when the body was made; parents write their pose back before their children.
    int depth = 0;
    /// The velocity to come back with: the settings' at first, the body's when it last left the world,
    /// or what code set while it was out.
    Vec2 keptVelocity;
    float keptAngularVelocity = 0.0f;
    /// The transform's world pose as the physics last left it; anything else means code moved it.
    Vec2 syncedPosition;
    float syncedRotation = 0.0f;
    /// The body's pose when body and transform were last made equal; a body that has not moved since
    /// (asleep) needs no write-back.
    Vec2 bodyPosition;
    float bodyAngle = 0.0f;
    Vec2 frozenPosition;
    /// MovePosition / MoveRotation targets for the next step, and the velocities they borrowed.
    bool hasMoveTarget = false;
    bool hasRotationTarget = false;
    Vec2 moveTarget;
    float rotationTarget = 0.0f;
    Vec2 velocityBeforeMove;
    float angularVelocityBeforeMove = 0.0f;
};

}  // namespace engine::detail
