#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/render/RenderTestSupport.h"

using engine::Color;
using game::GameController;

namespace {

/// A colour no picture of the game uses: what the camera clears to where nothing is painted.
constexpr Color kVoid{1.0f, 0.0f, 1.0f, 1.0f};

/// How many pixels of the last frame show the camera's clear colour.
int VoidPixels(engine::testing::OffscreenWorld& target) {
    const auto picture = target.Picture();
    int found = 0;
    for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
            if (engine::testing::Near(picture->PixelAt(x, y), kVoid, 8.0f / 255.0f)) ++found;
        }
    }
    return found;
}

}  // namespace

// While a lost play sinks the camera below the meadow, spins the rabbit down and shakes the view, every
// pixel of every frame is painted scenery: the camera's own clear colour never shows. The shake's
// direction is random, so several seeds are tried.
TEST(LossPresentation, TheViewStaysInsidePaintedScenery) {
    for (const char* scene : {"Assets/Scenes/Build/Game", "Assets/Scenes/Build/GameLegs"}) {
        for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(std::string(scene) + " seed " + std::to_string(seed));
            engine::testing::OffscreenWorld target(135, 240);
            engine::testing::World& world = target.world();
            world.SetDeltaTime(1.0f / 30.0f);
            ASSERT_TRUE(world.LoadScene(scene)) << world.LogText();
            engine::Random::InitState(seed);
            engine::Camera::main()->backgroundColor = kVoid;
            // The HUD and the game-over screen are drawn over the scenery; only the scenery is looked at.
            for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>()) {
                canvas->gameObject().SetActive(false);
            }
            world.Step(1);
            ASSERT_EQ(VoidPixels(target), 0) << "the play itself shows unpainted sky";
            engine::FindObjectOfType<game::DistanceManager>()->currentDistance = 0.01f;

            GameController& controller = *GameController::Instance();
            int frames = 0;
            int worstFrame = -1;
            int worst = 0;
            // To the end of the presentation: the game-over button takes input 8 s after the loss.
            while (!controller._gameOverCanvas->blocksRaycasts && frames < 30 * 12) {
                world.Step(1);
                ++frames;
                const int unpainted = VoidPixels(target);
                if (unpainted > worst) {
                    worst = unpainted;
                    worstFrame = frames;
                }
            }
            EXPECT_TRUE(controller._gameOverCanvas->blocksRaycasts) << "the presentation did not end";
            EXPECT_GT(frames, 30 * 7);
            EXPECT_EQ(worst, 0) << "unpainted pixels at frame " << worstFrame << " of the loss";
        }
    }
}
