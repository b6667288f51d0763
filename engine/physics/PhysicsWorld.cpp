#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Box2DConvert.h"
#include "engine/physics/detail/CollisionFilter.h"
#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/ContactRecorder.h"
#include "engine/scene/SceneLoader.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

using detail::FromB2;
using detail::ToB2;
using detail::ToDegrees;
using detail::ToRadians;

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

int DepthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.parent(); t; t = t->parent()) ++depth;
    return depth;
}

b2Fixture* CreateFixture(b2Body& body, Collider2D& collider, const detail::ConvexShape& shape, float friction,
                         float bounciness, bool trigger) {
    b2FixtureDef def;
    b2CircleShape circle;
    b2PolygonShape polygon;
    if (shape.circle) {
        circle.m_p = ToB2(shape.center);
        circle.m_radius = shape.radius;
        def.shape = &circle;
    } else {
        b2Vec2 points[detail::ConvexShape::kMaxPoints];
        for (int i = 0; i < shape.count; ++i) points[i] = ToB2(shape.points[static_cast<std::size_t>(i)]);
        polygon.Set(points, shape.count);
        def.shape = &polygon;
    }
    def.friction = friction;
    def.restitution = bounciness;
    def.isSensor = trigger;
    // Rigidbody2D sets the mass itself; density 1 only spreads it over the shapes.
    def.density = 1.0f;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    return body.CreateFixture(&def);
}

bool SameLayout(const std::vector<b2Fixture*>& fixtures, const std::vector<detail::ConvexShape>& shapes) {
    if (fixtures.size() != shapes.size()) return false;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if ((fixtures[i]->GetType() == b2Shape::e_circle) != shapes[i].circle) return false;
    }
    return true;
}

// SetTransform wakes nothing: neither the body (a sleeping one stays asleep where it was put) nor what
// rests on it (a ball on a moved platform would hang in the air).
void Teleport(b2Body& body, b2Vec2 position, float radians) {
    body.SetTransform(position, radians);
    if (body.GetType() != b2_staticBody) body.SetAwake(true);
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
}

bool IsFinite(Vec2 position, float rotation) {
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(rotation);
}

// Box2D asserts (and ends the program) on a non-finite pose. A transform moved to one by code keeps its
// body where it was, with one error line: the bad pose is taken as synced, so it is not seen again.
bool AcceptPose(const Component& component, Vec2& syncedPosition, float& syncedRotation, Vec3 position,
                float rotation) {
    if (IsFinite(position.xy(), rotation)) return true;
    if (IsFinite(syncedPosition, syncedRotation)) {
        Log::Error("[Physics] " + component.Component::Label() +
                   ": the transform was moved to a non-finite pose; its body stays where it was");
    }
    syncedPosition = position.xy();
    syncedRotation = rotation;
    return false;
}

template <class T>
void EraseRef(std::vector<Ref<T>>& list, T& item) {
    std::erase(list, Ref<T>(&item));
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(ToB2(kDefaultGravity))),
      recorder_(std::make_unique<detail::ContactRecorder>()),
      filter_(std::make_unique<detail::CollisionFilter>()) {
    world_->SetContactListener(recorder_.get());
    world_->SetContactFilter(filter_.get());
    b2BodyDef groundDef;
    ground_ = world_->CreateBody(&groundDef);
    bodies_.reserve(kReservedObjects);
    colliders_.reserve(kReservedObjects);
    joints_.reserve(16);
    dyingBodies_.reserve(kReservedObjects);
    dyingColliders_.reserve(kReservedObjects);
    dyingJoints_.reserve(16);
    orphans_.reserve(kReservedObjects);
    shapes_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the runtime drops its systems; any still listed lose their Box2D
    // pointers here, before the world that owns those objects goes.
    for (const auto& ref : bodies_) {
        if (Rigidbody2D* rigidbody = ref.Get()) {
            rigidbody->body_ = nullptr;
            rigidbody->world_ = nullptr;
        }
    }
    for (const auto& ref : colliders_) {
        if (Collider2D* collider = ref.Get()) {
            collider->fixtures_.clear();
            collider->body_ = nullptr;
            collider->ownBody_ = nullptr;
            collider->registered_ = false;
            collider->world_ = nullptr;
        }
    }
    for (const auto& ref : joints_) {
        if (HingeJoint2D* joint = ref.Get()) {
            joint->joint_ = nullptr;
            joint->registered_ = false;
            joint->world_ = nullptr;
        }
    }
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_.reset();
}

