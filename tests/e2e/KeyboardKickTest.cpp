#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/testing/World.h"

#include "game/flow/GameController.h"
#include "game/player/Flipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "tests/engine/render/RenderTestSupport.h"

using engine::GameObject;
using engine::KeyCode;
using engine::Vec3;

namespace {

game::GameState State() {
    engine::Ref<game::GameController> controller = game::GameController::Instance();
    return controller ? controller->gameState() : game::GameState::Opening;
}

// How far the ears (or legs) have turned from where they were, at most, in degrees.
float LargestTurn(const std::map<const game::Flipper*, float>& from) {
    float largest = 0.0f;
    for (const auto& [flipper, rotation] : from) {
        float turn = std::fabs(flipper->transform().rotationZ() - rotation);
        if (turn > 180.0f) turn = 360.0f - turn;
        largest = std::max(largest, turn);
    }
    return largest;
}

std::map<const game::Flipper*, float> Rotations() {
    std::map<const game::Flipper*, float> rotations;
    for (const game::Flipper* flipper : engine::FindObjectsOfType<game::Flipper>())
        rotations[flipper] = flipper->transform().rotationZ();
    return rotations;
}

int Kicking() {
    int kicking = 0;
    for (const game::Flipper* flipper : engine::FindObjectsOfType<game::Flipper>()) kicking += flipper->IsAnimating();
    return kicking;
}

class KeyboardKick : public ::testing::TestWithParam<std::tuple<const char*, KeyCode>> {
protected:
    void SetUp() override {
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene(std::get<0>(GetParam()))) << world.LogText();
        rabbit = GameObject::Find("Rabbit");
        ASSERT_TRUE(rabbit);
    }
    void ReachMainAtRest() {
        for (int frame = 0; frame < 10 * 60 && State() != game::GameState::Main; ++frame) world.Step();
        ASSERT_EQ(State(), game::GameState::Main);
        for (int frame = 0; frame < 60 && Kicking() > 0; ++frame) world.Step();
        ASSERT_EQ(Kicking(), 0);
    }
    // Presses the key for one frame; then runs frames until the ears have swung out by more than 10
    // degrees (for at most a second), checking the rabbit never leaves `at`. True when they swung.
    bool KickStaysPut(KeyCode key, Vec3 at) {
        const std::map<const game::Flipper*, float> rest = Rotations();
        engine::Input::Current().PressKey(key);
        world.Step();
        engine::Input::Current().ReleaseKey(key);
        EXPECT_GT(Kicking(), 0) << "the press kicks at once";
        for (int frame = 0; frame < 60; ++frame) {
            EXPECT_EQ(rabbit->transform().position(), at) << "frame " << frame;
            if (LargestTurn(rest) > 10.0f) return true;
            world.Step();
        }
        return false;
    }

    engine::testing::ScreenSizeScope screen{540, 960};
    engine::testing::World world;
    GameObject* rabbit = nullptr;
};

}  // namespace

// Space, and a gamepad's south button in a play, kick as a click does, and leave the rabbit where it is.
TEST_P(KeyboardKick, TheKeyKicksAndTheRabbitStaysWhereItIs) {
    ASSERT_NO_FATAL_FAILURE(ReachMainAtRest());
    EXPECT_TRUE(KickStaysPut(std::get<1>(GetParam()), rabbit->transform().position())) << "the ears swung out";
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}

// The arrow keys still move the rabbit while the key kicks; a press that drags both kicks and takes the
// rabbit along (what the key is not to do).
TEST_P(KeyboardKick, ArrowKeysStillMoveItAndAClickStillPullsIt) {
    ASSERT_NO_FATAL_FAILURE(ReachMainAtRest());
    const Vec3 start = rabbit->transform().position();
    engine::Input& input = engine::Input::Current();
    input.PressKey(KeyCode::LeftArrow);
    input.PressKey(std::get<1>(GetParam()));
    world.Step();
    input.ReleaseKey(std::get<1>(GetParam()));
    world.Step(10);
    input.ReleaseKey(KeyCode::LeftArrow);
    EXPECT_LT(rabbit->transform().position().x, start.x) << "the arrow key moved the rabbit left";
    EXPECT_EQ(rabbit->transform().position().y, start.y);
    for (int frame = 0; frame < 60 && Kicking() > 0; ++frame) world.Step();
    ASSERT_EQ(Kicking(), 0);

    const Vec3 before = rabbit->transform().position();
    const auto screenOf = [](Vec3 point) {
        const Vec3 pixel = engine::Camera::main()->WorldToScreenPoint(point);
        return engine::Vec2{pixel.x, pixel.y};
    };
    input.PressMouse(0, screenOf(before));
    world.Step();
    EXPECT_GT(Kicking(), 0);
    for (int step = 1; step <= 10; ++step) {
        input.MoveMouse(screenOf(before + Vec3{0.15f * static_cast<float>(step), 0.0f, 0.0f}));
        world.Step();
    }
    input.ReleaseMouse(0, screenOf(before + Vec3{1.5f, 0.0f, 0.0f}));
    world.Step();
    EXPECT_GT(rabbit->transform().position().x, before.x) << "the drag moved the rabbit";
}

// Before the play is under way the key kicks nothing.
TEST_P(KeyboardKick, TheKeyKicksNothingInTheOpening) {
    world.Step();
    ASSERT_EQ(State(), game::GameState::Opening);
    engine::Input::Current().PressKey(std::get<1>(GetParam()));
    world.Step();
    engine::Input::Current().ReleaseKey(std::get<1>(GetParam()));
    world.Step();
    EXPECT_EQ(Kicking(), 0);
}

INSTANTIATE_TEST_SUITE_P(StagesAndKeys, KeyboardKick,
                         ::testing::Combine(::testing::Values("Assets/Scenes/Build/Game",
                                                              "Assets/Scenes/Build/GameLegs"),
                                            ::testing::Values(KeyCode::Space, KeyCode::GamepadSouth)),
                         [](const auto& param) {
                             const std::string stage = std::get<0>(param.param);
                             return std::string(stage.ends_with("Legs") ? "Legs" : "Ears") +
                                    (std::get<1>(param.param) == KeyCode::Space ? "Space" : "PadSouth");
                         });
