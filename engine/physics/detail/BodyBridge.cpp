#include "engine/physics/detail/BodyBridge.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Box2DConvert.h"
#include "engine/physics/detail/ColliderBridge.h"
#include "engine/physics/detail/HingeBridge.h"
#include "engine/physics/detail/PoseSync.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine::detail {
namespace {

constexpr std::size_t kReservedBodies = 256;
// A body without shapes still needs some inertia for hinges and torques to turn it: that of a disc of
// half a metre radius.
constexpr float kShapelessRadius = 0.5f;
// Below this (m²) the shapes are too small to say where the mass sits.
constexpr float kSmallestArea = 1.0e-8f;

}  // namespace

BodyBridge::BodyBridge(b2World& world, ColliderBridge& colliders, HingeBridge& hinges)
    : world_(world), colliders_(colliders), hinges_(hinges) {
    pool_.Reserve(kReservedBodies);
    order_.reserve(kReservedBodies);
    orphans_.reserve(kReservedBodies);
}

const BodyRecord* BodyBridge::Find(const Rigidbody2D& rigidbody) const { return pool_.Find(rigidbody); }

BodyRecord* BodyBridge::Mutable(const Rigidbody2D& rigidbody) { return pool_.Find(rigidbody); }

b2Body* BodyBridge::BodyOf(const Rigidbody2D& rigidbody) const {
    const BodyRecord* record = pool_.Find(rigidbody);
    return record ? record->body : nullptr;
}

void BodyBridge::Add(Rigidbody2D& rigidbody) {
    std::uint32_t slot = pool_.SlotOf(rigidbody);
    if (slot == RecordPool<BodyRecord>::kNone) {
        // Read before the record exists: until then the rigidbody answers with its settings.
        const Vec2 velocity = rigidbody.velocity();
        const float angularVelocity = rigidbody.angularVelocity();
        slot = pool_.Create(rigidbody);
        BodyRecord& fresh = pool_[slot];
        fresh.owner = &rigidbody;
        fresh.keptVelocity = velocity;
        fresh.keptAngularVelocity = angularVelocity;
    }
    BodyRecord& record = pool_[slot];
    if (record.body) return;

    const Transform& transform = rigidbody.transform();
    const Vec3 position = transform.position();
    const float rotation = transform.rotationZ();
    b2BodyDef def;
    def.type = ToB2(rigidbody.bodyType());
    def.position = {position.x, position.y};
    def.angle = ToRadians(rotation);
    def.linearVelocity = ToB2(record.keptVelocity);
    def.angularVelocity = ToRadians(record.keptAngularVelocity);
    def.linearDamping = rigidbody.linearDrag();
    def.angularDamping = rigidbody.angularDrag();
    def.gravityScale = rigidbody.gravityScale();
    def.fixedRotation = rigidbody.freezeRotation();
    def.bullet = rigidbody.collisionDetection() == CollisionDetectionMode2D::Continuous;
    // Contacts read a collider's rigidbody from the body its fixtures are on.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rigidbody);
    record.body = world_.CreateBody(&def);
    record.depth = DepthOf(transform);
    record.syncedPosition = position.xy();
    record.syncedRotation = rotation;
    record.bodyPosition = position.xy();
    record.bodyAngle = record.body->GetAngle();
    record.frozenPosition = position.xy();

    const int depth = record.depth;
    const auto at =
        std::find_if(order_.begin(), order_.end(), [&](std::uint32_t other) { return pool_[other].depth > depth; });
    order_.insert(at, slot);

    colliders_.Gather(rigidbody, *record.body);
    ApplyMass(rigidbody);
    hinges_.CreatePending();
}

bool BodyBridge::Remove(Rigidbody2D& rigidbody) {
    const std::uint32_t slot = pool_.SlotOf(rigidbody);
    if (slot == RecordPool<BodyRecord>::kNone || !pool_[slot].body) return false;
    b2Body* body = pool_[slot].body;
    // Hinges on this body go first: Box2D would otherwise destroy them behind their components' backs.
    hinges_.DestroyOn(*body);
    BodyRecord& record = pool_[slot];
    record.keptVelocity = FromB2(body->GetLinearVelocity());
    record.keptAngularVelocity = ToDegrees(body->GetAngularVelocity());

    orphans_.clear();
    colliders_.CollectOn(*body, orphans_);
    // Destroying the body destroys its fixtures and contacts; the listener records the exits, reading
    // each collider's rigidbody from the body, which is still whole.
    world_.DestroyBody(body);
    for (std::uint32_t orphan : orphans_) colliders_.Drop(orphan);
    record.body = nullptr;
    std::erase(order_, slot);

    // A rigidbody destroyed on its own leaves its colliders to the next one up, or to themselves; a
    // disabled one keeps them waiting for it.
    for (std::uint32_t orphan : orphans_) colliders_.PlaceIfEnabled(orphan);
    return true;
}

void BodyBridge::Release(Rigidbody2D& rigidbody) {
    const std::uint32_t slot = pool_.SlotOf(rigidbody);
    if (slot != RecordPool<BodyRecord>::kNone) pool_.Release(slot);
}

void BodyBridge::ApplyMass(const Rigidbody2D& rigidbody) {
    b2Body* body = BodyOf(rigidbody);
    if (!body || body->GetType() != b2_dynamicBody) return;
    // The shapes have density 1, so their summed mass is their area; the body's own mass is then spread
    // over them in proportion. Triggers carry no mass.
    float area = 0.0f;
    b2Vec2 weighted(0.0f, 0.0f);
    float inertia = 0.0f;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (fixture->IsSensor()) continue;
        b2MassData piece;
        fixture->GetMassData(&piece);
        area += piece.mass;
        weighted += piece.mass * piece.center;
        inertia += piece.I;
    }
    const float mass = rigidbody.mass() > 0.0f ? rigidbody.mass() : 1.0f;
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
    body->SetMassData(&data);
}

