#pragma once

#include "engine/core/Object.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace engine::detail {

/// Box2D's contact filter: pairs of colliders told to ignore each other never touch. Keyed by collider
/// handles, so an entry can never apply to a later object that reuses a slot. Box2D asks only when two
/// fixtures' boxes start to overlap; after a change, the world refilters the fixtures involved. Each
/// handle's count of ignored pairs is kept by its slot number, so a pair where either side ignores
/// nothing (every egg meeting another) is answered without a look-up in the pair set.
class CollisionFilter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

    void Set(Handle a, Handle b, bool ignore);
    bool IsIgnored(Handle a, Handle b) const;
    /// Forgets every pair naming this collider (when it is destroyed); a collider that ignores nothing
    /// costs nothing.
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
    /// How many ignored pairs name the handle of this generation at this slot.
    struct PairCount {
        std::uint32_t generation = 0;
        std::uint32_t pairs = 0;
    };
    static Key MakeKey(Handle a, Handle b);
    std::uint32_t PairsNaming(Handle collider) const;
    void CountPair(Handle collider);
    void UncountPair(Handle collider);

    std::unordered_set<Key, KeyHash> pairs_;
    std::vector<PairCount> counts_;
};

}  // namespace engine::detail
