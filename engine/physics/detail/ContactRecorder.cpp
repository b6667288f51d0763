#include "engine/physics/detail/ContactRecorder.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Box2DConvert.h"

#include <utility>

namespace engine::detail {
namespace {

// Enough for a busy screen of eggs; past this the vectors grow once and keep their size.
constexpr std::size_t kReservedEvents = 256;
constexpr std::size_t kReservedPairs = 256;

Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

bool Before(Handle a, Handle b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }

void Order(Handle& a, Handle& b) {
    if (Before(b, a)) std::swap(a, b);
}

}  // namespace

ContactRecorder::ContactRecorder() {
    events_.reserve(kReservedEvents);
    touching_.reserve(kReservedPairs);
}

ContactRecorder::TouchingPair* ContactRecorder::Find(Handle low, Handle high) {
    for (TouchingPair& pair : touching_) {
        if (pair.low == low && pair.high == high) return &pair;
    }
    return nullptr;
}

const ContactRecorder::TouchingPair* ContactRecorder::Find(Handle low, Handle high) const {
    return const_cast<ContactRecorder*>(this)->Find(low, high);
}

bool ContactRecorder::IsTouching(Handle a, Handle b) const {
    Order(a, b);
    return Find(a, b) != nullptr;
}

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (!a || !b) return;
    Handle low = a->handle();
    Handle high = b->handle();
    Order(low, high);
    if (TouchingPair* pair = Find(low, high)) {
        ++pair->fixturePairs;
        return;
    }
    touching_.push_back({low, high, 1});

    ContactEvent event;
    event.a = a;
    event.b = b;
    event.bodyA = a->attachedRigidbody();
    event.bodyB = b->attachedRigidbody();
    event.enter = true;
    event.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();
    if (!event.trigger) {
        const int count = contact->GetManifold()->pointCount;
        if (count > 0) {
            b2WorldManifold world;
            contact->GetWorldManifold(&world);
            event.normal = FromB2(world.normal);
            event.pointCount = count;
            for (int i = 0; i < count; ++i) event.points[static_cast<std::size_t>(i)] = FromB2(world.points[i]);
            const b2Vec2 at = world.points[0];
            event.relativeVelocity =
                FromB2(bodyB->GetLinearVelocityFromWorldPoint(at) - bodyA->GetLinearVelocityFromWorldPoint(at));
        } else {
            event.relativeVelocity = FromB2(bodyB->GetLinearVelocity() - bodyA->GetLinearVelocity());
        }
    }
    events_.push_back(event);
}

void ContactRecorder::EndContact(b2Contact* contact) {
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (!a || !b) return;
    Handle low = a->handle();
    Handle high = b->handle();
    Order(low, high);
    TouchingPair* pair = Find(low, high);
    if (!pair) return;
    if (--pair->fixturePairs > 0) return;
    *pair = touching_.back();
    touching_.pop_back();

    ContactEvent event;
    event.a = a;
    event.b = b;
    event.bodyA = a->attachedRigidbody();
    event.bodyB = b->attachedRigidbody();
    event.enter = false;
    event.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    event.relativeVelocity =
        FromB2(fixtureB->GetBody()->GetLinearVelocity() - fixtureA->GetBody()->GetLinearVelocity());
    events_.push_back(event);
}

}  // namespace engine::detail
