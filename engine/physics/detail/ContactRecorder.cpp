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

// A rigidbody's body names it; a static collider's own body names nothing.
Rigidbody2D* RigidbodyOf(b2Fixture* fixture) {
    return reinterpret_cast<Rigidbody2D*>(fixture->GetBody()->GetUserData().pointer);
}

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

namespace {

// The two colliders of a contact, their pair key (ordered handles) and the event they would make.
struct ContactSides {
    b2Fixture* fixtureA;
    b2Fixture* fixtureB;
    Collider2D* a;
    Collider2D* b;
    Handle low;
    Handle high;

    explicit ContactSides(b2Contact* contact)
        : fixtureA(contact->GetFixtureA()),
          fixtureB(contact->GetFixtureB()),
          a(ColliderOf(fixtureA)),
          b(ColliderOf(fixtureB)) {
        if (!a || !b) return;
        low = a->handle();
        high = b->handle();
        Order(low, high);
    }
    bool valid() const { return a && b; }
    ContactEvent Event(bool enter) const {
        ContactEvent event;
        event.a = a;
        event.b = b;
        event.bodyA = RigidbodyOf(fixtureA);
        event.bodyB = RigidbodyOf(fixtureB);
        event.enter = enter;
        event.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
        return event;
    }
};

}  // namespace

void ContactRecorder::BeginContact(b2Contact* contact) {
    const ContactSides sides(contact);
    if (!sides.valid()) return;
    if (TouchingPair* pair = Find(sides.low, sides.high)) {
        ++pair->fixturePairs;
        return;
    }
    touching_.push_back({sides.low, sides.high, 1});

    ContactEvent event = sides.Event(true);
    b2Fixture* fixtureA = sides.fixtureA;
    b2Fixture* fixtureB = sides.fixtureB;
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
    const ContactSides sides(contact);
    if (!sides.valid()) return;
    TouchingPair* pair = Find(sides.low, sides.high);
    if (!pair) return;
    if (--pair->fixturePairs > 0) return;
    *pair = touching_.back();
    touching_.pop_back();

    ContactEvent event = sides.Event(false);
    event.relativeVelocity =
        FromB2(sides.fixtureB->GetBody()->GetLinearVelocity() - sides.fixtureA->GetBody()->GetLinearVelocity());
    events_.push_back(event);
}

}  // namespace engine::detail
