#include "engine/physics/HingeJoint2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Box2DConvert.h"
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

HingeJoint2D::~HingeJoint2D() {
    if (world_) world_->RemoveJoint(*this);
}

void HingeJoint2D::OnEnable() { Runtime::Current().GetSystem<PhysicsWorld>().AddJoint(*this); }

void HingeJoint2D::OnDisable() {
    if (world_) world_->RemoveJoint(*this);
}

void HingeJoint2D::Rebuild() {
    if (!world_) return;
    world_->DestroyJoint(*this);
    world_->TryCreateJoint(*this);
}

void HingeJoint2D::SetAnchor(Vec2 anchor) {
    anchor_ = anchor;
    if (autoConfigureConnectedAnchor_) connectedAnchorResolved_ = false;
    Rebuild();
}

void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = body;
    connectedAnchorResolved_ = false;
    reportedMissingBody_ = false;
    Rebuild();
}

void HingeJoint2D::SetConnectedAnchor(Vec2 anchor) {
    connectedAnchor_ = anchor;
    autoConfigureConnectedAnchor_ = false;
    Rebuild();
}

void HingeJoint2D::SetAutoConfigureConnectedAnchor(bool automatic) {
    autoConfigureConnectedAnchor_ = automatic;
    if (automatic) connectedAnchorResolved_ = false;
    Rebuild();
}

void HingeJoint2D::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Rebuild();
}

void HingeJoint2D::SetUseMotor(bool use) {
    useMotor_ = use;
    if (joint_) joint_->EnableMotor(use);
}

void HingeJoint2D::SetMotor(JointMotor2D motor) {
    motor_ = motor;
    if (!joint_) return;
    joint_->SetMotorSpeed(ToRadians(motor.motorSpeed));
    joint_->SetMaxMotorTorque(motor.maxMotorTorque);
}

void HingeJoint2D::SetUseLimits(bool use) {
    useLimits_ = use;
    if (joint_) joint_->EnableLimit(use);
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
    if (limits.min > limits.max) std::swap(limits.min, limits.max);
    limits_ = limits;
    if (joint_) joint_->SetLimits(ToRadians(limits.min), ToRadians(limits.max));
}

float HingeJoint2D::jointAngle() const { return joint_ ? ToDegrees(joint_->GetJointAngle()) : 0.0f; }

float HingeJoint2D::jointSpeed() const { return joint_ ? ToDegrees(joint_->GetJointSpeed()) : 0.0f; }

}  // namespace engine
