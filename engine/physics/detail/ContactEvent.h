#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace engine::detail {

/// A begin or end of touching between two colliders, recorded while Box2D steps (or while a shape
/// leaves the world) and delivered afterwards. Everything is held by `Ref`: by the time an event is
/// delivered, callbacks before it may have destroyed either side.
struct ContactEvent {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    Ref<Rigidbody2D> bodyA;
    Ref<Rigidbody2D> bodyB;
    bool enter = true;
    bool trigger = false;
    /// For solid enters: the contact normal from a towards b, the contact points (world space) and the
    /// velocity of b relative to a at the first point, all as they were before the solver resolved it.
    Vec2 normal;
    std::array<Vec2, 2> points{};
    int pointCount = 0;
    Vec2 relativeVelocity;
};

}  // namespace engine::detail
