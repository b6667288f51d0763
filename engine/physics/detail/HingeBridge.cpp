/*
 * Keeps a Box2D revolute joint for each registered hinge whose bodies are available. Calls find
 * the hinge's record in the pool, change its state and then make or destroy the joint; an attempt
 * that finds a body missing leaves the record registered, and `CreatePending` tries it again.
 * Joints come and go while the record keeps the resolved anchor. A hinge must be removed before it
 * is released, because releasing neither destroys the joint nor takes the slot out of `order_`.
 */
#include "engine/physics/detail/HingeBridge.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/BodyBridge.h"
#include "engine/physics/detail/Box2DConvert.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine::detail {
namespace {

constexpr std::size_t kReservedHinges = 16;

}  // namespace

HingeBridge::HingeBridge(b2World& world, b2Body& ground, BodyBridge& bodies)
    : world_(world), ground_(ground), bodies_(bodies) {
    pool_.Reserve(kReservedHinges);
    order_.reserve(kReservedHinges);
}

const HingeRecord* HingeBridge::Find(const HingeJoint2D& hinge) const { return pool_.Find(hinge); }

bool HingeBridge::IsRegistered(const HingeJoint2D& hinge) const {
    const HingeRecord* record = pool_.Find(hinge);
    return record && record->registered;
}

// A hinge that was removed but not released finds its old record here, and with it the anchor
// resolved earlier.
void HingeBridge::Add(HingeJoint2D& hinge) {
    std::uint32_t slot = pool_.SlotOf(hinge);
    if (slot == RecordPool<HingeRecord>::kNone) {
        slot = pool_.Create(hinge);
        pool_[slot].owner = &hinge;
    }
    HingeRecord& record = pool_[slot];
    if (record.registered) return;
    record.registered = true;
    order_.push_back(slot);
    TryCreate(record);
}

// The record stays in the pool; only the joint and the place in `order_` go.
void HingeBridge::Remove(HingeJoint2D& hinge) {
    const std::uint32_t slot = pool_.SlotOf(hinge);
    if (slot == RecordPool<HingeRecord>::kNone) return;
    Destroy(pool_[slot]);
    pool_[slot].registered = false;
    std::erase(order_, slot);
}

void HingeBridge::Release(HingeJoint2D& hinge) {
    const std::uint32_t slot = pool_.SlotOf(hinge);
    if (slot != RecordPool<HingeRecord>::kNone) pool_.Release(slot);
}

// If a body is missing now, the hinge is left without a joint until `CreatePending` succeeds.
void HingeBridge::Rebuild(HingeJoint2D& hinge) {
    const std::uint32_t slot = pool_.SlotOf(hinge);
    if (slot == RecordPool<HingeRecord>::kNone || !pool_[slot].registered) return;
    Destroy(pool_[slot]);
    TryCreate(pool_[slot]);
}

// Changes only the flags; an existing joint stays as it is until it is made again.
void HingeBridge::Unresolve(HingeJoint2D& hinge, bool reportAgain) {
    const std::uint32_t slot = pool_.SlotOf(hinge);
    if (slot == RecordPool<HingeRecord>::kNone) return;
    pool_[slot].connectedAnchorResolved = false;
    if (reportAgain) pool_[slot].reportedMissingBody = false;
}

void HingeBridge::CreatePending() {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (HingeRecord& record = pool_[order_[i]]; !record.joint) TryCreate(record);
    }
}

// Box2D deletes a body's joints along with it, which would leave `record.joint` dangling. The
// hinges stay registered, so they can get a new joint later.
void HingeBridge::DestroyOn(const b2Body& body) {
    for (std::uint32_t slot : order_) {
        HingeRecord& record = pool_[slot];
        if (record.joint && (record.joint->GetBodyA() == &body || record.joint->GetBodyB() == &body)) {
            Destroy(record);
        }
    }
}

// Only collects: `Remove` erases from `order_`, which this loop is walking.
void HingeBridge::CollectDying(std::vector<HingeJoint2D*>& out) const {
    for (std::uint32_t slot : order_) {
        if (HingeJoint2D* hinge = pool_[slot].owner; hinge->IsBeingDestroyed()) out.push_back(hinge);
    }
}

void HingeBridge::Destroy(HingeRecord& record) {
    if (!record.joint) return;
    world_.DestroyJoint(record.joint);
    record.joint = nullptr;
}

