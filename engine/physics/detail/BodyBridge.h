#pragma once

#include "engine/core/Math.h"
#include "engine/physics/detail/BodyRecord.h"
#include "engine/physics/detail/RecordPool.h"

#include <cstdint>
#include <vector>

class b2World;

namespace engine {
class Rigidbody2D;
}

namespace engine::detail {

class ColliderBridge;
class HingeBridge;

/// Rigidbody2D's side of Box2D: makes and destroys the bodies, keeps their records and syncs them with
/// their transforms around each step. Delivers no callbacks: the world does that after each call.
class BodyBridge {
public:
    BodyBridge(b2World& world, ColliderBridge& colliders, HingeBridge& hinges);

    const BodyRecord* Find(const Rigidbody2D& rigidbody) const;
    /// The rigidbody's Box2D body while it is in the world, else null.
    b2Body* BodyOf(const Rigidbody2D& rigidbody) const;

    /// Puts the rigidbody in the world (unless it is in already): makes its body at its transform's pose,
    /// moves onto it the colliders that belong to it and makes the hinges that waited for it.
    void Add(Rigidbody2D& rigidbody);
    /// Takes the body out of the world, keeping its velocity for its return; its hinges go first, and its
    /// colliders pass to the next rigidbody up, or become static, or (for a disabled rigidbody) wait.
    /// False if it was not in the world.
    bool Remove(Rigidbody2D& rigidbody);
    /// Forgets the record of a rigidbody that is going away (after `Remove`).
    void Release(Rigidbody2D& rigidbody);

    /// Gives the body the rigidbody's mass, spread over its solid shapes (dynamic bodies only).
    void ApplyMass(const Rigidbody2D& rigidbody);
    /// What the body comes back with, for a rigidbody out of the world.
    void KeepVelocity(const Rigidbody2D& rigidbody, Vec2 velocity);
    void KeepAngularVelocity(const Rigidbody2D& rigidbody, float degreesPerSecond);
    /// Holds the frozen axes where the body is now.
    void FreezeHere(const Rigidbody2D& rigidbody, bool x, bool y);
    /// MovePosition / MoveRotation targets for the next step.
    void QueueMove(const Rigidbody2D& rigidbody, Vec2 position);
    void QueueRotation(const Rigidbody2D& rigidbody, float degrees);

    /// Appends the rigidbodies in the world whose objects are being destroyed.
    void CollectDying(std::vector<Rigidbody2D*>& out) const;
    /// Before a step: transforms moved by code teleport their bodies; move targets and frozen axes set
    /// the velocities.
    void SyncBeforeStep(float stepSeconds);
    /// After a step: move targets give their borrowed velocities back, frozen axes are restored, and
    /// moving bodies write their pose to their transforms, parents first.
    void SyncAfterStep();

private:
    BodyRecord* Mutable(const Rigidbody2D& rigidbody);

    b2World& world_;
    ColliderBridge& colliders_;
    HingeBridge& hinges_;
    RecordPool<BodyRecord> pool_;
    /// Slots of the bodies in the world, by hierarchy depth (stable within a depth).
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> orphans_;
};

}  // namespace engine::detail
