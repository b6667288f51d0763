#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Box2DConvert.h"
#include "engine/physics/detail/CollisionFilter.h"
#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/ContactRecorder.h"
#include "engine/scene/SceneLoader.h"

#include <box2d/box2d.h>

namespace engine {

using detail::FromB2;
using detail::ToB2;

namespace {

// The platform's solver settings.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Frame times are summed in double; this keeps a run of equal frames from missing a step by rounding.
constexpr double kStepEpsilon = 1.0e-6;
constexpr std::size_t kReservedObjects = 256;

void ReadGravitySetting(const Json& value, Scene& scene, LoadContext& context) {
    Vec2 gravity = PhysicsWorld::kDefaultGravity;
    const std::size_t errorsBefore = context.errors().size();
    FieldCodec<Vec2>::Read(value, gravity, context);
    if (context.errors().size() != errorsBefore) return;
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->GetSystem<PhysicsWorld>().SetSceneGravity(scene, gravity);
}

[[maybe_unused]] const bool kGravitySettingRegistered =
    (SceneLoader::RegisterSceneSetting("gravity", ReadGravitySetting), true);

// Hinges with no connected body are pinned to this body, which never moves.
b2Body* CreateGround(b2World& world) {
    b2BodyDef def;
    return world.CreateBody(&def);
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(ToB2(kDefaultGravity))),
      recorder_(std::make_unique<detail::ContactRecorder>()),
      filter_(std::make_unique<detail::CollisionFilter>()),
      ground_(CreateGround(*world_)),
      bodies_(*world_, colliders_, hinges_),
      colliders_(*world_, bodies_),
      hinges_(*world_, *ground_, bodies_) {
    world_->SetContactListener(recorder_.get());
    world_->SetContactFilter(filter_.get());
    dyingBodies_.reserve(kReservedObjects);
    dyingColliders_.reserve(kReservedObjects);
    dyingHinges_.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the runtime drops its systems; any still here find the world gone
    // (they hold it by Ref), and their records go with it.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_.reset();
}

void PhysicsWorld::FixedUpdate(float deltaTime) {
    ApplySceneGravity();
    // No scene is ever half-built while the frame loop runs, so a remembered gravity that did not belong
    // to the active scene came from a scene that failed to load.
    gravityScene_ = nullptr;

    accumulator_ += static_cast<double>(deltaTime);
    int steps = 0;
    while (accumulator_ + kStepEpsilon >= static_cast<double>(kFixedDeltaTime)) {
        if (steps == kMaxStepsPerFrame) {
            accumulator_ = 0.0;
            break;
        }
        accumulator_ -= static_cast<double>(kFixedDeltaTime);
        Step();
        ++steps;
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    stepsLastFrame_ = steps;
}

void PhysicsWorld::Step() {
    SyncBeforeStep();
    world_->Step(kFixedDeltaTime, kVelocityIterations, kPositionIterations);
    bodies_.SyncAfterStep();
    ++stepCount_;
    DeliverEvents();
}

void PhysicsWorld::SyncBeforeStep() {
    syncing_ = true;
    ApplySceneGravity();
    RemoveDying();
    bodies_.SyncBeforeStep(kFixedDeltaTime);
    colliders_.SyncBeforeStep();
    hinges_.CreatePending();
    syncing_ = false;
    DeliverEvents();
}

void PhysicsWorld::RemoveDying() {
    // An object destroyed during the frame is removed only at its end; its shapes leave now so that it
    // meets nothing more. Colliders go before bodies so none is re-homed on the way. Nothing can be dying
    // that was not marked since the last sweep, so with no new marks there is nothing to look for.
    if (Runtime* runtime = Runtime::TryCurrent()) {
        const std::uint64_t marks = runtime->destroyMarks();
        if (runtime == sweptRuntime_ && marks == sweptMarks_) return;
        sweptRuntime_ = runtime;
        sweptMarks_ = marks;
    } else {
        sweptRuntime_ = nullptr;
    }
    dyingHinges_.clear();
    hinges_.CollectDying(dyingHinges_);
    for (HingeJoint2D* hinge : dyingHinges_) RemoveHinge(*hinge);

    dyingColliders_.clear();
    colliders_.CollectDying(dyingColliders_);
    for (Collider2D* collider : dyingColliders_) RemoveCollider(*collider);

    dyingBodies_.clear();
    bodies_.CollectDying(dyingBodies_);
    for (Rigidbody2D* rigidbody : dyingBodies_) RemoveBody(*rigidbody);
}

void PhysicsWorld::DeliverEvents() {
    if (delivering_ || syncing_ || recorder_->events().empty()) return;
    delivering_ = true;
    // Callbacks may add events (a disabled collider's exits); they are delivered in this same round.
    for (std::size_t i = 0; i < recorder_->events().size(); ++i) {
        const detail::ContactEvent event = recorder_->events()[i];
        detail::ContactDispatcher::Deliver(event);
    }
    recorder_->Clear();
    delivering_ = false;
}

Vec2 PhysicsWorld::gravity() {
    ApplySceneGravity();
    return FromB2(world_->GetGravity());
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    ApplySceneGravity();
    world_->SetGravity(ToB2(gravity));
    // Box2D leaves sleeping bodies asleep under a new gravity.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    }
}

void PhysicsWorld::SetSceneGravity(const Scene& scene, Vec2 gravity) {
    gravityScene_ = &scene;
    sceneGravity_ = gravity;
}

void PhysicsWorld::ApplySceneGravity() {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return;
    const Scene* active = &runtime->activeScene();
    if (active == lastActiveScene_) return;
    lastActiveScene_ = active;
    if (gravityScene_ == active) {
        gravityScene_ = nullptr;
        SetGravity(sceneGravity_);
    }
}

void PhysicsWorld::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    if (&a == &b) return;
    filter_->Set(a.handle(), b.handle(), ignore);
    // Box2D asks the filter only when a pair is created; Refilter makes it ask again at the next step,
    // which ends a contact the pair has now (with its exits) or lets an un-ignored pair meet again.
    colliders_.Refilter(a);
    colliders_.Refilter(b);
}

bool PhysicsWorld::IsIgnoringCollision(const Collider2D& a, const Collider2D& b) const {
    return filter_->IsIgnored(a.handle(), b.handle());
}

bool PhysicsWorld::IsTouching(const Collider2D& a, const Collider2D& b) const {
    return recorder_->IsTouching(a.handle(), b.handle());
}

void PhysicsWorld::AddBody(Rigidbody2D& rigidbody) {
    if (bodies_.BodyOf(rigidbody)) return;
    ApplySceneGravity();
    bodies_.Add(rigidbody);
    DeliverEvents();
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rigidbody, bool deliver) {
    if (bodies_.Remove(rigidbody) && deliver) DeliverEvents();
}

void PhysicsWorld::ReleaseBody(Rigidbody2D& rigidbody) {
    RemoveBody(rigidbody, false);
    bodies_.Release(rigidbody);
}

void PhysicsWorld::AddCollider(Collider2D& collider) {
    if (colliders_.IsRegistered(collider)) return;
    ApplySceneGravity();
    colliders_.Add(collider);
}

void PhysicsWorld::RemoveCollider(Collider2D& collider, bool deliver) {
    if (colliders_.Remove(collider) && deliver) DeliverEvents();
}

void PhysicsWorld::ReleaseCollider(Collider2D& collider) {
    RemoveCollider(collider, false);
    colliders_.Release(collider);
}

void PhysicsWorld::ReplaceCollider(Collider2D& collider) {
    if (!colliders_.IsPlaced(collider)) return;
    colliders_.Replace(collider);
    DeliverEvents();
}

void PhysicsWorld::ReshapeCollider(Collider2D& collider) {
    if (!colliders_.IsPlaced(collider)) return;
    colliders_.Reshape(collider);
    DeliverEvents();
}

void PhysicsWorld::ForgetCollider(const Collider2D& collider) { filter_->Forget(collider.handle()); }

void PhysicsWorld::AddHinge(HingeJoint2D& hinge) { hinges_.Add(hinge); }

void PhysicsWorld::RemoveHinge(HingeJoint2D& hinge) { hinges_.Remove(hinge); }

void PhysicsWorld::ReleaseHinge(HingeJoint2D& hinge) {
    hinges_.Remove(hinge);
    hinges_.Release(hinge);
}

}  // namespace engine
