/*
 * Keeps the fixtures of registered colliders on the right Box2D bodies. Place finds the nearest
 * rigidbody and attaches the collider's convex pieces to its body, makes a static body when there
 * is no rigidbody, or leaves the collider waiting when that rigidbody has no body yet. Unplace
 * undoes this, and Gather, Replace and a Reshape that changes the layout run the two in turn. Both
 * end by asking BodyBridge to spread the rigidbody's mass again. The records remember the frame
 * and pose that were built, so SyncBeforeStep can tell what code has changed since; shapes_ is
 * scratch space that the next build overwrites.
 */
#include "engine/physics/detail/ColliderBridge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/BodyBridge.h"
#include "engine/physics/detail/Box2DConvert.h"
#include "engine/physics/detail/PoseSync.h"

#include <box2d/box2d.h>

#include <cmath>

namespace engine::detail {
namespace {

// Starting capacities, not limits: order_ and shapes_ are vectors and grow past them.
constexpr std::size_t kReservedColliders = 256;
constexpr std::size_t kReservedShapes = 64;

Rigidbody2D* RigidbodyFor(const Collider2D& collider) {
    return collider.gameObject().GetComponentInParent<Rigidbody2D>();
}

b2Fixture* CreateFixture(b2Body& body, const Collider2D& collider, const ConvexShape& shape) {
    b2FixtureDef def;
    b2CircleShape circle;
    b2PolygonShape polygon;
    if (shape.circle) {
        circle.m_p = ToB2(shape.center);
        circle.m_radius = shape.radius;
        // Box2D clones the shape inside CreateFixture, so pointing the definition at a local is
        // enough.
        def.shape = &circle;
    } else {
        // The buffer holds kMaxPoints entries, so BuildShapes must not report a larger count.
        b2Vec2 points[ConvexShape::kMaxPoints];
        for (int i = 0; i < shape.count; ++i) points[i] = ToB2(shape.points[static_cast<std::size_t>(i)]);
        polygon.Set(points, shape.count);
        def.shape = &polygon;
    }
    def.friction = collider.friction();
    def.restitution = collider.bounciness();
    def.isSensor = collider.isTrigger();
    // The body bridge sets the mass itself; density 1 only spreads it over the shapes.
    def.density = 1.0f;
    // The fixture carries the collider's bare address, which CollisionFilter casts back to
    // Collider2D. The fixtures must therefore be gone before the collider is.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    return body.CreateFixture(&def);
}

// True when the pieces match in number and, index by index, in being a circle or a polygon.
// Polygon corner counts may differ, since Set replaces all the points. A circle followed by a
// polygon does not match a polygon followed by a circle, because a fixture cannot change its shape
// type.
bool SameLayout(const std::vector<b2Fixture*>& fixtures, const std::vector<ConvexShape>& shapes) {
    if (fixtures.size() != shapes.size()) return false;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if ((fixtures[i]->GetType() == b2Shape::e_circle) != shapes[i].circle) return false;
    }
    return true;
}

}  // namespace

ColliderBridge::ColliderBridge(b2World& world, BodyBridge& bodies) : world_(world), bodies_(bodies) {
    pool_.Reserve(kReservedColliders);
    order_.reserve(kReservedColliders);
    shapes_.reserve(kReservedShapes);
}

const ColliderRecord* ColliderBridge::Find(const Collider2D& collider) const { return pool_.Find(collider); }

bool ColliderBridge::IsRegistered(const Collider2D& collider) const {
    const ColliderRecord* record = pool_.Find(collider);
    return record && record->registered;
}

bool ColliderBridge::IsPlaced(const Collider2D& collider) const {
    const ColliderRecord* record = pool_.Find(collider);
    return record && record->body;
}

// The record outlives Remove, so a collider that is enabled again reuses its slot. A second Add
// while registered returns early and keeps the slot from being listed twice in order_.
void ColliderBridge::Add(Collider2D& collider) {
    std::uint32_t slot = pool_.SlotOf(collider);
    if (slot == RecordPool<ColliderRecord>::kNone) {
        slot = pool_.Create(collider);
        pool_[slot].owner = &collider;
    }
    if (pool_[slot].registered) return;
    pool_[slot].registered = true;
    order_.push_back(slot);
    Place(slot);
}

bool ColliderBridge::Remove(Collider2D& collider) {
    const std::uint32_t slot = pool_.SlotOf(collider);
    if (slot == RecordPool<ColliderRecord>::kNone || !pool_[slot].registered) return false;
    Unplace(slot);
    pool_[slot].registered = false;
    std::erase(order_, slot);
    return true;
}

void ColliderBridge::Release(Collider2D& collider) {
    const std::uint32_t slot = pool_.SlotOf(collider);
    if (slot != RecordPool<ColliderRecord>::kNone) pool_.Release(slot);
}

