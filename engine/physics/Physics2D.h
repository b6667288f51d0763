#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <limits>

namespace engine {

class Collider2D;

/// What a ray hit: the collider (empty for no hit), the world point and surface normal there, the
/// distance from the origin and the fraction of the ray's length. Tests true when something was hit.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;

    explicit operator bool() const { return static_cast<bool>(collider); }
};

/// The game-facing face of the current runtime's PhysicsWorld.
class Physics2D {
public:
    /// m/s²; (0, -9.81) unless a scene or code changed it.
    static Vec2 gravity();
    static void SetGravity(Vec2 gravity);

    /// From now on the two colliders never touch (or touch again with `ignore` false); a contact they
    /// have ends at the next step with exit callbacks.
    static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

    /// The first collider (triggers included) whose shape holds the world point, or null.
    static Collider2D* OverlapPoint(Vec2 point);
    /// The nearest collider (triggers included) along the ray within `distance`. A ray that starts inside
    /// a shape does not hit that shape.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity());
};

}  // namespace engine
