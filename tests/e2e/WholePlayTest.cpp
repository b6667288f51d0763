#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/testing/World.h"

#include "game/eggs/Egg.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/ScoreManager.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using engine::GameObject;
using engine::Vec2;
using engine::testing::World;
using game::GameController;
using game::GameState;

namespace {

// A player who drags the rabbit under the egg column and taps four times a second until the play ends.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(World& world) : world_(world) {}

    void DragRabbitTo(float worldX) {
        engine::Input& input = engine::Input::Current();
        const Vec2 start = ScreenOf(GameObject::Find("Rabbit")->transform().position());
        const Vec2 end = ScreenOf({worldX, GameObject::Find("Rabbit")->transform().position().y, 0});
        input.PressMouse(0, start);
        world_.Step();
        for (int i = 1; i <= 20; ++i) {
            input.MoveMouse(start + (end - start) * (static_cast<float>(i) / 20.0f));
            world_.Step();
        }
        input.ReleaseMouse(0, end);
        world_.Step();
    }

    void TapFor(float seconds) {
        engine::Input& input = engine::Input::Current();
        const Vec2 at = ScreenOf(GameObject::Find("Rabbit")->transform().position());
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int frame = 0; frame < frames; ++frame) {
            if (frame % 15 == 0) input.PressMouse(0, at);
            if (frame % 15 == 1) input.ReleaseMouse(0, at);
            world_.Step();
            for (GameObject* ball : GameObject::FindGameObjectsWithTag("Ball")) {
                if (auto* egg = ball->GetComponent<game::Egg>(); egg && egg->IsColisionFlliper()) sawMarkedEgg = true;
            }
        }
    }

    bool sawMarkedEgg = false;

private:
    static Vec2 ScreenOf(engine::Vec3 world) {
        return static_cast<Vec2>(engine::Camera::main()->WorldToScreenPoint(world));
    }
    World& world_;
};

}  // namespace

TEST(WholePlay, TheRabbitStrikesEggsAndThePlayIsLostWhenTheDistanceRunsOut) {
    World world;
    world.SetDeltaTime(1.0f / 60.0f);
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    world.Advance(6.2f);
    ASSERT_EQ(GameController::Instance()->gameState(), GameState::Main);

    ScriptedPlayer player(world);
    const float column = GameObject::Find("BallSpawnPoint")->transform().position().x;
    player.DragRabbitTo(column);
    EXPECT_NEAR(GameObject::Find("Rabbit")->transform().position().x, column, 0.5f);

    player.TapFor(30.0f);
    EXPECT_TRUE(player.sawMarkedEgg);
    EXPECT_GE(game::ScoreManager::Instance()->GetCurrentScore(), 3 * 10) << "at least three flipper hits";

    // Nobody beats the boss here: the countdown runs out and the loss presentation follows.
    auto* distance = engine::FindObjectOfType<game::DistanceManager>();
    world.Advance(distance->currentDistance + 0.5f);
    EXPECT_LE(distance->currentDistance, 0.0f);
    EXPECT_TRUE(world.HasLog(engine::LogLevel::Info, "プレイヤーの負けです！"));
    world.Advance(2.1f);
    EXPECT_EQ(GameController::Instance()->gameState(), GameState::GameOver);
    // The spawner stops for good once the distance is used up: no ball comes after this point. An egg
    // may have come to rest on the rabbit by then (nobody kicks any more), so only new ones are sought.
    std::vector<engine::Ref<GameObject>> onTheField;
    for (GameObject* ball : GameObject::FindGameObjectsWithTag("Ball")) onTheField.emplace_back(ball);
    world.Advance(4.0f);
    for (GameObject* ball : GameObject::FindGameObjectsWithTag("Ball")) {
        const bool wasThere = std::any_of(onTheField.begin(), onTheField.end(),
                                          [ball](const engine::Ref<GameObject>& old) { return old.Get() == ball; });
        EXPECT_TRUE(wasThere) << "a ball appeared at " << ball->transform().position().x << ", "
                              << ball->transform().position().y;
    }
    EXPECT_LT(GameObject::FindGameObjectsWithTag("Ball").size(), onTheField.size()) << "falling balls leave";
    EXPECT_FALSE(game::AESHelper::GetEncryptedBool("gameClear", true));
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}