void ColliderBridge::Replace(Collider2D& collider) {
    const std::uint32_t slot = pool_.SlotOf(collider);
    // A collider that waits for its rigidbody has nothing built; its shapes are made from the
    // current settings when it is placed.
    if (slot == RecordPool<ColliderRecord>::kNone || !pool_[slot].body) return;
    Unplace(slot);
    Place(slot);
}

void ColliderBridge::Reshape(Collider2D& collider) {
    const std::uint32_t slot = pool_.SlotOf(collider);
    if (slot != RecordPool<ColliderRecord>::kNone) Reshape(slot);
}

void ColliderBridge::Refilter(const Collider2D& collider) {
    if (const ColliderRecord* record = pool_.Find(collider)) {
        for (b2Fixture* fixture : record->fixtures) fixture->Refilter();
    }
}

void ColliderBridge::Gather(const Rigidbody2D& rigidbody, const b2Body& body) {
    // Colliders that were waiting for this body, or sat on a farther one or on their own, move onto it.
    // Only colliders on the rigidbody's object or below it can have it as their nearest rigidbody; the
    // walk up the parents rules out the others (every other egg, when an egg enters) before the costlier
    // component search.
    const Transform& bodyTransform = rigidbody.transform();
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t slot = order_[i];
        const ColliderRecord& record = pool_[slot];
        if (record.body == &body || !record.owner->transform().IsChildOf(bodyTransform) ||
            RigidbodyFor(*record.owner) != &rigidbody) {
            continue;
        }
        // Place returns at once for a record that still has a body, so the old placement must go
        // first. Place then asks BodyBridge for the rigidbody's body, which must be on record by
        // now or the collider would be left waiting.
        Unplace(slot);
        Place(slot);
    }
}

void ColliderBridge::CollectOn(const b2Body& body, std::vector<std::uint32_t>& out) const {
    for (std::uint32_t slot : order_) {
        if (pool_[slot].body == &body) out.push_back(slot);
    }
}

// Box2D frees a body's fixtures along with it, so the pointers are cleared here without calling
// DestroyFixture, which would touch freed memory. The collider stays registered, which lets
// PlaceIfEnabled find it a new body.
void ColliderBridge::Drop(std::uint32_t slot) {
    ColliderRecord& record = pool_[slot];
    record.fixtures.clear();
    record.body = nullptr;
    record.carrier = nullptr;
    record.attachedRigidbody.Reset();
}

void ColliderBridge::PlaceIfEnabled(std::uint32_t slot) {
    const ColliderRecord& record = pool_[slot];
    if (record.registered && record.owner->isActiveAndEnabled()) Place(slot);
}

void ColliderBridge::CollectDying(std::vector<Collider2D*>& out) const {
    for (std::uint32_t slot : order_) {
        if (Collider2D* collider = pool_[slot].owner; collider->IsBeingDestroyed()) out.push_back(collider);
    }
}

void ColliderBridge::SyncBeforeStep() {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t slot = order_[i];
        ColliderRecord& record = pool_[slot];
        if (!record.body) continue;
        const Collider2D& collider = *record.owner;
        // Only a static collider has a pose of its own to follow; one on a rigidbody moves with
        // that body, and a shift relative to it shows up in the frame check below.
        if (record.ownBody) {
            const Transform& transform = collider.transform();
            const Vec3 position = transform.position();
            const float rotation = transform.rotationZ();
            if (MovedFrom(position, rotation, record.syncedPosition, record.syncedRotation) &&
                AcceptPose(collider, record.syncedPosition, record.syncedRotation, position, rotation)) {
                Teleport(*record.ownBody, {position.x, position.y}, ToRadians(rotation));
                record.syncedPosition = position.xy();
                record.syncedRotation = rotation;
            }
        }
        // For a static collider the carrier is null and the frame holds just the scale, so moving
        // it does not rebuild its shapes.
        if (!FrameFor(collider, record.carrier).NearlyEquals(record.builtFrame)) Reshape(slot);
    }
}

// Gives the scale and offset to build the shapes with, in the body's own space. Position and
// rotation keep their defaults when there is no rigidbody or it shares the collider's object,
// because the body's pose already is the collider's.
ShapeFrame ColliderBridge::FrameFor(const Collider2D& collider, const Rigidbody2D* rigidbody) const {
    const Transform& transform = collider.transform();
    const Vec3 scale = transform.lossyScale();
    ShapeFrame frame;
    frame.scale = {scale.x, scale.y};
    if (rigidbody && &rigidbody->gameObject() != &collider.gameObject()) {
        // A collider on a child object sits where the child is, seen from the body.
        const Transform& bodyTransform = rigidbody->transform();
        const Vec3 at = transform.position();
        const Vec3 origin = bodyTransform.position();
        const float bodyRotation = ToRadians(bodyTransform.rotationZ());
        const float c = std::cos(-bodyRotation);
        const float s = std::sin(-bodyRotation);
        // Turning the world offset back by the body's rotation gives the local one. With the body
        // at (2, 0) turned 90 degrees and the child at (2, 3), d is (0, 3), c is 0 and s is -1, so
        // the position becomes (3, 0).
        const Vec2 d{at.x - origin.x, at.y - origin.y};
        frame.position = {c * d.x - s * d.y, s * d.x + c * d.y};
        frame.rotation = ToRadians(transform.rotationZ() - bodyTransform.rotationZ());
    }
    return frame;
}