// ---- time ----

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
    SyncAfterStep();
    ++stepCount_;
    DeliverEvents();
}

void PhysicsWorld::SyncBeforeStep() {
    syncing_ = true;
    ApplySceneGravity();
    RemoveDying();

    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody2D* rigidbody = bodies_[i].Get();
        if (!rigidbody || !rigidbody->body_) continue;
        b2Body* body = rigidbody->body_;
        const Transform& transform = rigidbody->transform();
        const Vec3 position = transform.position();
        const float rotation = transform.rotationZ();
        if ((position.x != rigidbody->syncedPosition_.x || position.y != rigidbody->syncedPosition_.y ||
             rotation != rigidbody->syncedRotation_) &&
            AcceptPose(*rigidbody, rigidbody->syncedPosition_, rigidbody->syncedRotation_, position, rotation)) {
            // Code moved the object: the body jumps there.
            Teleport(*body, {position.x, position.y}, ToRadians(rotation));
            rigidbody->syncedPosition_ = position.xy();
            rigidbody->syncedRotation_ = rotation;
            rigidbody->bodyPosition_ = position.xy();
            rigidbody->bodyAngle_ = body->GetAngle();
            rigidbody->frozenPosition_ = position.xy();
        }
        if (rigidbody->hasMoveTarget_ || rigidbody->hasRotationTarget_) {
            rigidbody->velocityBeforeMove_ = FromB2(body->GetLinearVelocity());
            rigidbody->angularVelocityBeforeMove_ = body->GetAngularVelocity();
            if (rigidbody->hasMoveTarget_) {
                body->SetLinearVelocity(ToB2((rigidbody->moveTarget_ - FromB2(body->GetPosition())) / kFixedDeltaTime));
            }
            if (rigidbody->hasRotationTarget_) {
                body->SetAngularVelocity((ToRadians(rigidbody->rotationTarget_) - body->GetAngle()) / kFixedDeltaTime);
            }
            body->SetAwake(true);
        }
        if (rigidbody->freezePositionX_ || rigidbody->freezePositionY_) {
            b2Vec2 velocity = body->GetLinearVelocity();
            if (rigidbody->freezePositionX_) velocity.x = 0.0f;
            if (rigidbody->freezePositionY_) velocity.y = 0.0f;
            body->SetLinearVelocity(velocity);
        }
    }

    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* collider = colliders_[i].Get();
        if (!collider || !collider->body_) continue;
        if (collider->ownBody_) {
            const Transform& transform = collider->transform();
            const Vec3 position = transform.position();
            const float rotation = transform.rotationZ();
            if ((position.x != collider->syncedPosition_.x || position.y != collider->syncedPosition_.y ||
                 rotation != collider->syncedRotation_) &&
                AcceptPose(*collider, collider->syncedPosition_, collider->syncedRotation_, position, rotation)) {
                Teleport(*collider->ownBody_, {position.x, position.y}, ToRadians(rotation));
                collider->syncedPosition_ = position.xy();
                collider->syncedRotation_ = rotation;
            }
        }
        if (!FrameFor(*collider, collider->attachedRigidbody_.Get()).NearlyEquals(collider->builtFrame_)) {
            ReshapeCollider(*collider);
        }
    }

    TryCreatePendingJoints();
    syncing_ = false;
    DeliverEvents();
}

