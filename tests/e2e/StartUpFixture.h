#pragma once

#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/common/TempFolder.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace testsupport {

/// The game as it starts, from the start-up scene, at 60 frames a second on a 540 x 960 screen, with the
/// player's store on disk in a folder of its own (`label` names it).
class StartUpFixture : public ::testing::Test {
protected:
    explicit StartUpFixture(std::string_view label) : temp{label}, store{temp.path()} {}

    void SetUp() override {
        engine::Keepbox::SetCurrent(&store);
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/First/Boot")) << world.LogText();
    }
    std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
    /// Steps until the active scene is `name`, for at most `seconds`; true when it got there.
    bool WaitForScene(const std::string& name, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (Scene() == name) return true;
            world.Step();
        }
        return Scene() == name;
    }

    engine::testing::ScreenSizeScope screen{540, 960};
    TempFolder temp;
    engine::testing::World world;
    engine::Keepbox store;
};

}  // namespace testsupport
