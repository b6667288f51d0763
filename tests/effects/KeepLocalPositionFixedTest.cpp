#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include "effects/KeepLocalPositionFixed.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Vec3;
using engine::testing::World;

namespace {

// Pushes its object sideways in Update and in LateUpdate.
class Pusher : public engine::Component {
public:
    void Update() override { transform().Translate(Vec3{1.0f, 0.0f, 0.0f}); }
    void LateUpdate() override { transform().Translate(Vec3{0.0f, 1.0f, 0.0f}); }
};

}  // namespace

// The pin is made before the pushers, yet the object shows its pinned place: the pin runs after every
// update and late update of the frame. Moving the parent moves the object with it.
TEST(KeepLocalPositionFixed, UndoesMovesMadeLaterInTheFrameAndFollowsItsParent) {
    {
        World unpinned;  // what the pushers do without a pin
        GameObject& free = unpinned.CreateObject("Free");
        free.AddComponent<Pusher>();
        unpinned.Step(3);
        EXPECT_EQ(free.transform().localPosition(), (Vec3{3.0f, 3.0f, 0.0f}));
    }
    World world;
    ASSERT_TRUE(
        world.LoadSceneText(R"({"objects": [{"id": "parent", "name": "Parent", "transform": {"position": [5, 0, 0]},
      "children": [{"id": "pinned", "name": "Pinned", "transform": {"position": [9, 9, 0]},
        "components": [{"type": "KeepLocalPositionFixed", "fixedLocalPosition": [0, 2, 0]}]}]}]})"))
        << world.LogText();
    GameObject& pinned = *GameObject::Find("Pinned");
    pinned.AddComponent<Pusher>();
    world.Step(3);
    EXPECT_EQ(pinned.transform().localPosition(), (Vec3{0.0f, 2.0f, 0.0f}));
    GameObject::Find("Parent")->transform().SetPosition(Vec3{-1.0f, 3.0f, 0.0f});
    world.Step(1);
    EXPECT_EQ(pinned.transform().position(), (Vec3{-1.0f, 5.0f, 0.0f}));
}
