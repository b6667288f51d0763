/*
 * Runs a headless engine on a temporary data folder to check how a quit request and the autoplay
 * setting follow one engine's life. The loop tests construct the engine, start its display, boot a
 * scene and then call Loop, and the frame count tells what stopped it. The autoplay test needs
 * just construction and destruction.
 */
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/common/TempFolder.h"

namespace engine {
namespace {

// Asks the application to quit from its Update in frame `quitFrame`.
class QuitOnFrame : public Component {
public:
    std::int64_t quitFrame = 0;
    void Update() override {
        if (Time::frameCount() == quitFrame) Application::Quit();
    }
};

class EngineLoop : public ::testing::Test {
protected:
    void SetUp() override {
        options_.headless = true;
        // Bounds the run: a quit that goes unheard shows up as 20 frames instead of 3, not as a
        // hang.
        options_.frames = 20;
        options_.dataDir = dataDir_.path().string();
    }

    testsupport::TempFolder dataDir_{"engine-loop"};
    Options options_;
};

TEST_F(EngineLoop, QuitEndsTheLoopAfterTheFrameItWasAskedIn) {
    Engine engine(options_);
    ASSERT_TRUE(engine.StartDisplay());
    ASSERT_TRUE(engine.Boot("Assets/Scenes/Placeholder"));
    GameObject::Create("quitter").AddComponent<QuitOnFrame>().quitFrame = 3;
    engine.Loop();
    EXPECT_EQ(engine.runtime().frameCount(), 3);
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(EngineLoop, ANewEngineForgetsAQuitAskedBeforeIt) {
    // Asked before the engine exists. If the request were still standing when Loop runs, the count
    // would fall short of the 20 frames.
    Application::Quit();
    Engine engine(options_);
    ASSERT_TRUE(engine.StartDisplay());
    ASSERT_TRUE(engine.Boot("Assets/Scenes/Placeholder"));
    engine.Loop();
    EXPECT_EQ(engine.runtime().frameCount(), options_.frames);
}

// The game reads whether to play by itself from the application, set from --autoplay for one engine's run.
TEST_F(EngineLoop, AutoplayIsOnForTheRunOfAnEngineStartedWithIt) {
    for (bool autoplay : {true, false}) {
        SCOPED_TRACE(autoplay);
        options_.autoplay = autoplay;
        {
            Engine engine(options_);
            EXPECT_EQ(Application::autoplay(), autoplay);
        }
        EXPECT_FALSE(Application::autoplay()) << "not left on for what runs after it";
    }
}

}  // namespace
}  // namespace engine
