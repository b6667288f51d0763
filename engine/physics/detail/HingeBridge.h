#pragma once

#include "engine/core/Math.h"
#include "engine/physics/detail/HingeRecord.h"
#include "engine/physics/detail/RecordPool.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2World;

namespace engine {
class HingeJoint2D;
}

namespace engine::detail {

class BodyBridge;

/// HingeJoint2D's side of Box2D: makes each registered hinge's revolute joint as soon as both its bodies
/// are in the world, destroys it when either leaves, and keeps the hinges' records.
class HingeBridge {
public:
    HingeBridge(b2World& world, b2Body& ground, BodyBridge& bodies);

    const HingeRecord* Find(const HingeJoint2D& hinge) const;
    bool IsRegistered(const HingeJoint2D& hinge) const;

    /// Registers the hinge (unless it is already) and makes its joint if it can.
    void Add(HingeJoint2D& hinge);
    /// Destroys the joint and unregisters the hinge.
    void Remove(HingeJoint2D& hinge);
    /// Forgets the record of a hinge that is going away (after `Remove`).
    void Release(HingeJoint2D& hinge);
    /// Makes a registered hinge's joint again from its current settings.
    void Rebuild(HingeJoint2D& hinge);
    /// The connected anchor is worked out again when the joint is next made; `reportAgain` also lets a
    /// missing body be reported again.
    void Unresolve(HingeJoint2D& hinge, bool reportAgain);

    /// Makes the joints of registered hinges that have none yet, where both bodies are in the world.
    void CreatePending();
    /// Destroys the joints on `body` (before Box2D would destroy them with it).
    void DestroyOn(const b2Body& body);
    /// Appends the registered hinges whose objects are being destroyed.
    void CollectDying(std::vector<HingeJoint2D*>& out) const;

private:
    void TryCreate(HingeRecord& record);
    void Destroy(HingeRecord& record);

    b2World& world_;
    b2Body& ground_;
    BodyBridge& bodies_;
    RecordPool<HingeRecord> pool_;
    /// Slots of the registered hinges, in the order they registered.
    std::vector<std::uint32_t> order_;
};

}  // namespace engine::detail