void BodyBridge::KeepVelocity(const Rigidbody2D& rigidbody, Vec2 velocity) {
    if (BodyRecord* record = Mutable(rigidbody)) record->keptVelocity = velocity;
}

void BodyBridge::KeepAngularVelocity(const Rigidbody2D& rigidbody, float degreesPerSecond) {
    if (BodyRecord* record = Mutable(rigidbody)) record->keptAngularVelocity = degreesPerSecond;
}

void BodyBridge::FreezeHere(const Rigidbody2D& rigidbody, bool x, bool y) {
    BodyRecord* record = Mutable(rigidbody);
    if (!record || !record->body) return;
    const b2Vec2 position = record->body->GetPosition();
    if (x) record->frozenPosition.x = position.x;
    if (y) record->frozenPosition.y = position.y;
}

void BodyBridge::QueueMove(const Rigidbody2D& rigidbody, Vec2 position) {
    BodyRecord* record = Mutable(rigidbody);
    if (!record || !record->body) return;
    record->hasMoveTarget = true;
    record->moveTarget = position;
}

void BodyBridge::QueueRotation(const Rigidbody2D& rigidbody, float degrees) {
    BodyRecord* record = Mutable(rigidbody);
    if (!record || !record->body) return;
    record->hasRotationTarget = true;
    record->rotationTarget = degrees;
}

void BodyBridge::CollectDying(std::vector<Rigidbody2D*>& out) const {
    for (std::uint32_t slot : order_) {
        if (Rigidbody2D* rigidbody = pool_[slot].owner; rigidbody->IsBeingDestroyed()) out.push_back(rigidbody);
    }
}

void BodyBridge::SyncBeforeStep(float stepSeconds) {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        BodyRecord& record = pool_[order_[i]];
        b2Body* body = record.body;
        const Rigidbody2D& rigidbody = *record.owner;
        const Transform& transform = rigidbody.transform();
        const Vec3 position = transform.position();
        const float rotation = transform.rotationZ();
        if (MovedFrom(position, rotation, record.syncedPosition, record.syncedRotation) &&
            AcceptPose(rigidbody, record.syncedPosition, record.syncedRotation, position, rotation)) {
            // Code moved the object: the body jumps there.
            Teleport(*body, {position.x, position.y}, ToRadians(rotation));
            record.syncedPosition = position.xy();
            record.syncedRotation = rotation;
            record.bodyPosition = position.xy();
            record.bodyAngle = body->GetAngle();
            record.frozenPosition = position.xy();
        }
        if (record.hasMoveTarget || record.hasRotationTarget) {
            record.velocityBeforeMove = FromB2(body->GetLinearVelocity());
            record.angularVelocityBeforeMove = body->GetAngularVelocity();
            if (record.hasMoveTarget) {
                body->SetLinearVelocity(ToB2((record.moveTarget - FromB2(body->GetPosition())) / stepSeconds));
            }
            if (record.hasRotationTarget) {
                body->SetAngularVelocity((ToRadians(record.rotationTarget) - body->GetAngle()) / stepSeconds);
            }
            body->SetAwake(true);
        }
        const bool freezeX = rigidbody.freezePositionX();
        const bool freezeY = rigidbody.freezePositionY();
        if (freezeX || freezeY) {
            b2Vec2 velocity = body->GetLinearVelocity();
            if (freezeX) velocity.x = 0.0f;
            if (freezeY) velocity.y = 0.0f;
            body->SetLinearVelocity(velocity);
        }
    }
}

void BodyBridge::SyncAfterStep() {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        BodyRecord& record = pool_[order_[i]];
        b2Body* body = record.body;
        const Rigidbody2D& rigidbody = *record.owner;
        if (record.hasMoveTarget) body->SetLinearVelocity(ToB2(record.velocityBeforeMove));
        if (record.hasRotationTarget) body->SetAngularVelocity(record.angularVelocityBeforeMove);
        record.hasMoveTarget = false;
        record.hasRotationTarget = false;
        const bool freezeX = rigidbody.freezePositionX();
        const bool freezeY = rigidbody.freezePositionY();
        if (freezeX || freezeY) {
            b2Vec2 position = body->GetPosition();
            const b2Vec2 before = position;
            if (freezeX) position.x = record.frozenPosition.x;
            if (freezeY) position.y = record.frozenPosition.y;
            if (position.x != before.x || position.y != before.y) body->SetTransform(position, body->GetAngle());
        }
        if (body->GetType() == b2_staticBody) continue;
        const b2Vec2 position = body->GetPosition();
        const float angle = body->GetAngle();
        if (position.x == record.bodyPosition.x && position.y == record.bodyPosition.y && angle == record.bodyAngle) {
            continue;  // asleep or at rest: the transform already shows this pose
        }
        Transform& transform = record.owner->transform();
        const float z = transform.position().z;
        transform.SetPosition({position.x, position.y, z});
        transform.SetRotationZ(ToDegrees(angle));
        record.bodyPosition = FromB2(position);
        record.bodyAngle = angle;
        // Keep what the transform reports, rounding and all, so the next step does not take it for a move.
        record.syncedPosition = transform.position().xy();
        record.syncedRotation = transform.rotationZ();
    }
}

}  // namespace engine::detail
