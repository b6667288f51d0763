/*
 * Folds Box2D's begin and end callbacks, which come per pair of fixtures, into one enter and one
 * exit per pair of colliders. Each callback turns its contact into an ordered handle key and
 * adjusts that pair's count in the touching table; an event is appended only when the pair gains
 * its entry or loses it. Lookups stop at the first empty slot, so inserting, erasing and growing
 * must keep the table partly empty and leave no gap inside a probe run.
 */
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
// Twice the pairs, because the table stays at most half full: 512 slots take 256 pairs, and the
// 257th makes it grow. It must be a power of two for the index masks to work.
constexpr std::size_t kInitialSlots = 2 * kReservedPairs;

Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

// A rigidbody's body names it; a static collider's own body names nothing.
Rigidbody2D* RigidbodyOf(b2Fixture* fixture) {
    return reinterpret_cast<Rigidbody2D*>(fixture->GetBody()->GetUserData().pointer);
}

bool Before(Handle a, Handle b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }

// Gives a pair one key whichever collider is named first.
void Order(Handle& a, Handle& b) {
    if (Before(b, a)) std::swap(a, b);
}

}  // namespace

ContactRecorder::ContactRecorder() : touching_(kInitialSlots) { events_.reserve(kReservedEvents); }

// Expects ordered handles. The slot depends on the table size, so growing has to place every pair
// anew.
std::size_t ContactRecorder::HomeOf(Handle low, Handle high) const {
    // Handles are small, dense numbers; mixing spreads neighbouring pairs over the whole table.
    std::uint64_t h = ((std::uint64_t{low.index} << 32) | low.generation) * 0x9E3779B97F4A7C15ull;
    h ^= ((std::uint64_t{high.index} << 32) | high.generation) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & (touching_.size() - 1);
}

// Probing ends because at least half the slots are empty. The returned pointer holds only until
// the next insert or erase, which may move entries.
ContactRecorder::TouchingPair* ContactRecorder::Find(Handle low, Handle high) {
    const std::size_t mask = touching_.size() - 1;
    for (std::size_t i = HomeOf(low, high);; i = (i + 1) & mask) {
        TouchingPair& pair = touching_[i];
        if (pair.fixturePairs == 0) return nullptr;
        if (pair.low == low && pair.high == high) return &pair;
    }
}

// The pair must not be in the table yet; nothing here checks for a duplicate.
void ContactRecorder::Insert(Handle low, Handle high) {
    // Growing comes first, since it changes both the mask and the home slot.
    if (2 * (touchingCount_ + 1) > touching_.size()) Grow();
    const std::size_t mask = touching_.size() - 1;
    std::size_t i = HomeOf(low, high);
    while (touching_[i].fixturePairs != 0) i = (i + 1) & mask;
    touching_[i] = {low, high, 1};
    ++touchingCount_;
}

void ContactRecorder::Erase(TouchingPair& pair) {
    const std::size_t mask = touching_.size() - 1;
    // The index comes from the address, so `pair` must be an element of the table itself, not a
    // copy.
    std::size_t hole = static_cast<std::size_t>(&pair - touching_.data());
    for (std::size_t next = (hole + 1) & mask; touching_[next].fixturePairs != 0; next = (next + 1) & mask) {
        // An entry may fill the hole only if the hole lies on its way from its home slot to where it sits.
        const std::size_t home = HomeOf(touching_[next].low, touching_[next].high);
        // Distances wrap around the table. With the hole at 5 and an entry at 7, a home of 4 gives
        // 3 >= 2 and the entry moves; a home of 6 gives 1 < 2 and it stays, as moving it before
        // its home would hide it.
        const bool holeOnTheWay = ((next - home) & mask) >= ((next - hole) & mask);
        if (!holeOnTheWay) continue;
        touching_[hole] = touching_[next];
        hole = next;
    }
    touching_[hole] = {};
    --touchingCount_;
}

void ContactRecorder::Grow() {
    std::vector<TouchingPair> old(2 * touching_.size());
    old.swap(touching_);
    // Insert counts every pair again.
    touchingCount_ = 0;
    for (const TouchingPair& pair : old) {
        if (pair.fixturePairs == 0) continue;
        Insert(pair.low, pair.high);
        // Insert starts a pair at one fixture pair, so the real count is put back.
        Find(pair.low, pair.high)->fixturePairs = pair.fixturePairs;
    }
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
        // Without both colliders the handles stay unset, so callers check `valid()` before using
        // the key.
        if (!a || !b) return;
        low = a->handle();
        high = b->handle();
        Order(low, high);
    }
    bool valid() const { return a && b; }
    // Keeps Box2D's order of the sides rather than the key's, because the contact normal points
    // from fixture A to fixture B.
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
    // If two pieces of a concave collider touch the same box, the second begin only raises the
    // count to 2; the exit then waits for the second end.
    if (TouchingPair* pair = Find(sides.low, sides.high)) {
        ++pair->fixturePairs;
        return;
    }
    Insert(sides.low, sides.high);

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
            // Velocity at the contact point includes each body's spin, which the velocity of its
            // centre would miss.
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
    // An end without a recorded begin yields no exit.
    if (!pair) return;
    if (--pair->fixturePairs > 0) return;
    Erase(*pair);

    ContactEvent event = sides.Event(false);
    // An ended contact has no point to measure at, so this compares the velocities of the bodies'
    // centres. The normal and points keep their defaults.
    event.relativeVelocity =
        FromB2(sides.fixtureB->GetBody()->GetLinearVelocity() - sides.fixtureA->GetBody()->GetLinearVelocity());
    events_.push_back(event);
}

}  // namespace engine::detail
