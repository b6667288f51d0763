/*
 * Connects a collider component to the physics world, which holds the Box2D fixtures. OnEnable
 * stores the world and registers the collider there; the setters save their value first and then
 * pass it on to the record the world keeps. Friction and bounciness go straight into the live
 * fixtures, while trigger and geometry changes have the shapes replaced or reshaped. Queries go
 * through the same world, so before the first OnEnable, while world_ is null, they answer null or
 * false.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Box2DConvert.h"
#include "engine/physics/detail/ColliderRecord.h"

#include <box2d/box2d.h>

namespace engine {

namespace {

// A contact keeps the friction and restitution mixed when it was made; changing a fixture's material
// must refresh the contacts it already has.
void RefreshContactMaterial(b2Body* body, const std::vector<b2Fixture*>& fixtures) {
    if (!body) return;
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        for (const b2Fixture* fixture : fixtures) {
            if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture) {
                contact->ResetFriction();
                contact->ResetRestitution();
                // One match is enough, as the reset mixes anew from both fixtures of the contact.
                // Friction raised from 0.4 to 0.9 against a surface of 0.4 takes the contact from
                // 0.4 to sqrt(0.36) = 0.6.
                break;
            }
        }
    }
}

}  // namespace

const detail::ColliderRecord* Collider2D::record() const {
    const PhysicsWorld* world = world_.Get();
    return world ? world->colliders().Find(*this) : nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    const detail::ColliderRecord* found = record();
    return found ? found->attachedRigidbody.Get() : nullptr;
}

bool Collider2D::isInWorld() const {
    const detail::ColliderRecord* found = record();
    // A record can exist without fixtures, so finding one does not prove the collider has shapes.
    return found && !found->fixtures.empty();
}

// ReleaseCollider removes without delivering events, so no exit callback runs from inside the
// destructor.
Collider2D::~Collider2D() {
    // Normally out of the world since OnDisable; this also forgets the record.
    if (PhysicsWorld* world = world_.Get()) world->ReleaseCollider(*this);
}

void Collider2D::OnEnable() {
    PhysicsWorld& world = Runtime::Current().GetSystem<PhysicsWorld>();
    world_ = &world;
    world.AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (PhysicsWorld* world = world_.Get()) world->RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    // IgnoreCollision also accepts colliders that were never enabled, whose world_ is null, so the
    // world is looked up through the runtime to drop their ignored pairs.
    if (Runtime* runtime = Runtime::TryCurrent()) {
        if (PhysicsWorld* world = runtime->FindSystem<PhysicsWorld>()) world->ForgetCollider(*this);
    }
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    // Stored before the replacement, because ReplaceCollider can run callbacks before it returns
    // and they read this value.
    isTrigger_ = trigger;
    // A pair that touched as solid shapes must end as such: the shapes leave and come back as triggers.
    if (PhysicsWorld* world = world_.Get()) world->ReplaceCollider(*this);
}

void Collider2D::SetFriction(float friction) {
    friction_ = friction;
    if (const detail::ColliderRecord* found = record()) {
        for (b2Fixture* fixture : found->fixtures) fixture->SetFriction(friction);
        // Must follow the loop: the contacts mix from the values the fixtures hold at this moment.
        RefreshContactMaterial(found->body, found->fixtures);
    }
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    if (const detail::ColliderRecord* found = record()) {
        for (b2Fixture* fixture : found->fixtures) fixture->SetRestitution(bounciness);
        RefreshContactMaterial(found->body, found->fixtures);
    }
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    GeometryChanged();
}

void Collider2D::GeometryChanged() {
    // A collider that is not placed is left alone by ReshapeCollider; for a placed one, callbacks
    // may run before this returns.
    if (PhysicsWorld* world = world_.Get()) world->ReshapeCollider(*this);
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    const PhysicsWorld* world = world_.Get();
    return world && other.world_.Get() == world && world->colliders().IsRegistered(*this) &&
           world->colliders().IsRegistered(other) && world->IsTouching(*this, other);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    const detail::ColliderRecord* found = record();
    if (!found) return false;
    for (const b2Fixture* fixture : found->fixtures) {
        if (fixture->TestPoint(detail::ToB2(worldPoint))) return true;
    }
    return false;
}

}  // namespace engine
