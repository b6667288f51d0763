/*
 * Checks that a follower keeps its starting distance from a target, and that an optional anchor is
 * pulled onto the target itself. Each test loads the same three objects into its own World, with
 * the references it needs spliced in by Load, then steps frames and compares local positions.
 * Where the target is moved, a step comes first, so the expected places build on the offset (3, 4,
 * 1) from the starting layout.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include "game/enemies/TargetFollower.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::Vec3;
using engine::testing::World;
using game::TargetFollower;

namespace {

void ExpectAt(const engine::Transform& t, Vec3 expected) {
    EXPECT_NEAR(t.localPosition().x, expected.x, 1e-5f);
    EXPECT_NEAR(t.localPosition().y, expected.y, 1e-5f);
    EXPECT_NEAR(t.localPosition().z, expected.z, 1e-5f);
}

// The settings are pasted inside the component's JSON object right after localOffset, so they must
// begin with a comma and leave the closing braces to this text. The offset (9, 9, 9) differs from
// the real distance (3, 4, 1), which shows which of the two is in use.
bool Load(World& world, const std::string& followerSettings) {
    return world.LoadSceneText(R"({"objects": [
      {"id": "target", "name": "Target", "transform": {"position": [1, 2, 0]}},
      {"id": "anchor", "name": "Anchor", "transform": {"position": [-7, -7, 0]}},
      {"id": "follower", "name": "Follower", "transform": {"position": [4, 6, 1]},
       "components": [{"type": "TargetFollower", "localOffset": [9, 9, 9])" +
                               followerSettings + "}]}]}");
}

}  // namespace

TEST(TargetFollower, KeepsTheOffsetItStartedWithAndDragsTheAnchorOntoTheTarget) {
    World world;
    ASSERT_TRUE(Load(world, R"(, "target": {"ref": "target"}, "anchor": {"ref": "anchor"})")) << world.LogText();
    engine::Transform& target = GameObject::Find("Target")->transform();
    engine::Transform& follower = GameObject::Find("Follower")->transform();
    engine::Transform& anchor = GameObject::Find("Anchor")->transform();
    world.Step(1);
    // The scene's offset gives way to the one found at start: (4, 6, 1) - (1, 2, 0).
    const Vec3 offset = GameObject::Find("Follower")->GetComponent<TargetFollower>()->localOffset;
    EXPECT_FLOAT_EQ(offset.x, 3.0f);
    EXPECT_FLOAT_EQ(offset.y, 4.0f);
    EXPECT_FLOAT_EQ(offset.z, 1.0f);
    ExpectAt(follower, {4, 6, 1});
    ExpectAt(anchor, {1, 2, 0});

    target.SetLocalPosition({-1.5f, 0.5f, 0});
    world.Step(1);
    // Target plus offset: -1.5 + 3, 0.5 + 4 and 0 + 1.
    ExpectAt(follower, {1.5f, 4.5f, 1});
    ExpectAt(anchor, {-1.5f, 0.5f, 0});
}

TEST(TargetFollower, WithoutAnAnchorOnlyTheFollowerMoves) {
    World world;
    ASSERT_TRUE(Load(world, R"(, "target": {"ref": "target"})")) << world.LogText();
    world.Step(1);
    GameObject::Find("Target")->transform().SetLocalPosition({0, 0, 0});
    world.Step(1);
    // With the target at the origin, the follower's position is the offset itself.
    ExpectAt(GameObject::Find("Follower")->transform(), {3, 4, 1});
    ExpectAt(GameObject::Find("Anchor")->transform(), {-7, -7, 0});
}

TEST(TargetFollower, WithoutATargetNothingMovesAndTheSceneOffsetStays) {
    World world;
    ASSERT_TRUE(Load(world, R"(, "anchor": {"ref": "anchor"})")) << world.LogText();
    world.Step(3);
    ExpectAt(GameObject::Find("Follower")->transform(), {4, 6, 1});
    ExpectAt(GameObject::Find("Anchor")->transform(), {-7, -7, 0});
    const Vec3 offset = GameObject::Find("Follower")->GetComponent<TargetFollower>()->localOffset;
    EXPECT_FLOAT_EQ(offset.x, 9.0f);
}

TEST(TargetFollower, ATargetDestroyedLaterLeavesTheFollowerWhereItWas) {
    World world;
    ASSERT_TRUE(Load(world, R"(, "target": {"ref": "target"}, "anchor": {"ref": "anchor"})")) << world.LogText();
    world.Step(1);
    GameObject::Find("Target")->transform().SetLocalPosition({2, 2, 0});
    world.Step(1);
    engine::Destroy(*GameObject::Find("Target"));
    world.Step(2);
    // The last place reached before the target went: (2, 2, 0) + (3, 4, 1).
    ExpectAt(GameObject::Find("Follower")->transform(), {5, 6, 1});
    ExpectAt(GameObject::Find("Anchor")->transform(), {2, 2, 0});
}
