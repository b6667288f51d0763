#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"
#include "engine/tween/Tween.h"

#include "game/enemies/Boss.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/ScoreManager.h"
#include "storage/AESHelper.h"
#include "ui/PauseMenu.h"
#include "ui/QuitGameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/e2e/PlayPicture.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::GameObject;
using engine::KeyCode;
using testsupport::PlayPicture;

namespace {

constexpr const char* kEars = "Assets/Scenes/Build/Game";
constexpr const char* kLegs = "Assets/Scenes/Build/GameLegs";

std::string StageName(const std::string& stage) { return stage.ends_with("Legs") ? "Legs" : "Ears"; }

// A clock of its own in the play: a sequence that counts its waits of 0.05 s and a 100 s tween.
class Ticker : public engine::Component {
public:
    int waits = 0;
    float tweened = 0.0f;

    void Start() override {
        StartSequence(Tick());
        engine::Tween::Float(*this, 0.0f, 100.0f, 100.0f, [this](float value) { tweened = value; });
    }

private:
    engine::Sequence Tick() {
        for (;;) {
            co_await engine::WaitForSeconds(0.05f);
            ++waits;
        }
    }
};

// Every clock a pause must stop: the play's own picture, the ticker's sequence and tween, the music.
struct Clocks {
    PlayPicture play;
    int waits = 0;
    float tweened = 0.0f;
    float music = 0.0f;
    bool operator==(const Clocks&) const = default;
};

game::GameState State() {
    engine::Ref<game::GameController> controller = game::GameController::Instance();
    return controller ? controller->gameState() : game::GameState::Opening;
}

class PauseFixture {
protected:
    void Load(const std::string& stage) {
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene(stage)) << world.LogText();
        menu = engine::FindObjectOfType<game::PauseMenu>();
        ASSERT_TRUE(menu);
    }
    void ReachMain() {
        for (int frame = 0; frame < 10 * 60 && State() != game::GameState::Main; ++frame) world.Step();
        ASSERT_EQ(State(), game::GameState::Main);
    }
    void Press(KeyCode key) {
        engine::Input::Current().PressKey(key);
        world.Step();
        engine::Input::Current().ReleaseKey(key);
    }
    bool PanelShown() const { return menu->panel && menu->panel->activeInHierarchy(); }
    bool PauseButtonShown() const { return menu->pauseButton && menu->pauseButton->activeInHierarchy(); }
    bool QuitDialogShown() const {
        const game::QuitGameManager* quit = engine::FindObjectOfType<game::QuitGameManager>();
        return quit && quit->dialogPanel && quit->dialogPanel->activeSelf();
    }
    Clocks Take() const {
        const GameObject* bgm = GameObject::Find("BGM1");
        return {PlayPicture::Take(), ticker->waits, ticker->tweened,
                bgm ? bgm->GetComponent<engine::AudioSource>()->time() : -1.0f};
    }

    engine::testing::ScreenSizeScope screen{540, 960};
    engine::testing::World world;
    game::PauseMenu* menu = nullptr;
    Ticker* ticker = nullptr;
};

// The three ways in, each with its way out: Escape and Escape, Start and Start, the HUD's button and
// the panel's つづける.
enum class Way { Escape, Start, Button };

class PauseInAPlay : public PauseFixture, public ::testing::TestWithParam<std::tuple<const char*, Way>> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Load(std::get<0>(GetParam())));
        ASSERT_NO_FATAL_FAILURE(ReachMain());
        ticker = &world.CreateObject("Ticker").AddComponent<Ticker>();
        for (int frame = 0; frame < 60 && (GameObject::FindGameObjectsWithTag("Ball").empty() || ticker->waits == 0);
             ++frame)
            world.Step();
        ASSERT_FALSE(GameObject::FindGameObjectsWithTag("Ball").empty()) << "an egg is in the air";
        ASSERT_GT(ticker->waits, 0);
        ASSERT_GT(Take().music, 0.0f) << "the stage's music plays";
    }
    void Open(Way way) {
        if (way == Way::Escape) Press(KeyCode::Escape);
        if (way == Way::Start) Press(KeyCode::GamepadStart);
        if (way == Way::Button) {
            ASSERT_TRUE(PauseButtonShown());
            testsupport::ClickButton(world, *menu->pauseButton);
        }
    }
    void Close(Way way) {
        if (way == Way::Escape) Press(KeyCode::Escape);
        if (way == Way::Start) Press(KeyCode::GamepadStart);
        if (way == Way::Button) {
            GameObject* resume = GameObject::Find("ResumeButton");
            ASSERT_TRUE(resume);
            testsupport::ClickButton(world, *resume);
        }
    }
};

}  // namespace

