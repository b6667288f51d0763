#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

namespace detail {
struct HingeRecord;
}

/// A hinge motor: drives the joint towards `motorSpeed` (degrees per second) with at most
/// `maxMotorTorque` (N·m). A value: read it, change it, write it back with `SetMotor`.
struct JointMotor2D {
    float motorSpeed = 0.0f;
    float maxMotorTorque = 10000.0f;

    static void Describe(Fields<JointMotor2D>& fields);
};

/// The range a hinge may turn through, in degrees relative to its angle when the joint was made.
/// A strong motor can push past a limit by about 2 degrees before the limit catches it.
struct JointAngleLimits2D {
    float min = 0.0f;
    float max = 359.0f;

    static void Describe(Fields<JointAngleLimits2D>& fields);
};

/// Pins this object's Rigidbody2D (it needs one on the same object) to `connectedBody`, or to a fixed
/// point of the world when there is none, so that they turn about one shared point (Box2D's revolute
/// joint).
///
/// Anchors: `anchor` is in this object's local space (scaled with it). With a connected body,
/// `connectedAnchor` is in that body's local space, otherwise in world space. With
/// `autoConfigureConnectedAnchor` (the default) the connected anchor is taken, when the joint is made,
/// at the anchor's world position, and kept for later.
///
/// Angles, as the platform measures them: `jointAngle()` is the connected side's rotation relative to
/// this body, from the pose the joint was made in, in degrees; `jointSpeed()` and `motorSpeed` are its
/// rate. So with no connected body, a positive motor speed turns this body clockwise and its angle
/// grows as it does.
///
/// The Box2D joint is made at the first step (or at once) where both bodies are in the world, and
/// removed when either leaves; it comes back when they return. If the connected body is destroyed, the
/// joint connects nothing until `SetConnectedBody` is called.
///
/// Scene fields: anchor, connectedBody, connectedAnchor, autoConfigureConnectedAnchor, enableCollision,
/// useMotor, motor {motorSpeed, maxMotorTorque}, useLimits, limits {min, max}.
class HingeJoint2D final : public Component {
public:
    ~HingeJoint2D() override;

    Vec2 anchor() const { return anchor_; }
    void SetAnchor(Vec2 anchor);
    Rigidbody2D* connectedBody() const;
    /// The connected body as it was set, which may be gone since (a hinge whose connected body was
    /// destroyed connects nothing, rather than the world).
    const Ref<Rigidbody2D>& connectedBodyRef() const { return connectedBody_; }
    /// Null connects to the world.
    void SetConnectedBody(Rigidbody2D* body);
    /// Once the joint has been made, the anchor it was made with (worked out, with
    /// `autoConfigureConnectedAnchor`).
    Vec2 connectedAnchor() const;
    void SetConnectedAnchor(Vec2 anchor);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool automatic);
    /// Whether the two joined bodies still collide with each other (default false).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool use);
    JointMotor2D motor() const { return motor_; }
    void SetMotor(JointMotor2D motor);

    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool use);
    JointAngleLimits2D limits() const { return limits_; }
    /// A min above max is swapped.
    void SetLimits(JointAngleLimits2D limits);

    /// Degrees from the pose the joint was made in; 0 while there is no joint.
    float jointAngle() const;
    /// Degrees per second; 0 while there is no joint.
    float jointSpeed() const;
    /// Whether the Box2D joint exists now.
    bool isConnected() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<HingeJoint2D>& fields);

private:
    const detail::HingeRecord* record() const;
    void Rebuild();
    void Unresolve(bool reportAgain);

    Vec2 anchor_;
    Ref<Rigidbody2D> connectedBody_;
    Vec2 connectedAnchor_;
    bool autoConfigureConnectedAnchor_ = true;
    bool enableCollision_ = false;
    bool useMotor_ = false;
    JointMotor2D motor_;
    bool useLimits_ = false;
    JointAngleLimits2D limits_;

    /// The world that keeps this hinge's record, from its first OnEnable.
    Ref<PhysicsWorld> world_;
};

}  // namespace engine
