#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/testing/World.h"
#include "engine/ui/Image.h"

#include "effects/Transition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/common/SceneSearch.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::LogLevel;
using engine::testing::World;
using testsupport::FindEvenInactive;

namespace {

constexpr const char* kNext = "Assets/Scenes/Placeholder";

/// A canvas with the mask image and an inactive transition object "T" with `settings` (after its
/// type), over a 1080 x 1920 screen and a camera of orthographic size 5 at the origin. 0.25 s a frame.
class TransitionScene : public ::testing::Test {
protected:
    void Load(const std::string& settings, const std::string& extra = "") {
        world.SetDeltaTime(0.25f);
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Camera", "orthographicSize": 5}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"id": "mask", "name": "Mask", "components": [
                    {"type": "RectTransform", "sizeDelta": [3000, 4000]},
                    {"type": "Image", "color": "#000000"}]}]},
            {"id": "gameover", "name": "GameOver", "active": false},
            {"id": "target", "name": "Target", "transform": {"position": [2.5, 1, 0]}},)" +
                                        extra + R"(
            {"id": "t", "name": "T", "active": false, "components": [{"type": "Transition",
             "_transitionMaterial": {"shader": "IrisMask", "floats": {"_Alpha": 0.5}},
             "maskImage": {"ref": "mask", "component": "Image"}, )" +
                                        settings + "}]}]}"))
            << world.LogText();
        transition = FindEvenInactive("T")->GetComponent<game::Transition>();
    }
    std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
    float Alpha() { return transition->_transitionMaterial->GetFloat("_Alpha"); }
    /// Switches the transition on and runs frames until the mask has reached its end (frame 4 of a
    /// 1 s transition); the values after each frame go to `alphas`.
    void RunMask(std::vector<float>& alphas) {
        FindEvenInactive("T")->SetActive(true);
        for (int i = 0; i < 4; ++i) {
            world.Step();
            if (Scene() == "test") alphas.push_back(Alpha());
        }
    }

    engine::testing::ScreenSizeScope screen{1080, 1920};
    World world;
    engine::Ref<game::Transition> transition;
};

}  // namespace

// A 1 s transition at 0.25 s a frame: the first value is set when it starts, each end of frame steps it
// by 0.25, and the next scene loads at the end of frame 4, as the mask reaches its end value.
TEST_F(TransitionScene, TheMaskRunsOverTheDurationAndThenTheNextSceneLoads) {
    struct Case {
        bool fadeOut;
        std::vector<float> alphas;
    };
    const Case cases[] = {{true, {0.75f, 0.5f, 0.25f}}, {false, {0.25f, 0.5f, 0.75f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeOut ? "darkening" : "brightening");
        Load(std::string(R"("isFadeOut": )") + (c.fadeOut ? "true" : "false") + R"(, "nextScene": {"scene": ")" +
             kNext + R"("})");
        auto* mask = engine::GameObject::Find("Mask")->GetComponent<engine::Image>();
        EXPECT_FALSE(mask->material) << "the mask has no material before the transition";
        std::vector<float> alphas;
        RunMask(alphas);
        EXPECT_EQ(alphas, c.alphas);
        EXPECT_EQ(Scene(), "Placeholder");
    }
}

TEST_F(TransitionScene, TheMaskGetsTheTransitionsMaterialWhenItStarts) {
    Load(R"("nextScene": {"scene": ")" + std::string(kNext) + R"("})");
    FindEvenInactive("T")->SetActive(true);
    world.Step();
    auto* mask = engine::GameObject::Find("Mask")->GetComponent<engine::Image>();
    EXPECT_EQ(mask->material, transition->_transitionMaterial);
    EXPECT_EQ(mask->material->shader(), "IrisMask");
}

// After the mask, the game-over object shows until 3 s have passed (frame 4 + 12 = 16) or the player
// presses; a press made during the mask animation does not count.
TEST_F(TransitionScene, AGameOverObjectHoldsTheLoadUntilAPressOrThreeSeconds) {
    struct Case {
        const char* name;
        int pressFrame;  // 0: none
        bool touch;
        int loadFrame;
    };
    const Case cases[] = {
        {"no press", 0, false, 16},
        {"mouse press", 8, false, 8},
        {"touch", 10, true, 10},
        {"press while the mask runs", 2, false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Input::Current().ReleaseAll();  // nothing held over from the case before
        world.Step();
        Load(R"("nextScene": {"scene": ")" + std::string(kNext) + R"("}, "gameoverObject": {"ref": "gameover"})");
        FindEvenInactive("T")->SetActive(true);
        int loadedAt = 0;
        for (int frame = 1; frame <= 20 && loadedAt == 0; ++frame) {
            if (frame == c.pressFrame) {
                if (c.touch) {
                    engine::Input::Current().BeginTouch(1, {100, 100});
                } else {
                    engine::Input::Current().PressMouse(0, {100, 100});
                }
            }
            world.Step();
            if (Scene() != "test") {
                loadedAt = frame;
            } else if (frame >= 4) {
                EXPECT_TRUE(FindEvenInactive("GameOver")->activeSelf()) << "frame " << frame;
                EXPECT_FLOAT_EQ(Alpha(), 0.0f);
            } else {
                EXPECT_FALSE(FindEvenInactive("GameOver")->activeSelf()) << "frame " << frame;
            }
        }
        EXPECT_EQ(loadedAt, c.loadFrame);
    }
}

TEST_F(TransitionScene, WithoutANextSceneItWarnsAndTheMaskKeepsItsEndValue) {
    Load(R"("isFadeOut": true)");
    std::vector<float> alphas;
    RunMask(alphas);
    world.Step(10);
    EXPECT_EQ(Scene(), "test");
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "nextScene is null! Cannot load scene."), 1);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

// The target at world (2.5, 1) shows at screen (1020, 1152) on a 1080 x 1920 screen (2.8125 x 5 units
// either side of the centre), which is canvas point (480, 192): the mask's pivot goes there, and follows.
TEST_F(TransitionScene, TheMaskIsCentredOnTheTargetObject) {
    Load(R"("isFadeOut": true, "targetObject": {"ref": "target"})");
    FindEvenInactive("T")->SetActive(true);
    world.Step();
    const engine::Transform& mask = engine::GameObject::Find("Mask")->transform();
    EXPECT_NEAR(mask.localPosition().x, 480.0f, 1e-3f);
    EXPECT_NEAR(mask.localPosition().y, 192.0f, 1e-3f);
    engine::GameObject::Find("Target")->transform().SetPosition({-2.8125f, -5.0f, 0.0f});
    world.Step();
    EXPECT_NEAR(mask.localPosition().x, -540.0f, 1e-3f);
    EXPECT_NEAR(mask.localPosition().y, -960.0f, 1e-3f);
}
