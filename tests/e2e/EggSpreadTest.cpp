#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include "game/flow/GameController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "tests/e2e/ScriptedPlayer.h"

using engine::GameObject;
using engine::testing::World;

// Eggs come from across the field, not from one spot that a player could stand under: over a play on
// each difficulty with a player who follows the eggs, no half-unit strip of the field holds more than
// three tenths of the places where eggs appeared (from the spawner and from the bosses' weak points),
// and they spread over at least seven of the ten strips between x -2.5 and 2.5. (With the spawner
// standing still, three quarters of them appeared in one strip.) Both stages.
TEST(EggSpread, NoStripOfTheFieldHoldsMoreThanThreeTenthsOfTheEggs) {
    constexpr int kStrips = 10;
    constexpr float kLeft = -2.5f;
    constexpr float kStripWidth = 0.5f;
    for (const char* stage : {"Game", "GameLegs"}) {
        SCOPED_TRACE(stage);
        std::array<int, kStrips> strips{};
        int eggs = 0;
        for (int row : {0, 1}) {
            World world;
            world.SetDeltaTime(1.0f / 60.0f);
            ASSERT_TRUE(world.LoadScene(std::string("Assets/Scenes/Build/") + stage)) << world.LogText();
            game::AESHelper::SetEncryptedInt("difficultyNum", row);
            world.Advance(6.2f);
            ASSERT_EQ(game::GameController::Instance()->gameState(), game::GameState::Main);

            std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
            auto look = [&] {
                for (GameObject* ball : GameObject::FindGameObjectsWithTag("Ball")) {
                    if (!seen.insert({ball->handle().index, ball->handle().generation}).second) continue;
                    const float x = ball->transform().position().x;
                    ++strips[static_cast<std::size_t>(
                        std::clamp(static_cast<int>(std::floor((x - kLeft) / kStripWidth)), 0, kStrips - 1))];
                    ++eggs;
                }
                const game::GameState state = game::GameController::Instance()->gameState();
                return state == game::GameState::GameOver || state == game::GameState::Ending;
            };
            testsupport::ScriptedPlayer player(world);
            player.ChaseAndTapUntil(look, 100.0f);
        }

        std::string table;
        for (int i = 0; i < kStrips; ++i)
            table += std::to_string(kLeft + kStripWidth * static_cast<float>(i)).substr(0, 4) + ": " +
                     std::to_string(strips[static_cast<std::size_t>(i)]) + "\n";
        ASSERT_GE(eggs, 80) << table;
        const int most = *std::max_element(strips.begin(), strips.end());
        EXPECT_LE(most * 10, eggs * 3) << "of " << eggs << " eggs, by strip from its left edge:\n" << table;
        EXPECT_GE(std::count_if(strips.begin(), strips.end(), [](int n) { return n > 0; }), 7) << table;
    }
}