// Each way in opens the pause, and then nothing of the play moves, whatever the player presses, drags or
// taps: the countdown, game time, the eggs, the boss, the rabbit and its ears, a sequence's wait, a
// tween, the music. The way out lets it go on with one plain frame of each.
TEST_P(PauseInAPlay, EachWayOpensItAndTheWholePlayStandsStillUntilResume) {
    const Way way = std::get<1>(GetParam());
    ASSERT_TRUE(PauseButtonShown()) << "the HUD offers the pause in normal play";
    ASSERT_NO_FATAL_FAILURE(Open(way));
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(world.runtime().held());
    EXPECT_TRUE(engine::Mixer::Current().held()) << "every sound is held";
    EXPECT_FALSE(PauseButtonShown());
    EXPECT_FALSE(QuitDialogShown()) << "Escape went to the pause, not to the quit dialog";
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Info, "[QuitGameManager] Android back button pressed."));
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "[PauseMenu] paused"), 1);
    world.Step();
    const Clocks stopped = Take();
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);

    engine::Input& input = engine::Input::Current();
    const GameObject* rabbit = GameObject::Find("Rabbit");
    const engine::Vec2 atRabbit =
        static_cast<engine::Vec2>(engine::Camera::main()->WorldToScreenPoint(rabbit->transform().position()));
    input.PressKey(KeyCode::Space);
    input.PressKey(KeyCode::LeftArrow);
    world.Step(20);
    input.ReleaseKey(KeyCode::Space);
    input.ReleaseKey(KeyCode::LeftArrow);
    input.PressMouse(0, atRabbit + engine::Vec2{0.0f, -120.0f});
    world.Step(20);
    input.ReleaseMouse(0, atRabbit + engine::Vec2{0.0f, -120.0f});
    world.Step();
    EXPECT_TRUE(Take() == stopped) << "the play moved while paused";

    ASSERT_NO_FATAL_FAILURE(Close(way));
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(world.runtime().held());
    EXPECT_FALSE(engine::Mixer::Current().held());
    EXPECT_TRUE(world.HasLog(engine::LogLevel::Info, "[PauseMenu] resumed"));
    EXPECT_FALSE(QuitDialogShown());
    // The frame that resumed was still a still one; the next is the first plain one.
    EXPECT_TRUE(Take() == stopped) << "the frame of the way out was still a still one";
    world.Step();
    const Clocks after = Take();
    const float dt = world.deltaTime();
    EXPECT_NEAR(after.play.time, stopped.play.time + dt, 1e-5f);
    // One frame of countdown: a metre a second, faster only by the damage time's factor.
    EXPECT_GT(stopped.play.distance - after.play.distance, 0.0f);
    EXPECT_LT(stopped.play.distance - after.play.distance, 4.0f * dt);
    EXPECT_NEAR(after.music, stopped.music + dt, 1e-3f);
    EXPECT_GT(after.tweened, stopped.tweened);
    EXPECT_LT(after.tweened - stopped.tweened, 3.0f * dt) << "a 100-unit, 100 s tween moves one frame";
    EXPECT_LE(after.waits, stopped.waits + 1);
    EXPECT_EQ(after.play.kicking, 0) << "no press made while paused kicks";
    EXPECT_TRUE(PauseButtonShown());
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}

INSTANTIATE_TEST_SUITE_P(StagesAndWays, PauseInAPlay,
                         ::testing::Combine(::testing::Values(kEars, kLegs),
                                            ::testing::Values(Way::Escape, Way::Start, Way::Button)),
                         [](const auto& param) {
                             const Way way = std::get<1>(param.param);
                             return StageName(std::get<0>(param.param)) + (way == Way::Escape  ? "Escape"
                                                                           : way == Way::Start ? "Start"
                                                                                               : "Button");
                         });

namespace {

class PauseOffer : public PauseFixture, public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Load(GetParam())); }
};

}  // namespace

// The pause is offered in normal play and while a boss enters, and nowhere else: not in the opening,
// not once the play is lost or won (from the moment of the loss, before the game-over screen shows; the
// results, the ending), not while a
// full-screen ad holds the input, nor while the quit dialog holds the game still. Where it is not
// offered the HUD shows no pause button, neither Escape, Start nor the button's call opens it, and
// Escape opens the quit dialog as it always has (an ad hides Escape from the game altogether).
TEST_P(PauseOffer, OnlyInNormalPlayAndWhileABossEnters) {
    struct Case {
        const char* name;
        const char* state;
        bool captured;
        bool quitDialog;
        bool offered;
        bool lose = false;
    };
    // The loss is for good, so it comes last.
    const Case cases[] = {
        {"opening", "Opening", false, false, false},
        {"normal play", "Main", false, false, true},
        {"a boss enters", "BossAppear", false, false, true},
        {"lost", "GameOver", false, false, false},
        {"won", "Ending", false, false, false},
        {"a full-screen ad", "Main", true, false, false},
        {"the quit dialog", "Main", false, true, false},
        {"lost, before the game-over screen", "Main", false, false, false, true},
    };
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    game::QuitGameManager* quit = engine::FindObjectOfType<game::QuitGameManager>();
    ASSERT_TRUE(quit);
    world.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.ClearLogs();
        ASSERT_EQ(registry.WriteField(*game::GameController::Instance(), "_gameState", c.state), "");
        engine::InputCapture capture;
        if (c.captured) capture = engine::Input::Current().Capture();
        if (c.quitDialog) quit->ShowQuitDialog();
        if (c.lose) game::GameController::Instance()->GameOverAnimation();
        world.Step();
        EXPECT_EQ(menu->CanPause(), c.offered);
        EXPECT_EQ(PauseButtonShown(), c.offered);
        for (const KeyCode key : {KeyCode::Escape, KeyCode::GamepadStart}) {
            Press(key);
            EXPECT_EQ(menu->IsOpen(), c.offered) << (key == KeyCode::Escape ? "Escape" : "Start");
            if (menu->IsOpen()) menu->Resume();
            world.Step();
        }
        if (!c.offered) {
            const bool escapeSeen = !c.captured;
            EXPECT_EQ(QuitDialogShown(), escapeSeen || c.quitDialog);
            menu->Open();
            EXPECT_FALSE(menu->IsOpen());
            EXPECT_FALSE(world.runtime().held());
            EXPECT_TRUE(world.HasLog(engine::LogLevel::Info, "[PauseMenu] no pause now"));
        } else {
            EXPECT_FALSE(QuitDialogShown());
        }
        quit->CloseDialog();
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, PauseOffer, ::testing::Values(kEars, kLegs),
                         [](const auto& param) { return StageName(param.param); });

