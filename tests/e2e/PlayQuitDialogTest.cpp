#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/testing/World.h"

#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/player/Flipper.h"
#include "ui/QuitGameManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/e2e/PlayPicture.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::GameObject;
using engine::Vec3;

namespace {

using testsupport::PlayPicture;

class PlayQuitDialog : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene(GetParam())) << world.LogText();
        for (int frame = 0; frame < 10 * 60 && State() != game::GameState::Main; ++frame) world.Step();
        ASSERT_EQ(State(), game::GameState::Main);
        manager = engine::FindObjectOfType<game::QuitGameManager>();
        ASSERT_TRUE(manager);
    }
    static game::GameState State() {
        engine::Ref<game::GameController> controller = game::GameController::Instance();
        return controller ? controller->gameState() : game::GameState::Opening;
    }
    bool DialogShown() const { return manager->dialogPanel && manager->dialogPanel->activeSelf(); }
    static engine::Vec2 ScreenOf(Vec3 world) {
        const Vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }

    engine::testing::ScreenSizeScope screen{540, 960};
    engine::testing::World world;
    game::QuitGameManager* manager = nullptr;
};

}  // namespace

// A play's quit dialog (a play shows no quit button; Escape opens it while the pause is not offered, and
// in normal play Escape is the pause's, see PauseMenuTest) holds the play still while it is open: the
// countdown, the eggs, the boss, the rabbit and its ears stay where they are whatever the player presses,
// drags or taps. No lets the play go on with one plain frame, and the press that answered the dialog
// kicks nothing.
TEST_P(PlayQuitDialog, TheOpenDialogHoldsThePlayStillUntilNo) {
    EXPECT_EQ(GameObject::Find("QuitButton"), nullptr);
    for (int frame = 0; frame < 60 && GameObject::FindGameObjectsWithTag("Ball").empty(); ++frame) world.Step();
    engine::Input& input = engine::Input::Current();
    manager->ShowQuitDialog();
    world.Step();
    ASSERT_TRUE(DialogShown());
    EXPECT_TRUE(world.HasLog(engine::LogLevel::Info, "[QuitGameManager] Quit dialog shown."));
    // The frame of the press was a whole one; from the next on nothing moves.
    world.Step();
    const PlayPicture stopped = PlayPicture::Take();
    EXPECT_FALSE(stopped.positions.empty());

    const GameObject* rabbit = GameObject::Find("Rabbit");
    const engine::Vec2 atRabbit = ScreenOf(rabbit->transform().position());
    input.PressMouse(0, atRabbit);
    world.Step();
    for (int i = 1; i <= 10; ++i) {
        input.MoveMouse(atRabbit + engine::Vec2{8.0f * static_cast<float>(i), 0.0f});
        world.Step();
    }
    input.ReleaseMouse(0, atRabbit);
    world.Step();
    input.PressKey(engine::KeyCode::Space);
    world.Step(30);
    input.ReleaseKey(engine::KeyCode::Space);
    world.Step();
    EXPECT_TRUE(PlayPicture::Take() == stopped) << "the play moved while the dialog was open";

    GameObject* no = GameObject::Find("NoButton");
    ASSERT_TRUE(no);
    testsupport::ClickButton(world, *no);
    EXPECT_FALSE(DialogShown());
    const PlayPicture resumed = PlayPicture::Take();
    EXPECT_TRUE(resumed == stopped) << "the frame of the release was still a still one";
    EXPECT_EQ(resumed.kicking, 0) << "the press on No kicked";

    world.Step();
    const PlayPicture after = PlayPicture::Take();
    EXPECT_FLOAT_EQ(after.time, stopped.time + world.deltaTime());
    // One frame of countdown: a metre a second, faster only by the damage time's factor.
    EXPECT_GT(stopped.distance - after.distance, 0.0f);
    EXPECT_LT(stopped.distance - after.distance, 4.0f * world.deltaTime());
    EXPECT_EQ(after.kicking, 0);
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}

INSTANTIATE_TEST_SUITE_P(Stages, PlayQuitDialog,
                         ::testing::Values("Assets/Scenes/Build/Game", "Assets/Scenes/Build/GameLegs"),
                         [](const ::testing::TestParamInfo<const char*>& stage) {
                             return std::string(stage.param).ends_with("Legs") ? "Legs" : "Ears";
                         });
