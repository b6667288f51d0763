#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Box2DConvert.h"
#include "engine/scene/Registry.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

using detail::FromB2;
using detail::ToB2;
using detail::ToDegrees;
using detail::ToRadians;

ENGINE_COMPONENT(Rigidbody2D)

namespace {

// A body without shapes still needs some inertia for hinges and torques to turn it: that of a disc of
// half a metre radius.
constexpr float kShapelessRadius = 0.5f;
// Below this (m²) the shapes are too small to say where the mass sits.
constexpr float kSmallestArea = 1.0e-8f;

bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Box2D asserts (and ends the program) on a body with a non-finite velocity or pose, so such values from
// game code are refused here.
bool Refuse(const Rigidbody2D& body, const char* what) {
    Log::Error("[Physics] " + body.Component::Label() + ": ignored a non-finite " + what);
    return true;
}

}  // namespace

void Rigidbody2D::Describe(Fields<Rigidbody2D>& fields) {
    fields.Setting("bodyType", &Rigidbody2D::bodyType_)
        .Setting("gravityScale", &Rigidbody2D::gravityScale_)
        .Setting("mass", &Rigidbody2D::mass_)
        .Setting("linearDrag", &Rigidbody2D::linearDrag_)
        .Setting("angularDrag", &Rigidbody2D::angularDrag_)
        .Setting("freezeRotation", &Rigidbody2D::freezeRotation_)
        .Setting("freezePositionX", &Rigidbody2D::freezePositionX_)
        .Setting("freezePositionY", &Rigidbody2D::freezePositionY_)
        .Setting("collisionDetection", &Rigidbody2D::collisionDetection_)
        .Setting("velocity", &Rigidbody2D::velocity_)
        .Setting("angularVelocity", &Rigidbody2D::angularVelocity_)
        .Call("WakeUp", &Rigidbody2D::WakeUp);
}

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    // Normally gone in OnDisable already; this covers an object deleted without being put to sleep.
    if (world_) world_->RemoveBody(*this, false);
}

void Rigidbody2D::OnEnable() { Runtime::Current().GetSystem<PhysicsWorld>().AddBody(*this); }

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // The shapes have density 1, so their summed mass is their area; the body's own mass is then spread
    // over them in proportion. Triggers carry no mass.
    float area = 0.0f;
    b2Vec2 weighted(0.0f, 0.0f);
    float inertia = 0.0f;
    for (b2Fixture* fixture = body_->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (fixture->IsSensor()) continue;
        b2MassData piece;
        fixture->GetMassData(&piece);
        area += piece.mass;
        weighted += piece.mass * piece.center;
        inertia += piece.I;
    }
    const float mass = mass_ > 0.0f ? mass_ : 1.0f;
    b2MassData data;
    data.mass = mass;
    if (area > kSmallestArea) {
        data.center = (1.0f / area) * weighted;
        // Box2D takes the inertia about the origin and subtracts m·|c|² again, asserting that something is
        // left: keep the part about the centre large enough to survive that subtraction in floats.
        const float arm = mass * b2Dot(data.center, data.center);
        const float aboutCenter = std::max(inertia * (mass / area) - arm, std::max(1.0e-5f * arm, 1.0e-9f * mass));
        data.I = aboutCenter + arm;
    } else {
        data.center.SetZero();
        data.I = 0.5f * mass * kShapelessRadius * kShapelessRadius;
    }
    body_->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    bodyType_ = type;
    if (!body_) return;
    body_->SetType(ToB2(type));
    ApplyMass();
    // Box2D drops the body's contacts when its type changes; their exits are due now.
    if (world_) world_->DeliverEvents();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    body_->SetAwake(true);
}

void Rigidbody2D::SetMass(float mass) {
    mass_ = mass;
    ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
    linearDrag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (!body_) return;
    body_->SetFixedRotation(freeze);  // resets the mass data
    ApplyMass();
}

void Rigidbody2D::SetFreezePositionX(bool freeze) {
    freezePositionX_ = freeze;
    frozenPosition_.x = position().x;
}

void Rigidbody2D::SetFreezePositionY(bool freeze) {
    freezePositionY_ = freeze;
    frozenPosition_.y = position().y;
}

void Rigidbody2D::SetCollisionDetection(CollisionDetectionMode2D mode) {
    collisionDetection_ = mode;
    if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!IsFinite(velocity) && Refuse(*this, "velocity")) return;
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const { return body_ ? ToDegrees(body_->GetAngularVelocity()) : angularVelocity_; }

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond) && Refuse(*this, "angular velocity")) return;
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(ToRadians(degreesPerSecond));
}

Vec2 Rigidbody2D::position() const { return body_ ? FromB2(body_->GetPosition()) : transform().position().xy(); }

float Rigidbody2D::rotation() const { return body_ ? ToDegrees(body_->GetAngle()) : transform().rotationZ(); }

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!body_) return;
    if (!IsFinite(force) && Refuse(*this, "force")) return;
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    } else {
        body_->ApplyForceToCenter(ToB2(force), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_) return;
    if (!std::isfinite(torque) && Refuse(*this, "torque")) return;
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyAngularImpulse(torque, true);
    } else {
        body_->ApplyTorque(torque, true);
    }
}

void Rigidbody2D::MovePosition(Vec2 position) {
    if (!IsFinite(position) && Refuse(*this, "position")) return;
    if (!body_) {
        transform().SetPosition({position.x, position.y, transform().position().z});
        return;
    }
    hasMoveTarget_ = true;
    moveTarget_ = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees) && Refuse(*this, "rotation")) return;
    if (!body_) {
        transform().SetRotationZ(degrees);
        return;
    }
    hasRotationTarget_ = true;
    rotationTarget_ = degrees;
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

}  // namespace engine
