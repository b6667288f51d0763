#pragma once

#include "engine/physics/detail/ColliderRecord.h"
#include "engine/physics/detail/RecordPool.h"
#include "engine/physics/detail/ShapeGeometry.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2World;

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace engine::detail {

class BodyBridge;

/// Collider2D's side of Box2D: places each registered collider's shapes as fixtures on the body of its
/// nearest rigidbody (or on a static body of its own), rebuilds them when the collider changes and keeps
/// the colliders' records. Delivers no callbacks: the world does that after each call.
class ColliderBridge {
public:
    ColliderBridge(b2World& world, BodyBridge& bodies);

    const ColliderRecord* Find(const Collider2D& collider) const;
    bool IsRegistered(const Collider2D& collider) const;
    /// Whether the collider's shapes are on a body now.
    bool IsPlaced(const Collider2D& collider) const;

    /// Registers the collider (unless it is already) and places it if it can be.
    void Add(Collider2D& collider);
    /// Takes its shapes out of the world and unregisters it; false if it was not registered.
    bool Remove(Collider2D& collider);
    /// Forgets the record of a collider that is going away (after `Remove`).
    void Release(Collider2D& collider);
    /// Takes a placed collider's shapes out and puts them back (after a change of what they are made of).
    void Replace(Collider2D& collider);
    /// Rebuilds a placed collider's shapes after a change of its geometry or its frame.
    void Reshape(Collider2D& collider);
    /// Makes Box2D ask the contact filter again about the collider's fixtures.
    void Refilter(const Collider2D& collider);

    /// Moves onto `body` the colliders whose nearest rigidbody is `rigidbody` (which just entered).
    void Gather(const Rigidbody2D& rigidbody, const b2Body& body);
    /// Appends the slots of the colliders whose fixtures are on `body`.
    void CollectOn(const b2Body& body, std::vector<std::uint32_t>& out) const;
    /// Forgets the fixtures of a collider whose body Box2D has destroyed.
    void Drop(std::uint32_t slot);
    /// Places the collider again if it is still registered and enabled.
    void PlaceIfEnabled(std::uint32_t slot);

    /// Appends the registered colliders whose objects are being destroyed.
    void CollectDying(std::vector<Collider2D*>& out) const;
    /// Before a step: static colliders moved by code teleport their bodies, and colliders whose scale or
    /// place on their body changed are reshaped.
    void SyncBeforeStep();

private:
    void Place(std::uint32_t slot);
    void Unplace(std::uint32_t slot);
    void Reshape(std::uint32_t slot);
    ShapeFrame FrameFor(const Collider2D& collider, const Rigidbody2D* rigidbody) const;

    b2World& world_;
    BodyBridge& bodies_;
    RecordPool<ColliderRecord> pool_;
    /// Slots of the registered colliders, in the order they registered.
    std::vector<std::uint32_t> order_;
    std::vector<ConvexShape> shapes_;
};

}  // namespace engine::detail