void PhysicsWorld::SyncAfterStep() {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody2D* rigidbody = bodies_[i].Get();
        if (!rigidbody || !rigidbody->body_) continue;
        b2Body* body = rigidbody->body_;
        if (rigidbody->hasMoveTarget_) body->SetLinearVelocity(ToB2(rigidbody->velocityBeforeMove_));
        if (rigidbody->hasRotationTarget_) body->SetAngularVelocity(rigidbody->angularVelocityBeforeMove_);
        rigidbody->hasMoveTarget_ = false;
        rigidbody->hasRotationTarget_ = false;
        if (rigidbody->freezePositionX_ || rigidbody->freezePositionY_) {
            b2Vec2 position = body->GetPosition();
            const b2Vec2 before = position;
            if (rigidbody->freezePositionX_) position.x = rigidbody->frozenPosition_.x;
            if (rigidbody->freezePositionY_) position.y = rigidbody->frozenPosition_.y;
            if (position.x != before.x || position.y != before.y) body->SetTransform(position, body->GetAngle());
        }
        if (body->GetType() == b2_staticBody) continue;
        const b2Vec2 position = body->GetPosition();
        const float angle = body->GetAngle();
        if (position.x == rigidbody->bodyPosition_.x && position.y == rigidbody->bodyPosition_.y &&
            angle == rigidbody->bodyAngle_) {
            continue;  // asleep or at rest: the transform already shows this pose
        }
        Transform& transform = rigidbody->transform();
        const float z = transform.position().z;
        transform.SetPosition({position.x, position.y, z});
        transform.SetRotationZ(ToDegrees(angle));
        rigidbody->bodyPosition_ = FromB2(position);
        rigidbody->bodyAngle_ = angle;
        // Keep what the transform reports, rounding and all, so the next step does not take it for a move.
        rigidbody->syncedPosition_ = transform.position().xy();
        rigidbody->syncedRotation_ = transform.rotationZ();
    }
}

void PhysicsWorld::RemoveDying() {
    // An object destroyed during the frame is removed only at its end; its shapes leave now so that it
    // meets nothing more. Colliders go before bodies so none is re-homed on the way.
    dyingJoints_.clear();
    for (const auto& ref : joints_) {
        if (HingeJoint2D* joint = ref.Get(); joint && joint->IsBeingDestroyed()) dyingJoints_.push_back(joint);
    }
    for (HingeJoint2D* joint : dyingJoints_) RemoveJoint(*joint);

    dyingColliders_.clear();
    for (const auto& ref : colliders_) {
        if (Collider2D* collider = ref.Get(); collider && collider->IsBeingDestroyed()) {
            dyingColliders_.push_back(collider);
        }
    }
    for (Collider2D* collider : dyingColliders_) RemoveCollider(*collider);

    dyingBodies_.clear();
    for (const auto& ref : bodies_) {
        if (Rigidbody2D* rigidbody = ref.Get(); rigidbody && rigidbody->IsBeingDestroyed()) {
            dyingBodies_.push_back(rigidbody);
        }
    }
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

// ---- gravity ----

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

// ---- ignoring and touching ----

void PhysicsWorld::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    if (&a == &b) return;
    filter_->Set(a.handle(), b.handle(), ignore);
    if (ignore) {
        a.hasIgnores_ = true;
        b.hasIgnores_ = true;
    }
    // Box2D asks the filter only when a pair is created; Refilter makes it ask again at the next step,
    // which ends a contact the pair has now (with its exits) or lets an un-ignored pair meet again.
    for (b2Fixture* fixture : a.fixtures_) fixture->Refilter();
    for (b2Fixture* fixture : b.fixtures_) fixture->Refilter();
}

bool PhysicsWorld::IsIgnoringCollision(const Collider2D& a, const Collider2D& b) const {
    return filter_->IsIgnored(a.handle(), b.handle());
}

bool PhysicsWorld::IsTouching(const Collider2D& a, const Collider2D& b) const {
    return recorder_->IsTouching(a.handle(), b.handle());
}

// ---- rigidbodies ----

