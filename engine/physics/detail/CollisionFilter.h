#pragma once

#include "engine/core/Object.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace engine::detail {

/// Box2D's contact filter: pairs of colliders told to ignore each other never touch. Keyed by collider
/// handles, so an entry can never apply to a later object that reuses a slot. Box2D asks only when two
/// fixtures' boxes start to overlap; after a change, the world refilters the fixtures involved.
class CollisionFilter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

    void Set(Handle a, Handle b, bool ignore);
    bool IsIgnored(Handle a, Handle b) const;
    /// Forgets every pair naming this collider (when it is destroyed); a collider that was never told to
    /// ignore anything costs one look-up.
    void Forget(Handle collider);
    bool empty() const { return pairs_.empty(); }

private:
    struct Key {
        Handle low;
        Handle high;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct HandleHash {
        std::size_t operator()(Handle handle) const;
    };
    static Key MakeKey(Handle a, Handle b);

    std::unordered_set<Key, KeyHash> pairs_;
    /// Every collider that has been in a pair since it was last forgotten.
    std::unordered_set<Handle, HandleHash> named_;
};

}  // namespace engine::detail
