#include "engine/physics/Collider2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Box2DConvert.h"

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
                break;
            }
        }
    }
}

}  // namespace

Rigidbody2D* Collider2D::attachedRigidbody() const { return attachedRigidbody_.Get(); }

Collider2D::~Collider2D() {
    // Normally gone in OnDisable already; this covers an object deleted without being put to sleep.
    if (world_) world_->RemoveCollider(*this, false);
}

void Collider2D::OnEnable() { Runtime::Current().GetSystem<PhysicsWorld>().AddCollider(*this); }

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    if (!hasIgnores_) return;
    if (Runtime* runtime = Runtime::TryCurrent()) {
        if (PhysicsWorld* world = runtime->FindSystem<PhysicsWorld>()) world->ForgetCollider(*this);
    }
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    // A pair that touched as solid shapes must end as such: the shapes leave and come back as triggers.
    if (world_ && body_) {
        world_->UnplaceCollider(*this);
        world_->PlaceCollider(*this);
        world_->DeliverEvents();
    }
}

void Collider2D::SetFriction(float friction) {
    friction_ = friction;
    for (b2Fixture* fixture : fixtures_) fixture->SetFriction(friction);
    RefreshContactMaterial(body_, fixtures_);
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    for (b2Fixture* fixture : fixtures_) fixture->SetRestitution(bounciness);
    RefreshContactMaterial(body_, fixtures_);
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    GeometryChanged();
}

void Collider2D::GeometryChanged() {
    if (!world_ || !body_) return;
    world_->ReshapeCollider(*this);
    world_->DeliverEvents();
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    return world_ && other.world_ == world_ && world_->IsTouching(*this, other);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    for (const b2Fixture* fixture : fixtures_) {
        if (fixture->TestPoint(detail::ToB2(worldPoint))) return true;
    }
    return false;
}

}  // namespace engine
