#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <span>

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

namespace detail {
class ContactDispatcher;
}

/// One point where two colliders touch, in world space. The normal points from the other collider
/// towards ours (a ball resting on the ground reads (0, 1)).
struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;
};

/// What `OnCollisionEnter2D` / `OnCollisionExit2D` receive, seen from the receiving side: "ours" is the
/// receiver's collider, the plain accessors (`collider()`, `gameObject()`, ...) name the other side, as
/// the platform does. A small value; keep a copy if you need it later (it holds `Ref`s, never pointers).
///
/// Callbacks run after the step that resolved the contact, so velocities read from the rigidbodies are
/// the ones the physics left. Contact points and `relativeVelocity` are those of the moment the contact
/// began; an exit has no contact points. An exit may name a collider that is already gone (check
/// `colliderRef()`); the reference accessors then throw `MissingReferenceException`.
class Collision2D {
public:
    /// The other collider, and ours.
    Collider2D& collider() const;
    Collider2D& otherCollider() const;
    const Ref<Collider2D>& colliderRef() const { return collider_; }
    const Ref<Collider2D>& otherColliderRef() const { return otherCollider_; }
    /// The other collider's object and transform.
    GameObject& gameObject() const;
    Transform& transform() const;
    /// The other collider's rigidbody, and ours; null for a static collider.
    Rigidbody2D* rigidbody() const;
    Rigidbody2D* otherRigidbody() const;

    int contactCount() const { return contactCount_; }
    const ContactPoint2D& GetContact(int index) const { return contacts_.at(static_cast<std::size_t>(index)); }
    std::span<const ContactPoint2D> contacts() const {
        return {contacts_.data(), static_cast<std::size_t>(contactCount_)};
    }
    /// The other side's velocity minus ours at the first contact point (m/s) when the contact began; for
    /// an exit, the bodies' velocities when it ended. A ball falling at 5 m/s onto the ground reads (0, 5).
    Vec2 relativeVelocity() const { return relativeVelocity_; }

private:
    friend class detail::ContactDispatcher;

    Ref<Collider2D> collider_;
    Ref<Collider2D> otherCollider_;
    Ref<Rigidbody2D> rigidbody_;
    Ref<Rigidbody2D> otherRigidbody_;
    std::array<ContactPoint2D, 2> contacts_{};
    int contactCount_ = 0;
    Vec2 relativeVelocity_;
};

}  // namespace engine
