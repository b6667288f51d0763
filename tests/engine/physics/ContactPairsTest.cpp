#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::testing {
namespace {

// More balls than the touching-pair table first holds, each resting apart from the others on one wide
// floor, so every pair is ball and floor and the table must grow, then lose entries in any order.
constexpr int kBalls = 300;
constexpr float kRadius = 0.2f;
constexpr float kSpacing = 0.5f;

class ContactPairs : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(PhysicsWorld::kFixedDeltaTime);
        GameObject& floor = world.CreateObject("Floor");
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground = &floor.AddComponent<BoxCollider2D>();
        ground->SetSize({kBalls * kSpacing + 2.0f, 1.0f});
        for (int i = 0; i < kBalls; ++i) {
            GameObject& ball = world.CreateObject("Ball");
            ball.transform().SetPosition({(static_cast<float>(i) - kBalls / 2.0f) * kSpacing, kRadius + 0.1f, 0.0f});
            ball.AddComponent<Rigidbody2D>();
            balls.push_back(&ball.AddComponent<CircleCollider2D>());
            balls.back()->SetRadius(kRadius);
        }
        world.Advance(1.0f);
    }

    World world;
    BoxCollider2D* ground = nullptr;
    std::vector<CircleCollider2D*> balls;
};

TEST_F(ContactPairs, PairsEndAndBeginAgainInAnyOrderAmongMany) {
    for (int i = 0; i < kBalls; ++i) ASSERT_TRUE(balls[i]->IsTouching(*ground)) << "ball " << i;

    // Every third ball goes; the rest must still be found however their pairs were moved about.
    std::vector<CircleCollider2D*> kept;
    for (int i = 0; i < kBalls; ++i) {
        if (i % 3 == 0) {
            Destroy(balls[i]->gameObject());
        } else {
            kept.push_back(balls[i]);
        }
    }
    world.Step();
    for (CircleCollider2D* ball : kept) EXPECT_TRUE(ball->IsTouching(*ground));

    // Lifted balls stop touching; falling back, the same pair key begins again.
    for (std::size_t i = 0; i < kept.size(); i += 2) {
        Transform& lifted = kept[i]->transform();
        lifted.SetPosition(lifted.position() + Vec3{0.0f, 3.0f, 0.0f});
    }
    world.Step(2);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i]->IsTouching(*ground), i % 2 == 1) << "ball " << i << " after the lift";
    }
    world.Advance(2.0f);
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(kept[i]->IsTouching(*ground)) << "ball " << i;
}

}  // namespace
}  // namespace engine::testing
