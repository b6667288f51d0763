#include "engine/physics/detail/CollisionFilter.h"

#include <gtest/gtest.h>

namespace engine::detail {
namespace {

// Handles as the handle table hands them out: a slot and the generation of its current object.
constexpr Handle kEarLeft{1, 1};
constexpr Handle kEarRight{2, 1};
constexpr Handle kRabbit{3, 1};
constexpr Handle kEgg{4, 1};

TEST(CollisionFilter, AnIgnoredPairIsIgnoredEitherWayRoundAndNoOtherPairOfItsColliders) {
    CollisionFilter filter;
    filter.Set(kRabbit, kEarLeft, true);
    EXPECT_TRUE(filter.IsIgnored(kRabbit, kEarLeft));
    EXPECT_TRUE(filter.IsIgnored(kEarLeft, kRabbit));
    EXPECT_FALSE(filter.IsIgnored(kRabbit, kEgg));
    EXPECT_FALSE(filter.IsIgnored(kEarLeft, kEgg));
    EXPECT_FALSE(filter.IsIgnored(kEarLeft, kEarRight));
}

TEST(CollisionFilter, UnIgnoringOnePairOfAColliderKeepsItsOtherPairs) {
    // The rabbit ignores both ears (the left one set twice, which changes nothing).
    CollisionFilter filter;
    filter.Set(kRabbit, kEarLeft, true);
    filter.Set(kEarLeft, kRabbit, true);
    filter.Set(kRabbit, kEarRight, true);

    filter.Set(kRabbit, kEarLeft, false);
    EXPECT_FALSE(filter.IsIgnored(kRabbit, kEarLeft));
    EXPECT_TRUE(filter.IsIgnored(kRabbit, kEarRight));

    filter.Set(kRabbit, kEarRight, false);
    EXPECT_FALSE(filter.IsIgnored(kRabbit, kEarRight));
    EXPECT_TRUE(filter.empty());

    // Counted down to nothing, the colliders can ignore again.
    filter.Set(kEarRight, kRabbit, true);
    EXPECT_TRUE(filter.IsIgnored(kRabbit, kEarRight));
}

TEST(CollisionFilter, ForgettingAColliderDropsEveryPairNamingItAndLeavesTheRest) {
    CollisionFilter filter;
    filter.Set(kRabbit, kEarLeft, true);
    filter.Set(kRabbit, kEarRight, true);
    filter.Set(kEarLeft, kEgg, true);

    filter.Forget(kRabbit);
    EXPECT_FALSE(filter.IsIgnored(kRabbit, kEarLeft));
    EXPECT_FALSE(filter.IsIgnored(kRabbit, kEarRight));
    EXPECT_TRUE(filter.IsIgnored(kEarLeft, kEgg));

    // The left ear's count lost only the rabbit's pair: forgetting the egg clears the last one.
    filter.Forget(kEgg);
    EXPECT_FALSE(filter.IsIgnored(kEarLeft, kEgg));
    EXPECT_TRUE(filter.empty());
}

TEST(CollisionFilter, ALaterObjectInAForgottenOrStaleSlotIgnoresNothing) {
    const Handle laterRabbit{kRabbit.index, kRabbit.generation + 1};
    const Handle laterEgg{kEgg.index, kEgg.generation + 1};
    CollisionFilter filter;
    filter.Set(kRabbit, kEarLeft, true);
    filter.Set(kEgg, kEarRight, true);

    filter.Forget(kRabbit);
    EXPECT_FALSE(filter.IsIgnored(laterRabbit, kEarLeft));
    // The egg's slot was reused without the egg being forgotten: its pair names only the old egg.
    EXPECT_FALSE(filter.IsIgnored(laterEgg, kEarRight));
    EXPECT_TRUE(filter.IsIgnored(kEgg, kEarRight));

    // The later egg counts its own pairs from nothing.
    filter.Set(laterEgg, kEarLeft, true);
    EXPECT_TRUE(filter.IsIgnored(laterEgg, kEarLeft));
    EXPECT_FALSE(filter.IsIgnored(laterEgg, kEarRight));
    filter.Set(laterEgg, kEarLeft, false);
    EXPECT_FALSE(filter.IsIgnored(laterEgg, kEarLeft));

    // The right ear still counts the old egg's pair, so forgetting the ear drops it.
    filter.Forget(kEarRight);
    EXPECT_TRUE(filter.empty());
}

}  // namespace
}  // namespace engine::detail
