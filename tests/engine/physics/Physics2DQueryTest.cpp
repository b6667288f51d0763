/*
 * Asks the physics world which collider lies under a point or along a ray. No step is run at any
 * point, so the queries must see objects as soon as they are created, moved, resized or
 * deactivated.
 */
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

TEST(PhysicsQueries, OverlapPointAndRaycastFindTheShapesOfTheWorld) {
    World world;
    GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({5.0f, 0.0f, 0.0f});
    auto& box = wall.AddComponent<BoxCollider2D>();
    box.SetSize({2.0f, 2.0f});
    GameObject& coin = world.CreateObject("Coin");
    coin.transform().SetPosition({0.0f, 3.0f, 0.0f});
    auto& circle = coin.AddComponent<CircleCollider2D>();
    circle.SetIsTrigger(true);

    // The wall covers x from 4 to 6 and y from -1 to 1.
    EXPECT_EQ(Physics2D::OverlapPoint({4.5f, 0.9f}), &box);
    EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 3.4f}), &circle) << "triggers count";
    EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.0f}), nullptr);

    const RaycastHit2D hit = Physics2D::Raycast({0.0f, 0.0f}, {2.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.Get(), &box);
    // The direction has length 2 but the distance is 4, so it is measured in world units, not in
    // multiples of the direction.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 3.5f)) << "too short";
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {0.0f, 0.0f})) << "no direction";
    // The coin is a trigger, and rays hit it too.
    EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, {0.0f, 1.0f}).collider.Get(), &circle);

    wall.SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({4.5f, 0.9f}), nullptr) << "an inactive object has no shapes";
}

}  // namespace
}  // namespace engine::testing
