#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

/// How a body moves. Scene files name the values: "Dynamic", "Kinematic", "Static".
enum class RigidbodyType2D { Dynamic, Kinematic, Static };
/// "Continuous" also sweeps a fast body against other moving bodies (a Box2D bullet); against static
/// colliders every dynamic body is swept anyway.
enum class CollisionDetectionMode2D { Discrete, Continuous };
/// `Force` is in newtons and acts over the next step; `Impulse` (N·s) changes the velocity at once.
enum class ForceMode2D { Force, Impulse };

template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr std::array<std::pair<std::string_view, RigidbodyType2D>, 3> values{
        {{"Dynamic", RigidbodyType2D::Dynamic},
         {"Kinematic", RigidbodyType2D::Kinematic},
         {"Static", RigidbodyType2D::Static}}};
};
template <>
struct EnumNames<CollisionDetectionMode2D> {
    static constexpr std::array<std::pair<std::string_view, CollisionDetectionMode2D>, 2> values{
        {{"Discrete", CollisionDetectionMode2D::Discrete}, {"Continuous", CollisionDetectionMode2D::Continuous}}};
};

/// Puts its object under physics: a Box2D body at the object's world position (x, y) and rotation
/// about z. The colliders on this object and on children without a rigidbody of their own are its
/// shapes. After every step the physics writes the body's pose back to the transform (x, y and rotation
/// z; z of the position is kept); moving the transform by code teleports the body (and wakes it).
///
/// The body exists while the component is active and enabled: a disabled rigidbody takes itself and its
/// colliders out of the world (the platform's "not simulated"); its velocity is kept for when it returns.
/// Setters apply at once, also inside collision callbacks. Units: metres, seconds, kilograms, degrees.
///
/// Scene fields: bodyType, gravityScale, mass, linearDrag, angularDrag, freezeRotation, freezePositionX,
/// freezePositionY, collisionDetection, velocity, angularVelocity.
class Rigidbody2D final : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    /// Multiplies the world's gravity for this body.
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Kilograms, whatever the shapes' areas; the inertia follows the shapes. Dynamic bodies only.
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Damping of linear and angular velocity, 1/s (Box2D damping).
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    /// A frozen axis keeps its position: the body's velocity along it is cleared before each step and
    /// its position restored after it.
    bool freezePositionX() const { return freezePositionX_; }
    void SetFreezePositionX(bool freeze);
    bool freezePositionY() const { return freezePositionY_; }
    void SetFreezePositionY(bool freeze);

    CollisionDetectionMode2D collisionDetection() const { return collisionDetection_; }
    void SetCollisionDetection(CollisionDetectionMode2D mode);

    /// Metres per second.
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// The body's pose (world position and rotation z in degrees); the transform's before the body exists.
    Vec2 position() const;
    float rotation() const;

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddImpulse(Vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }
    /// N·m (or N·m·s for an impulse), counter-clockwise positive.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    /// Moves the body to `position` during the next step (a kinematic body drags what it touches along;
    /// a dynamic one keeps its own velocity afterwards). The last call before a step wins.
    void MovePosition(Vec2 position);
    /// Turns the body to `degrees` during the next step.
    void MoveRotation(float degrees);

    bool IsAwake() const;
    void WakeUp();

    /// Whether the body is in the world now (active, enabled and woken).
    bool isSimulated() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Rigidbody2D>& fields);

private:
    /// The body while it is in the world, else null.
    b2Body* body() const;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.0f;
    float mass_ = 1.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool freezePositionX_ = false;
    bool freezePositionY_ = false;
    CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;
    Vec2 velocity_;
    float angularVelocity_ = 0.0f;

    /// The world that keeps this rigidbody's record, from its first OnEnable.
    Ref<PhysicsWorld> world_;
};

}  // namespace engine
