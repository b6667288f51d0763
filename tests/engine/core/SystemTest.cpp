/*
 * Checks what happens when one system's FixedUpdate creates another: Maker's hook asks for Late,
 * and both counters are compared after each of two steps.
 */
#include "engine/core/Runtime.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

namespace {

struct Late : engine::System {
    // Puts Late ahead of Maker, so it enters the order before the system whose hook is running at
    // that moment.
    int order() const override { return -100; }
    void FixedUpdate(float) override { ++fixedUpdates; }
    int fixedUpdates = 0;
};

// Creates a system that sorts before itself from inside its own hook.
struct Maker : engine::System {
    void FixedUpdate(float) override {
        ++fixedUpdates;
        engine::Runtime::Current().GetSystem<Late>();
    }
    int fixedUpdates = 0;
};

}  // namespace

TEST(Systems, ASystemCreatedDuringAHookJoinsFromTheNextHookAndNoneRunsTwice) {
    engine::testing::World world;
    Maker& maker = world.runtime().GetSystem<Maker>();
    ASSERT_EQ(world.runtime().FindSystem<Late>(), nullptr) << "asked before it exists";
    world.Step(1);
    EXPECT_EQ(maker.fixedUpdates, 1);
    Late* late = world.runtime().FindSystem<Late>();
    ASSERT_NE(late, nullptr);
    // Late was created during this step's FixedUpdate pass, so its first call comes in the second
    // step.
    EXPECT_EQ(late->fixedUpdates, 0);
    world.Step(1);
    EXPECT_EQ(maker.fixedUpdates, 2);
    EXPECT_EQ(late->fixedUpdates, 1);
}