void ColliderBridge::Place(std::uint32_t slot) {
    ColliderRecord& record = pool_[slot];
    if (!record.registered || record.body) return;
    const Collider2D& collider = *record.owner;
    Rigidbody2D* rigidbody = RigidbodyFor(collider);
    // Set before the body is looked up, so that a waiting collider already names its rigidbody.
    record.attachedRigidbody = rigidbody;
    b2Body* body = nullptr;
    if (rigidbody) {
        body = bodies_.BodyOf(*rigidbody);
        if (!body) return;  // waits for its rigidbody to enter the world
        record.carrier = rigidbody;
    } else {
        const Transform& transform = collider.transform();
        const Vec3 position = transform.position();
        const float rotation = transform.rotationZ();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = {position.x, position.y};
        def.angle = ToRadians(rotation);
        record.ownBody = world_.CreateBody(&def);
        record.syncedPosition = position.xy();
        record.syncedRotation = rotation;
        body = record.ownBody;
    }
    record.body = body;
    // Kept for SyncBeforeStep, which reshapes the collider once its current frame differs from
    // this one.
    record.builtFrame = FrameFor(collider, rigidbody);
    shapes_.clear();
    collider.BuildShapes(record.builtFrame, shapes_);
    for (const ConvexShape& shape : shapes_) record.fixtures.push_back(CreateFixture(*body, collider, shape));
    // Runs after the last fixture is on, so the mass is spread over the full set of shapes.
    if (rigidbody) bodies_.ApplyMass(*rigidbody);
}

void ColliderBridge::Unplace(std::uint32_t slot) {
    ColliderRecord& record = pool_[slot];
    // Read before the record is reset below, because the mass can be spread again only once the
    // fixtures are gone.
    Rigidbody2D* rigidbody = record.attachedRigidbody.Get();
    if (record.body) {
        // Destroying fixtures ends their contacts; the listener records the exits.
        if (record.ownBody) {
            // Destroying the body takes its fixtures with it, so they are not destroyed one by
            // one.
            world_.DestroyBody(record.ownBody);
            record.ownBody = nullptr;
        } else {
            for (b2Fixture* fixture : record.fixtures) record.body->DestroyFixture(fixture);
        }
    }
    record.fixtures.clear();
    record.body = nullptr;
    record.carrier = nullptr;
    record.attachedRigidbody.Reset();
    if (rigidbody) bodies_.ApplyMass(*rigidbody);
}

void ColliderBridge::Reshape(std::uint32_t slot) {
    ColliderRecord& record = pool_[slot];
    if (!record.body) return;
    const Collider2D& collider = *record.owner;
    const ShapeFrame frame = FrameFor(collider, record.carrier);
    shapes_.clear();
    collider.BuildShapes(frame, shapes_);
    // Place clears and refills shapes_ and records a fresh frame, so nothing computed here may be
    // used after it; hence the return.
    if (!SameLayout(record.fixtures, shapes_)) {
        Unplace(slot);
        Place(slot);
        return;
    }
    // Same pieces, new sizes: change the shapes in place so that a growing egg keeps its contacts
    // instead of leaving and re-entering every frame of the tween.
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        const ConvexShape& shape = shapes_[i];
        b2Shape* target = record.fixtures[i]->GetShape();
        if (shape.circle) {
            auto* circle = static_cast<b2CircleShape*>(target);
            circle->m_p = ToB2(shape.center);
            circle->m_radius = shape.radius;
        } else {
            b2Vec2 points[ConvexShape::kMaxPoints];
            for (int p = 0; p < shape.count; ++p) points[p] = ToB2(shape.points[static_cast<std::size_t>(p)]);
            static_cast<b2PolygonShape*>(target)->Set(points, shape.count);
        }
    }
    record.builtFrame = frame;
    // New sizes change each shape's share of the mass, even though the total stays the
    // rigidbody's.
    if (record.carrier) bodies_.ApplyMass(*record.carrier);
    // Box2D refreshes a fixture's broad-phase box only when its body moves; placing the body where it
    // already is does that.
    b2Body* body = record.body;
    Teleport(*body, body->GetPosition(), body->GetAngle());
}

}  // namespace engine::detail
