#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/physics/detail/BodyBridge.h"
#include "engine/physics/detail/ColliderBridge.h"
#include "engine/physics/detail/HingeBridge.h"

#include <cstdint>
#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace engine {

class Collider2D;
class HingeJoint2D;
class Rigidbody2D;
class Scene;

namespace detail {
class CollisionFilter;
class ContactRecorder;
}  // namespace detail

/// The 2D physics of one runtime: owns the Box2D world. Reach it with
/// `Runtime::Current().GetSystem<PhysicsWorld>()` (game code usually goes through `Physics2D`).
///
/// Time: `FixedUpdate` adds the frame's scaled time to an accumulator and runs one 0.02 s step per
/// 0.02 s in it, at most 8 per frame; a frame that would need more runs 8 and forgets the rest of its
/// time (so a long stall does not make the game run on fast-forward).
///
/// Each step: bodies and colliders whose objects are being destroyed leave the world; transforms moved
/// by code teleport their bodies; changed scales reshape colliders; pending hinges are made; Box2D
/// steps; dynamic and kinematic bodies write their pose back to their transforms; then the contact
/// callbacks of the step run, in the order Box2D reported the contacts.
///
/// Contact callbacks: OnCollisionEnter2D/Exit2D (solid pairs) and OnTriggerEnter2D/Exit2D (pairs where
/// either collider is a trigger) go to every component of the object of each collider, and of its
/// rigidbody's object if that is another one, each side naming the other. One enter per collider pair
/// until its exit. Receivers are objects that are active in the hierarchy and not being destroyed;
/// their components get the call whether enabled or not (so a disabled script can switch itself on in
/// response), except components being destroyed. Each call goes through the exception boundary.
///
/// Exits when something leaves the world: the contacts of a collider that leaves end at once (those of
/// a pair told to `IgnoreCollision` at the next step), and their exits are delivered by the same rule.
/// So disabling a collider component, or ignoring a pair, sends exits to both sides; deactivating or
/// destroying an object sends them only to the other side, since the side that left has no live
/// receivers. Exits caused by code outside the step are delivered at once, before the call that caused
/// them returns; those caused by a collision callback are delivered in the same round of callbacks.
///
/// Inside callbacks the Box2D world is not locked: setting velocities applies at once, and creating,
/// disabling or destroying objects is safe (destruction itself waits for the end of the frame; the
/// object's shapes leave the world at the next step).
///
/// Gravity: (0, -9.81) by default; `SetGravity` by code, or per scene with the scene key
/// `"gravity": [x, y]`. A scene's gravity is applied when that scene becomes the active scene (before
/// its first step, and before any `SetGravity` its objects make while waking, which then wins); a scene
/// without the key keeps the gravity in force.
///
/// The Box2D side of every rigidbody, collider and hinge is a record in the world's storage, made at the
/// component's first OnEnable and forgotten when it is destroyed; the components find theirs through
/// their own handle. The world is an Object so that they hold it by `Ref`: a component that outlives its
/// world (the runtime drops its systems) finds it gone.
class PhysicsWorld final : public System, public Object {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr Vec2 kDefaultGravity{0.0f, -9.81f};

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedUpdate(float deltaTime) override;
    /// One fixed step with its transform sync and callbacks (FixedUpdate's unit; benchmarks and tools).
    void Step();

    Vec2 gravity();
    void SetGravity(Vec2 gravity);

    /// From now on `a` and `b` never touch (or touch again, with `ignore` false). A contact they have
    /// ends at the next step, with exits. Kept until either collider is destroyed.
    void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
    bool IsIgnoringCollision(const Collider2D& a, const Collider2D& b) const;
    bool IsTouching(const Collider2D& a, const Collider2D& b) const;

    /// Steps run since the world was made, and in the last frame.
    std::int64_t stepCount() const { return stepCount_; }
    int stepsLastFrame() const { return stepsLastFrame_; }

    /// The Box2D world, for engine queries (`Physics2D`). Never create or destroy Box2D objects through it.
    b2World& native() { return *world_; }

    /// Remembers a scene's gravity key while the scene is staged (the scene setting reader calls it).
    void SetSceneGravity(const Scene& scene, Vec2 gravity);

private:
    // The components reach their records and the bridge through these; nothing else does.
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class HingeJoint2D;

    const detail::BodyBridge& bodies() const { return bodies_; }
    detail::BodyBridge& bodies() { return bodies_; }
    const detail::ColliderBridge& colliders() const { return colliders_; }
    const detail::HingeBridge& hinges() const { return hinges_; }
    detail::HingeBridge& hinges() { return hinges_; }

    void AddBody(Rigidbody2D& rigidbody);
    /// `deliver` false leaves the exits for the next delivery (a component's destructor must not call out).
    void RemoveBody(Rigidbody2D& rigidbody, bool deliver = true);
    /// Removes the body and forgets its record (the component's destructor).
    void ReleaseBody(Rigidbody2D& rigidbody);
    /// Registered colliders are placed on a body as soon as they can be.
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider, bool deliver = true);
    void ReleaseCollider(Collider2D& collider);
    /// A placed collider's shapes leave and come back (a trigger that turns solid, or back).
    void ReplaceCollider(Collider2D& collider);
    /// A placed collider's geometry changed.
    void ReshapeCollider(Collider2D& collider);
    void ForgetCollider(const Collider2D& collider);
    void AddHinge(HingeJoint2D& hinge);
    void RemoveHinge(HingeJoint2D& hinge);
    void ReleaseHinge(HingeJoint2D& hinge);

    void ApplySceneGravity();
    void RemoveDying();
    void SyncBeforeStep();
    /// Delivers the recorded events, unless a delivery or a sync is already under way (it will).
    void DeliverEvents();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<detail::ContactRecorder> recorder_;
    std::unique_ptr<detail::CollisionFilter> filter_;
    b2Body* ground_ = nullptr;
    detail::BodyBridge bodies_;
    detail::ColliderBridge colliders_;
    detail::HingeBridge hinges_;

    // Scratch space reused across steps.
    std::vector<Rigidbody2D*> dyingBodies_;
    std::vector<Collider2D*> dyingColliders_;
    std::vector<HingeJoint2D*> dyingHinges_;

    double accumulator_ = 0.0;
    std::int64_t stepCount_ = 0;
    int stepsLastFrame_ = 0;
    bool delivering_ = false;
    bool syncing_ = false;

    const Scene* gravityScene_ = nullptr;
    Vec2 sceneGravity_;
    const Scene* lastActiveScene_ = nullptr;
    /// The runtime's destroy marks when the dying sweep last ran.
    std::uint64_t sweptMarks_ = 0;
    const void* sweptRuntime_ = nullptr;
};

}  // namespace engine