void PhysicsWorld::AddBody(Rigidbody2D& rigidbody) {
    if (rigidbody.body_) return;
    ApplySceneGravity();
    const Transform& transform = rigidbody.transform();
    const Vec3 position = transform.position();
    const float rotation = transform.rotationZ();

    b2BodyDef def;
    def.type = ToB2(rigidbody.bodyType_);
    def.position = {position.x, position.y};
    def.angle = ToRadians(rotation);
    def.linearVelocity = ToB2(rigidbody.velocity_);
    def.angularVelocity = ToRadians(rigidbody.angularVelocity_);
    def.linearDamping = rigidbody.linearDrag_;
    def.angularDamping = rigidbody.angularDrag_;
    def.gravityScale = rigidbody.gravityScale_;
    def.fixedRotation = rigidbody.freezeRotation_;
    def.bullet = rigidbody.collisionDetection_ == CollisionDetectionMode2D::Continuous;
    rigidbody.body_ = world_->CreateBody(&def);
    rigidbody.world_ = this;
    rigidbody.depth_ = DepthOf(transform);
    rigidbody.syncedPosition_ = position.xy();
    rigidbody.syncedRotation_ = rotation;
    rigidbody.bodyPosition_ = position.xy();
    rigidbody.bodyAngle_ = rigidbody.body_->GetAngle();
    rigidbody.frozenPosition_ = position.xy();

    auto at = bodies_.begin();
    while (at != bodies_.end()) {
        const Rigidbody2D* other = at->Get();
        if (other && other->depth_ > rigidbody.depth_) break;
        ++at;
    }
    bodies_.insert(at, Ref<Rigidbody2D>(&rigidbody));

    // Colliders that were waiting for this body, or sat on a farther one or on their own, move onto it.
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* collider = colliders_[i].Get();
        if (!collider || (collider->body_ && collider->body_ == rigidbody.body_)) continue;
        if (RigidbodyFor(*collider) != &rigidbody) continue;
        UnplaceCollider(*collider);
        PlaceCollider(*collider);
    }
    rigidbody.ApplyMass();
    TryCreatePendingJoints();
    DeliverEvents();
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rigidbody, bool deliver) {
    b2Body* body = rigidbody.body_;
    if (!body) {
        rigidbody.world_ = nullptr;
        EraseRef(bodies_, rigidbody);
        return;
    }
    // Hinges on this body go first: Box2D would otherwise destroy them behind their components' backs.
    for (const auto& ref : joints_) {
        HingeJoint2D* joint = ref.Get();
        if (joint && joint->joint_ && (joint->joint_->GetBodyA() == body || joint->joint_->GetBodyB() == body)) {
            DestroyJoint(*joint);
        }
    }
    rigidbody.velocity_ = FromB2(body->GetLinearVelocity());
    rigidbody.angularVelocity_ = ToDegrees(body->GetAngularVelocity());

    orphans_.clear();
    for (const auto& ref : colliders_) {
        if (Collider2D* collider = ref.Get(); collider && collider->body_ == body) orphans_.push_back(collider);
    }
    // Destroying the body destroys its fixtures and contacts; the listener records the exits, reading
    // each collider's rigidbody, which is still set.
    world_->DestroyBody(body);
    for (Collider2D* collider : orphans_) {
        collider->fixtures_.clear();
        collider->body_ = nullptr;
        collider->attachedRigidbody_.Reset();
    }
    rigidbody.body_ = nullptr;
    rigidbody.world_ = nullptr;
    EraseRef(bodies_, rigidbody);

    // A rigidbody destroyed on its own leaves its colliders to the next one up, or to themselves; a
    // disabled one keeps them waiting for it.
    for (Collider2D* collider : orphans_) {
        if (collider->registered_ && collider->isActiveAndEnabled()) PlaceCollider(*collider);
    }
    if (deliver) DeliverEvents();
}

Rigidbody2D* PhysicsWorld::RigidbodyFor(const Collider2D& collider) const {
    return collider.gameObject().GetComponentInParent<Rigidbody2D>();
}

// ---- colliders ----

void PhysicsWorld::AddCollider(Collider2D& collider) {
    if (collider.registered_) return;
    ApplySceneGravity();
    collider.registered_ = true;
    collider.world_ = this;
    colliders_.push_back(&collider);
    PlaceCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider2D& collider, bool deliver) {
    if (!collider.registered_) return;
    UnplaceCollider(collider);
    collider.registered_ = false;
    collider.world_ = nullptr;
    EraseRef(colliders_, collider);
    if (deliver) DeliverEvents();
}