void HingeBridge::TryCreate(HingeRecord& record) {
    HingeJoint2D& hinge = *record.owner;
    if (record.joint || !record.registered || hinge.IsBeingDestroyed()) return;
    Rigidbody2D* own = hinge.GetComponent<Rigidbody2D>();
    if (!own) {
        // Pending hinges are tried repeatedly, so the flag limits this to one error until
        // `Unresolve` clears it. The self-connection error below shares the flag.
        if (!record.reportedMissingBody) {
            Log::Error("[Physics] " + hinge.Label() + ": a hinge needs a Rigidbody2D on its own object; add one");
            record.reportedMissingBody = true;
        }
        return;
    }
    b2Body* ownBody = bodies_.BodyOf(*own);
    // Not an error: the body may enter the world later, and the hinge stays pending.
    if (!ownBody) return;
    b2Body* other = &ground_;
    Rigidbody2D* connected = nullptr;
    // Generation 0 means no connected body was ever set, and the hinge is pinned to the ground
    // body.
    if (hinge.connectedBodyRef().handle().generation != 0) {
        // A connected body that was set and is now gone leaves the hinge connecting nothing.
        connected = hinge.connectedBodyRef().Get();
        if (!connected || connected->IsBeingDestroyed()) return;
        other = bodies_.BodyOf(*connected);
        if (!other) return;
        if (connected == own) {
            if (!record.reportedMissingBody) {
                Log::Error("[Physics] " + hinge.Label() + ": a hinge cannot connect a body to itself");
                record.reportedMissingBody = true;
            }
            return;
        }
    }

    const Vec2 worldAnchor = hinge.transform().TransformPoint(Vec3(hinge.anchor())).xy();
    Vec2 worldConnected;
    // Takes the connected anchor from the current pose, once. With the anchor at world (3, 2) and
    // an unrotated, unscaled connected body at (1, 2), it becomes (2, 0); with no connected body
    // it stays (3, 2). Later joints reuse it, so the hinge keeps its pin point.
    if (hinge.autoConfigureConnectedAnchor() && !record.connectedAnchorResolved) {
        worldConnected = worldAnchor;
        record.connectedAnchor =
            connected ? connected->transform().InverseTransformPoint(Vec3(worldAnchor)).xy() : worldAnchor;
    } else {
        // Until it is resolved the hinge answers with its setting; after that, with the record's.
        record.connectedAnchor = hinge.connectedAnchor();
        worldConnected = connected ? connected->transform().TransformPoint(Vec3(record.connectedAnchor)).xy()
                                   : record.connectedAnchor;
    }
    // Raised only after `connectedAnchor()` was read above, since the flag decides whether the
    // hinge answers with its setting or the record.
    record.connectedAnchorResolved = true;

    const JointAngleLimits2D limits = hinge.limits();
    const JointMotor2D motor = hinge.motor();
    b2RevoluteJointDef def;
    def.bodyA = ownBody;
    def.bodyB = other;
    // Converted by the Box2D bodies rather than the transforms, because a body's frame has no
    // scale.
    def.localAnchorA = ownBody->GetLocalPoint(ToB2(worldAnchor));
    def.localAnchorB = other->GetLocalPoint(ToB2(worldConnected));
    // Makes the pose at creation the joint's zero angle. With own at 30 degrees and other at 90,
    // the reference is 60, and limits of -20 to 20 let other turn between 70 and 110 while own
    // stays still.
    def.referenceAngle = other->GetAngle() - ownBody->GetAngle();
    def.enableLimit = hinge.useLimits();
    // The limits may be given in either order: min 45 and max -10 become -10 to 45.
    def.lowerAngle = ToRadians(std::min(limits.min, limits.max));
    def.upperAngle = ToRadians(std::max(limits.min, limits.max));
    def.enableMotor = hinge.useMotor();
    def.motorSpeed = ToRadians(motor.motorSpeed);
    def.maxMotorTorque = motor.maxMotorTorque;
    def.collideConnected = hinge.enableCollision();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&hinge);
    // Box2D creates no joints while its world is locked, so this must run outside a step and its
    // callbacks.
    record.joint = static_cast<b2RevoluteJoint*>(world_.CreateJoint(&def));
}

}  // namespace engine::detail
