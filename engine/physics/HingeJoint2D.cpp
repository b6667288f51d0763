/*
 * Keeps a hinge's settings in the component and its live Box2D joint in a record held by the
 * physics world. Changes to the anchors, the connected body or enableCollision call for a new
 * joint, so those setters store the value, drop the resolved connected anchor where it no longer
 * holds, and then rebuild, in that order. Motor and limit changes go to the existing joint, if
 * there is one. Box2D works in radians and the component in degrees, so angles and speeds are
 * converted here.
 */
#include "engine/physics/HingeJoint2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Box2DConvert.h"
#include "engine/physics/detail/HingeRecord.h"
#include "engine/scene/Registry.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

using detail::ToDegrees;
using detail::ToRadians;

ENGINE_COMPONENT(HingeJoint2D)

void JointMotor2D::Describe(Fields<JointMotor2D>& fields) {
    fields.Setting("motorSpeed", &JointMotor2D::motorSpeed).Setting("maxMotorTorque", &JointMotor2D::maxMotorTorque);
}

void JointAngleLimits2D::Describe(Fields<JointAngleLimits2D>& fields) {
    fields.Setting("min", &JointAngleLimits2D::min).Setting("max", &JointAngleLimits2D::max);
}

void HingeJoint2D::Describe(Fields<HingeJoint2D>& fields) {
    fields.Setting("anchor", &HingeJoint2D::anchor_)
        .Setting("connectedBody", &HingeJoint2D::connectedBody_)
        .Setting("connectedAnchor", &HingeJoint2D::connectedAnchor_)
        .Setting("autoConfigureConnectedAnchor", &HingeJoint2D::autoConfigureConnectedAnchor_)
        .Setting("enableCollision", &HingeJoint2D::enableCollision_)
        .Setting("useMotor", &HingeJoint2D::useMotor_)
        .Setting("motor", &HingeJoint2D::motor_)
        .Setting("useLimits", &HingeJoint2D::useLimits_)
        .Setting("limits", &HingeJoint2D::limits_);
}

Rigidbody2D* HingeJoint2D::connectedBody() const { return connectedBody_.Get(); }

const detail::HingeRecord* HingeJoint2D::record() const {
    const PhysicsWorld* world = world_.Get();
    return world ? world->hinges().Find(*this) : nullptr;
}

namespace {

// Null both when there is no record and when the record has no joint, so callers need a single
// check.
b2RevoluteJoint* JointOf(const detail::HingeRecord* record) { return record ? record->joint : nullptr; }

}  // namespace

HingeJoint2D::~HingeJoint2D() {
    if (PhysicsWorld* world = world_.Get()) world->ReleaseHinge(*this);
}

void HingeJoint2D::OnEnable() {
    PhysicsWorld& world = Runtime::Current().GetSystem<PhysicsWorld>();
    world_ = &world;
    world.AddHinge(*this);
}

void HingeJoint2D::OnDisable() {
    if (PhysicsWorld* world = world_.Get()) world->RemoveHinge(*this);
}

void HingeJoint2D::Rebuild() {
    if (PhysicsWorld* world = world_.Get()) world->hinges().Rebuild(*this);
}

void HingeJoint2D::Unresolve(bool reportAgain) {
    if (PhysicsWorld* world = world_.Get()) world->hinges().Unresolve(*this, reportAgain);
}

Vec2 HingeJoint2D::connectedAnchor() const {
    const detail::HingeRecord* found = record();
    // A resolved anchor lives in the record, while connectedAnchor_ keeps the value that was set;
    // that value is the answer until a joint has resolved one.
    return found && found->connectedAnchorResolved ? found->connectedAnchor : connectedAnchor_;
}

bool HingeJoint2D::isConnected() const { return JointOf(record()) != nullptr; }

void HingeJoint2D::SetAnchor(Vec2 anchor) {
    anchor_ = anchor;
    // An automatic connected anchor was derived from the old anchor's position and is now stale;
    // one set by hand stays valid.
    if (autoConfigureConnectedAnchor_) Unresolve(false);
    Rebuild();
}

void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = body;
    Unresolve(true);
    Rebuild();
}

void HingeJoint2D::SetConnectedAnchor(Vec2 anchor) {
    connectedAnchor_ = anchor;
    // Left on, automatic configuration would work out an anchor of its own in place of the one
    // given here.
    autoConfigureConnectedAnchor_ = false;
    Unresolve(false);
    Rebuild();
}

void HingeJoint2D::SetAutoConfigureConnectedAnchor(bool automatic) {
    autoConfigureConnectedAnchor_ = automatic;
    // Switching it off does not discard an anchor that was already resolved.
    if (automatic) Unresolve(false);
    Rebuild();
}

void HingeJoint2D::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Rebuild();
}

void HingeJoint2D::SetUseMotor(bool use) {
    useMotor_ = use;
    if (b2RevoluteJoint* joint = JointOf(record())) joint->EnableMotor(use);
}

void HingeJoint2D::SetMotor(JointMotor2D motor) {
    motor_ = motor;
    b2RevoluteJoint* joint = JointOf(record());
    if (!joint) return;
    // 180 degrees per second becomes about 3.14 rad/s; the torque is in N·m on both sides and
    // passes unchanged.
    joint->SetMotorSpeed(ToRadians(motor.motorSpeed));
    joint->SetMaxMotorTorque(motor.maxMotorTorque);
}

void HingeJoint2D::SetUseLimits(bool use) {
    useLimits_ = use;
    if (b2RevoluteJoint* joint = JointOf(record())) joint->EnableLimit(use);
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
    // Box2D asserts that the lower limit does not exceed the upper. Given min 90 and max -45, the
    // swap stores -45 to 90, passed on as about -0.79 to 1.57 radians.
    if (limits.min > limits.max) std::swap(limits.min, limits.max);
    limits_ = limits;
    if (b2RevoluteJoint* joint = JointOf(record())) joint->SetLimits(ToRadians(limits.min), ToRadians(limits.max));
}

float HingeJoint2D::jointAngle() const {
    const b2RevoluteJoint* joint = JointOf(record());
    // A hinge at its starting pose also reads 0; isConnected tells the two cases apart.
    return joint ? ToDegrees(joint->GetJointAngle()) : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
    const b2RevoluteJoint* joint = JointOf(record());
    return joint ? ToDegrees(joint->GetJointSpeed()) : 0.0f;
}

}  // namespace engine