detail::ShapeFrame PhysicsWorld::FrameFor(const Collider2D& collider, const Rigidbody2D* rigidbody) const {
    const Transform& transform = collider.transform();
    const Vec3 scale = transform.lossyScale();
    detail::ShapeFrame frame;
    frame.scale = {scale.x, scale.y};
    if (rigidbody && &rigidbody->gameObject() != &collider.gameObject()) {
        // A collider on a child object sits where the child is, seen from the body.
        const Transform& bodyTransform = rigidbody->transform();
        const Vec3 at = transform.position();
        const Vec3 origin = bodyTransform.position();
        const float bodyRotation = ToRadians(bodyTransform.rotationZ());
        const float c = std::cos(-bodyRotation);
        const float s = std::sin(-bodyRotation);
        const Vec2 d{at.x - origin.x, at.y - origin.y};
        frame.position = {c * d.x - s * d.y, s * d.x + c * d.y};
        frame.rotation = ToRadians(transform.rotationZ() - bodyTransform.rotationZ());
    }
    return frame;
}

void PhysicsWorld::PlaceCollider(Collider2D& collider) {
    if (!collider.registered_ || collider.body_) return;
    Rigidbody2D* rigidbody = RigidbodyFor(collider);
    collider.attachedRigidbody_ = rigidbody;
    b2Body* body = nullptr;
    if (rigidbody) {
        if (!rigidbody->body_) return;  // waits for its rigidbody to enter the world
        body = rigidbody->body_;
    } else {
        const Transform& transform = collider.transform();
        const Vec3 position = transform.position();
        const float rotation = transform.rotationZ();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = {position.x, position.y};
        def.angle = ToRadians(rotation);
        collider.ownBody_ = world_->CreateBody(&def);
        collider.syncedPosition_ = position.xy();
        collider.syncedRotation_ = rotation;
        body = collider.ownBody_;
    }
    collider.body_ = body;
    collider.builtFrame_ = FrameFor(collider, rigidbody);
    shapes_.clear();
    collider.BuildShapes(collider.builtFrame_, shapes_);
    for (const detail::ConvexShape& shape : shapes_) {
        collider.fixtures_.push_back(
            CreateFixture(*body, collider, shape, collider.friction_, collider.bounciness_, collider.isTrigger_));
    }
    if (rigidbody) rigidbody->ApplyMass();
}

void PhysicsWorld::UnplaceCollider(Collider2D& collider) {
    Rigidbody2D* rigidbody = collider.attachedRigidbody_.Get();
    if (collider.body_) {
        // Destroying fixtures ends their contacts; the listener records the exits.
        if (collider.ownBody_) {
            world_->DestroyBody(collider.ownBody_);
            collider.ownBody_ = nullptr;
        } else {
            for (b2Fixture* fixture : collider.fixtures_) collider.body_->DestroyFixture(fixture);
        }
    }
    collider.fixtures_.clear();
    collider.body_ = nullptr;
    collider.attachedRigidbody_.Reset();
    if (rigidbody) rigidbody->ApplyMass();
}

void PhysicsWorld::ReshapeCollider(Collider2D& collider) {
    if (!collider.body_) return;
    const detail::ShapeFrame frame = FrameFor(collider, collider.attachedRigidbody_.Get());
    shapes_.clear();
    collider.BuildShapes(frame, shapes_);
    if (!SameLayout(collider.fixtures_, shapes_)) {
        UnplaceCollider(collider);
        PlaceCollider(collider);
        return;
    }
    // Same pieces, new sizes: change the shapes in place so that a growing egg keeps its contacts
    // instead of leaving and re-entering every frame of the tween.
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        const detail::ConvexShape& shape = shapes_[i];
        b2Shape* target = collider.fixtures_[i]->GetShape();
        if (shape.circle) {
            auto* circle = static_cast<b2CircleShape*>(target);
            circle->m_p = ToB2(shape.center);
            circle->m_radius = shape.radius;
        } else {
            b2Vec2 points[detail::ConvexShape::kMaxPoints];
            for (int p = 0; p < shape.count; ++p) points[p] = ToB2(shape.points[static_cast<std::size_t>(p)]);
            static_cast<b2PolygonShape*>(target)->Set(points, shape.count);
        }
    }
    collider.builtFrame_ = frame;
    if (Rigidbody2D* rigidbody = collider.attachedRigidbody_.Get()) rigidbody->ApplyMass();
    // Box2D refreshes a fixture's broad-phase box only when its body moves; placing the body where it
    // already is does that.
    b2Body* body = collider.body_;
    Teleport(*body, body->GetPosition(), body->GetAngle());
}

