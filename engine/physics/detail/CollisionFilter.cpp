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

std::size_t CollisionFilter::HandleHash::operator()(Handle handle) const {
    return static_cast<std::size_t>(Mix(handle) * 0x9E3779B97F4A7C15ull);
}

CollisionFilter::Key CollisionFilter::MakeKey(Handle a, Handle b) {
    const bool swap = a.index != b.index ? b.index < a.index : b.generation < a.generation;
    return swap ? Key{b, a} : Key{a, b};
}

bool CollisionFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    if (!b2ContactFilter::ShouldCollide(fixtureA, fixtureB)) return false;
    if (pairs_.empty()) return true;
    const auto* a = reinterpret_cast<const Collider2D*>(fixtureA->GetUserData().pointer);
    const auto* b = reinterpret_cast<const Collider2D*>(fixtureB->GetUserData().pointer);
    if (!a || !b) return true;
    return !IsIgnored(a->handle(), b->handle());
}

void CollisionFilter::Set(Handle a, Handle b, bool ignore) {
    if (ignore) {
        pairs_.insert(MakeKey(a, b));
        named_.insert(a);
        named_.insert(b);
    } else {
        pairs_.erase(MakeKey(a, b));
    }
}

bool CollisionFilter::IsIgnored(Handle a, Handle b) const { return pairs_.contains(MakeKey(a, b)); }

void CollisionFilter::Forget(Handle collider) {
    if (named_.erase(collider) == 0) return;
    std::erase_if(pairs_, [collider](const Key& key) { return key.low == collider || key.high == collider; });
}

}  // namespace engine::detail
