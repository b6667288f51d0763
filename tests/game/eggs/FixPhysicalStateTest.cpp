/*
 * Gives two children of one egg the same local offset and angle, then moves, turns and scales the
 * egg and runs one frame. The child with the component's default settings must ignore the turn and
 * scale, while the one with both settings off must follow them.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include "game/eggs/FixPhysicalState.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::testing::World;

TEST(FixPhysicalState, KeepsTheChildAtItsFirstOffsetAndAngleWhateverTheParentDoes) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(R"({
      "objects": [
        {"name": "Egg", "transform": {"position": [1, 2]},
         "children": [{"name": "Picture", "transform": {"position": [0.5, 0.25], "rotation": 10},
                       "components": [{"type": "FixPhysicalState"}]},
                      {"name": "Loose", "transform": {"position": [0.5, 0.25], "rotation": 10},
                       "components": [{"type": "FixPhysicalState", "fixPosition": false, "fixRotation": false}]}]}
      ]
    })"))
        << world.LogText();
    GameObject* egg = GameObject::Find("Egg");
    GameObject* picture = GameObject::Find("Picture");
    GameObject* loose = GameObject::Find("Loose");
    ASSERT_TRUE(egg && picture && loose);
    egg->transform().SetPosition({-3, 4, 0});
    egg->transform().SetRotationZ(90.0f);
    egg->transform().SetLocalScale({2, 2, 1});
    // The egg has already moved before this first frame, so the offset kept must be the scene's
    // (0.5, 0.25), not the (-0.5, 1) that the turned and scaled egg now gives.
    world.Step(1);
    // A plain sum: the parent's turn and scale do not carry the offset around.
    EXPECT_NEAR(picture->transform().position().x, -2.5f, 1e-5f);
    EXPECT_NEAR(picture->transform().position().y, 4.25f, 1e-5f);
    EXPECT_NEAR(picture->transform().rotationZ(), 10.0f, 1e-4f);
    // Unfixed, the child turns and scales with its parent.
    EXPECT_NEAR(loose->transform().rotationZ(), 100.0f, 1e-4f);
    // The offset (0.5, 0.25) doubles to (1, 0.5), turns by 90 degrees to (-0.5, 1) and is added to
    // (-3, 4).
    EXPECT_NEAR(loose->transform().position().x, -3.5f, 1e-4f);
    EXPECT_NEAR(loose->transform().position().y, 5.0f, 1e-4f);
}