void PhysicsWorld::ForgetCollider(Collider2D& collider) {
    if (collider.hasIgnores_) filter_->Forget(collider.handle());
    collider.hasIgnores_ = false;
}

// ---- hinges ----

void PhysicsWorld::AddJoint(HingeJoint2D& joint) {
    if (joint.registered_) return;
    joint.registered_ = true;
    joint.world_ = this;
    joints_.push_back(&joint);
    TryCreateJoint(joint);
}

void PhysicsWorld::RemoveJoint(HingeJoint2D& joint) {
    DestroyJoint(joint);
    joint.registered_ = false;
    joint.world_ = nullptr;
    EraseRef(joints_, joint);
}

void PhysicsWorld::DestroyJoint(HingeJoint2D& joint) {
    if (!joint.joint_) return;
    world_->DestroyJoint(joint.joint_);
    joint.joint_ = nullptr;
}

void PhysicsWorld::TryCreatePendingJoints() {
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        if (HingeJoint2D* joint = joints_[i].Get(); joint && !joint->joint_) TryCreateJoint(*joint);
    }
}

void PhysicsWorld::TryCreateJoint(HingeJoint2D& joint) {
    if (joint.joint_ || !joint.registered_ || joint.IsBeingDestroyed()) return;
    Rigidbody2D* own = joint.GetComponent<Rigidbody2D>();
    if (!own) {
        if (!joint.reportedMissingBody_) {
            Log::Error("[Physics] " + joint.Component::Label() +
                       ": a hinge needs a Rigidbody2D on its own object; add one");
            joint.reportedMissingBody_ = true;
        }
        return;
    }
    if (!own->body_) return;
    b2Body* other = ground_;
    Rigidbody2D* connected = nullptr;
    if (joint.connectedBody_.handle().generation != 0) {
        // A connected body that was set and is now gone leaves the hinge connecting nothing.
        connected = joint.connectedBody_.Get();
        if (!connected || connected->IsBeingDestroyed() || !connected->body_) return;
        if (connected == own) {
            if (!joint.reportedMissingBody_) {
                Log::Error("[Physics] " + joint.Component::Label() + ": a hinge cannot connect a body to itself");
                joint.reportedMissingBody_ = true;
            }
            return;
        }
        other = connected->body_;
    }

    const Vec2 worldAnchor = joint.transform().TransformPoint(Vec3(joint.anchor_)).xy();
    Vec2 worldConnected;
    if (joint.autoConfigureConnectedAnchor_ && !joint.connectedAnchorResolved_) {
        worldConnected = worldAnchor;
        joint.connectedAnchor_ =
            connected ? connected->transform().InverseTransformPoint(Vec3(worldAnchor)).xy() : worldAnchor;
    } else {
        worldConnected = connected ? connected->transform().TransformPoint(Vec3(joint.connectedAnchor_)).xy()
                                   : joint.connectedAnchor_;
    }
    joint.connectedAnchorResolved_ = true;

    b2RevoluteJointDef def;
    def.bodyA = own->body_;
    def.bodyB = other;
    def.localAnchorA = own->body_->GetLocalPoint(ToB2(worldAnchor));
    def.localAnchorB = other->GetLocalPoint(ToB2(worldConnected));
    def.referenceAngle = other->GetAngle() - own->body_->GetAngle();
    def.enableLimit = joint.useLimits_;
    def.lowerAngle = ToRadians(std::min(joint.limits_.min, joint.limits_.max));
    def.upperAngle = ToRadians(std::max(joint.limits_.min, joint.limits_.max));
    def.enableMotor = joint.useMotor_;
    def.motorSpeed = ToRadians(joint.motor_.motorSpeed);
    def.maxMotorTorque = joint.motor_.maxMotorTorque;
    def.collideConnected = joint.enableCollision_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&joint);
    joint.joint_ = static_cast<b2RevoluteJoint*>(world_->CreateJoint(&def));
}

}  // namespace engine
