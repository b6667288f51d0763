/*
 * Holds a rigidbody's settings and passes changes on to its Box2D body while there is one. The
 * component keeps no pointer to that body: calls look it up through `world_` and get null while it
 * is out of the world. Setters store the value first, so a change made without a body is used when
 * `BodyBridge::Add` builds the next one. Velocities differ: once a record exists, its kept values,
 * not the fields here, seed the new body.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BodyRecord.h"
#include "engine/physics/detail/Box2DConvert.h"
#include "engine/scene/Registry.h"

#include <box2d/box2d.h>

#include <cmath>

namespace engine {

using detail::FromB2;
using detail::ToB2;
using detail::ToDegrees;
using detail::ToRadians;

ENGINE_COMPONENT(Rigidbody2D)

namespace {

bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Box2D asserts (and ends the program) on a body with a non-finite velocity or pose, so such values from
// game code are refused here.
bool Refuse(const Rigidbody2D& body, const char* what) {
    Log::Error("[Physics] " + body.Label() + ": ignored a non-finite " + what);
    // True in every case, so a caller can join test and log in one condition: the log runs only
    // for a bad value, and the caller then returns.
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
    // Normally out of the world since OnDisable; this also forgets the record.
    if (PhysicsWorld* world = world_.Get()) world->ReleaseBody(*this);
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld& world = Runtime::Current().GetSystem<PhysicsWorld>();
    // OnDisable leaves this set, so velocity() can still reach the record's kept values while the
    // body is out.
    world_ = &world;
    world.AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (PhysicsWorld* world = world_.Get()) world->RemoveBody(*this);
}

b2Body* Rigidbody2D::body() const {
    const PhysicsWorld* world = world_.Get();
    // Null before the first OnEnable, after the world is gone, and while the record has no body.
    return world ? world->bodies().BodyOf(*this) : nullptr;
}

bool Rigidbody2D::isSimulated() const { return body() != nullptr; }

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    bodyType_ = type;
    b2Body* native = body();
    if (!native) return;
    native->SetType(ToB2(type));
    PhysicsWorld& world = *world_;
    // SetType recomputes the mass from the fixtures, whose density is 1: a 2 by 3 m box turned
    // dynamic would weigh 6 kg until the configured mass is put back.
    world.bodies().ApplyMass(*this);
    // Box2D drops the body's contacts when its type changes; their exits are due now.
    world.DeliverEvents();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    b2Body* native = body();
    if (!native) return;
    native->SetGravityScale(scale);
    // Box2D does not wake a body for a new gravity scale; a sleeping one would stay where it is.
    native->SetAwake(true);
}

void Rigidbody2D::SetMass(float mass) {
    mass_ = mass;
    // ApplyMass reads the field just set and uses 1 kg for zero or less, though mass() still
    // returns the given number.
    if (PhysicsWorld* world = world_.Get()) world->bodies().ApplyMass(*this);
}

void Rigidbody2D::SetLinearDrag(float drag) {
    linearDrag_ = drag;
    if (b2Body* native = body()) native->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (b2Body* native = body()) native->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    b2Body* native = body();
    if (!native) return;
    native->SetFixedRotation(freeze);  // resets the mass data
    world_->bodies().ApplyMass(*this);
}

void Rigidbody2D::SetFreezePositionX(bool freeze) {
    freezePositionX_ = freeze;
    // Takes the body's present x as the one to hold. Frozen at x = 3 and pushed to 3.1 in a step,
    // the body is put back at 3 after it.
    if (PhysicsWorld* world = world_.Get()) world->bodies().FreezeHere(*this, true, false);
}

void Rigidbody2D::SetFreezePositionY(bool freeze) {
    freezePositionY_ = freeze;
    if (PhysicsWorld* world = world_.Get()) world->bodies().FreezeHere(*this, false, true);
}

void Rigidbody2D::SetCollisionDetection(CollisionDetectionMode2D mode) {
    collisionDetection_ = mode;
    if (b2Body* native = body()) native->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

// The field holds the last value set, not what the simulation made of it, so it answers only until
// a record exists.
Vec2 Rigidbody2D::velocity() const {
    const PhysicsWorld* world = world_.Get();
    const detail::BodyRecord* record = world ? world->bodies().Find(*this) : nullptr;
    if (!record) return velocity_;
    return record->body ? FromB2(record->body->GetLinearVelocity()) : record->keptVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!IsFinite(velocity) && Refuse(*this, "velocity")) return;
    velocity_ = velocity;
    PhysicsWorld* world = world_.Get();
    if (!world) return;
    if (b2Body* native = world->bodies().BodyOf(*this)) {
        // Box2D ignores this on a static body and wakes a sleeping one if the velocity is not
        // zero.
        native->SetLinearVelocity(ToB2(velocity));
    } else {
        world->bodies().KeepVelocity(*this, velocity);
    }
}

float Rigidbody2D::angularVelocity() const {
    const PhysicsWorld* world = world_.Get();
    const detail::BodyRecord* record = world ? world->bodies().Find(*this) : nullptr;
    if (!record) return angularVelocity_;
    // The body works in radians, the record in degrees, so only the first is converted.
    return record->body ? ToDegrees(record->body->GetAngularVelocity()) : record->keptAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond) && Refuse(*this, "angular velocity")) return;
    angularVelocity_ = degreesPerSecond;
    PhysicsWorld* world = world_.Get();
    if (!world) return;
    if (b2Body* native = world->bodies().BodyOf(*this)) {
        native->SetAngularVelocity(ToRadians(degreesPerSecond));
    } else {
        world->bodies().KeepAngularVelocity(*this, degreesPerSecond);
    }
}

Vec2 Rigidbody2D::position() const {
    const b2Body* native = body();
    // After code moves the transform, this gives the old pose until the next step teleports the
    // body.
    return native ? FromB2(native->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
    const b2Body* native = body();
    return native ? ToDegrees(native->GetAngle()) : transform().rotationZ();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    b2Body* native = body();
    // Without a body the force is dropped, not kept for later.
    if (!native) return;
    if (!IsFinite(force) && Refuse(*this, "force")) return;
    if (mode == ForceMode2D::Impulse) {
        // An impulse of 6 N·s on 2 kg adds 3 m/s at once; a force of 6 N adds 0.06 m/s over a 0.02
        // s step.
        native->ApplyLinearImpulseToCenter(ToB2(force), true);
    } else {
        native->ApplyForceToCenter(ToB2(force), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* native = body();
    if (!native) return;
    if (!std::isfinite(torque) && Refuse(*this, "torque")) return;
    if (mode == ForceMode2D::Impulse) {
        native->ApplyAngularImpulse(torque, true);
    } else {
        native->ApplyTorque(torque, true);
    }
}

void Rigidbody2D::MovePosition(Vec2 position) {
    if (!IsFinite(position) && Refuse(*this, "position")) return;
    if (!body()) {
        transform().SetPosition({position.x, position.y, transform().position().z});
        return;
    }
    // SyncBeforeStep turns the target into a velocity: 0.5 m in 0.02 s gives 25 m/s for that step.
    // A frozen axis is cleared after that, so it does not move.
    world_->bodies().QueueMove(*this, position);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees) && Refuse(*this, "rotation")) return;
    if (!body()) {
        transform().SetRotationZ(degrees);
        return;
    }
    // The turn is target minus current angle, unwrapped: from 350 to 10 degrees it goes back 340,
    // not on 20.
    world_->bodies().QueueRotation(*this, degrees);
}

bool Rigidbody2D::IsAwake() const {
    const b2Body* native = body();
    // Also false without a body; isSimulated() tells that from sleep.
    return native && native->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (b2Body* native = body()) native->SetAwake(true);
}

}  // namespace engine
