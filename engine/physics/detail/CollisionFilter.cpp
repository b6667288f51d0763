/*
 * Decides whether two fixtures may touch, using Box2D's own filter rules first and then a set of
 * ignored collider pairs. Set and Forget change the set together with a per-slot count of pairs,
 * and the two must stay in step, because IsIgnored trusts a zero count and skips the set.
 */
#include "engine/physics/detail/CollisionFilter.h"

#include "engine/physics/Collider2D.h"

#include <utility>

namespace engine::detail {

namespace {

std::uint64_t Mix(Handle h) { return (static_cast<std::uint64_t>(h.index) << 32) | h.generation; }

}  // namespace

std::size_t CollisionFilter::KeyHash::operator()(const Key& key) const {
    const std::uint64_t x = Mix(key.low) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(x ^ (Mix(key.high) + 0x7F4A7C159E3779B9ull + (x << 6) + (x >> 2)));
}

// Orders the handles by index, then generation, so both argument orders give one key: indices 7
// and 3 become low 3, high 7 either way.
CollisionFilter::Key CollisionFilter::MakeKey(Handle a, Handle b) {
    const bool swap = a.index != b.index ? b.index < a.index : b.generation < a.generation;
    return swap ? Key{b, a} : Key{a, b};
}

std::uint32_t CollisionFilter::PairsNaming(Handle collider) const {
    if (collider.index >= counts_.size()) return 0;
    const PairCount& count = counts_[collider.index];
    return count.generation == collider.generation ? count.pairs : 0;
}

void CollisionFilter::CountPair(Handle collider) {
    if (collider.index >= counts_.size()) counts_.resize(collider.index + 1);
    PairCount& count = counts_[collider.index];
    // A count left by an earlier object in this slot names nothing now.
    if (count.generation != collider.generation) count = {collider.generation, 0};
    ++count.pairs;
}

void CollisionFilter::UncountPair(Handle collider) {
    if (collider.index >= counts_.size()) return;
    PairCount& count = counts_[collider.index];
    // The generation check keeps an old handle from lowering the count of a newer object in the
    // same slot.
    if (count.generation == collider.generation && count.pairs > 0) --count.pairs;
}

bool CollisionFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    if (!b2ContactFilter::ShouldCollide(fixtureA, fixtureB)) return false;
    if (pairs_.empty()) return true;
    const auto* a = reinterpret_cast<const Collider2D*>(fixtureA->GetUserData().pointer);
    const auto* b = reinterpret_cast<const Collider2D*>(fixtureB->GetUserData().pointer);
    // A fixture without a collider address cannot be in a pair, so it collides.
    if (!a || !b) return true;
    return !IsIgnored(a->handle(), b->handle());
}

void CollisionFilter::Set(Handle a, Handle b, bool ignore) {
    if (ignore) {
        // Ignoring a pair twice must not count it twice, or the count would never return to zero.
        if (!pairs_.insert(MakeKey(a, b)).second) return;
        CountPair(a);
        CountPair(b);
    } else if (pairs_.erase(MakeKey(a, b)) != 0) {
        UncountPair(a);
        UncountPair(b);
    }
}

bool CollisionFilter::IsIgnored(Handle a, Handle b) const {
    if (PairsNaming(a) == 0 || PairsNaming(b) == 0) return false;
    return pairs_.contains(MakeKey(a, b));
}

void CollisionFilter::Forget(Handle collider) {
    if (PairsNaming(collider) == 0) return;
    std::erase_if(pairs_, [this, collider](const Key& key) {
        if (key.low != collider && key.high != collider) return false;
        // Only the partner is uncounted here. If A ignores B and C, each of those drops by one and
        // A is set to zero at the end.
        UncountPair(key.low == collider ? key.high : key.low);
        return true;
    });
    counts_[collider.index].pairs = 0;
}

}  // namespace engine::detail