namespace {

class PauseRetry : public PauseFixture, public ::testing::TestWithParam<std::tuple<const char*, int>> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Load(std::get<0>(GetParam())));
        // Before the first frame, where the stage reads it.
        game::AESHelper::SetEncryptedInt("difficultyNum", std::get<1>(GetParam()));
        ASSERT_NO_FATAL_FAILURE(ReachMain());
    }
    // Runs frames until the scene that was active is replaced, for at most `seconds`.
    bool UntilReplaced(const engine::Scene* old, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            world.Step();
            if (&engine::SceneManager::GetActiveScene() != old) return true;
        }
        return false;
    }
};

}  // namespace

// Retry starts the same stage at the same difficulty from the start: a fresh countdown and a score of 0,
// the play in its opening again and nothing held; the title button leaves for the title.
TEST_P(PauseRetry, RetryStartsTheStageAfreshAndTitleLeavesForTheTitle) {
    const std::string stage = std::get<0>(GetParam());
    const int difficulty = std::get<1>(GetParam());
    game::DistanceManager* meter = engine::FindObjectOfType<game::DistanceManager>();
    const float starting = meter->startingDistance;
    const int bossHealth = engine::FindObjectOfType<game::Boss>()->MaxHealth();
    world.Advance(2.0f);
    ASSERT_LT(meter->currentDistance, starting - 1.0f);
    game::ScoreManager::Instance()->AddEnemyHitScore();
    ASSERT_GT(game::ScoreManager::Instance()->GetCurrentScore(), 0);

    Press(KeyCode::Escape);
    ASSERT_TRUE(menu->IsOpen());
    GameObject* retry = GameObject::Find("PauseRetryButton");
    ASSERT_TRUE(retry);
    const engine::Scene* played = &engine::SceneManager::GetActiveScene();
    testsupport::ClickButton(world, *retry);
    ASSERT_TRUE(&engine::SceneManager::GetActiveScene() != played || UntilReplaced(played, 2.0f));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), stage.substr(stage.find_last_of('/') + 1));
    EXPECT_TRUE(world.HasLog(engine::LogLevel::Info, "[PauseMenu] retry: " + stage));
    EXPECT_FALSE(world.runtime().held());
    EXPECT_FALSE(engine::Mixer::Current().held());
    world.Step();
    EXPECT_EQ(State(), game::GameState::Opening);
    // The countdown starts again from the top (its first frame is counted already).
    EXPECT_NEAR(engine::FindObjectOfType<game::DistanceManager>()->currentDistance, starting, 2.0f * world.deltaTime());
    EXPECT_EQ(game::ScoreManager::Instance()->GetCurrentScore(), 0);
    EXPECT_EQ(game::AESHelper::GetEncryptedInt("difficultyNum", -1), difficulty);
    EXPECT_EQ(engine::FindObjectOfType<game::Boss>()->MaxHealth(), bossHealth) << "the same difficulty's boss";

    // The new play pauses as the first did; its title button leaves.
    menu = engine::FindObjectOfType<game::PauseMenu>();
    ASSERT_NO_FATAL_FAILURE(ReachMain());
    Press(KeyCode::Escape);
    ASSERT_TRUE(menu->IsOpen());
    GameObject* title = GameObject::Find("TitleButton");
    ASSERT_TRUE(title);
    const engine::Scene* second = &engine::SceneManager::GetActiveScene();
    testsupport::ClickButton(world, *title);
    ASSERT_TRUE(&engine::SceneManager::GetActiveScene() != second || UntilReplaced(second, 2.0f));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Title");
    EXPECT_FALSE(world.runtime().held());
    EXPECT_FALSE(engine::Mixer::Current().held());
}

INSTANTIATE_TEST_SUITE_P(StagesAndDifficulties, PauseRetry,
                         ::testing::Combine(::testing::Values(kEars, kLegs), ::testing::Values(0, 1)),
                         [](const auto& param) {
                             return StageName(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) == 0 ? "Easy" : "Normal");
                         });
