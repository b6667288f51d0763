#include "engine/ads/AdService.h"
#include "engine/ads/TestAdBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "ui/NextScene.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/TempFolder.h"

using engine::Keepbox;
using engine::LogLevel;
using engine::testing::World;
using game::NextScene;

namespace {

constexpr const char* kOpening = "Assets/Scenes/Placeholder";
constexpr const char* kGame = "Assets/Scenes/Build/First/Boot";

/// A scene with one NextScene (opening: the placeholder scene, skip: the boot scene) over a store on
/// disk and the scriptable ad service; `extra` adds objects.
class Navigation : public ::testing::Test {
protected:
    void Load(const std::string& settings, const std::string& extra = "") {
        Keepbox::SetCurrent(&store);
        backend = &world.runtime().GetSystem<engine::ads::AdService>().UseBackend<engine::ads::TestAdBackend>();
        ASSERT_TRUE(world.LoadSceneText(std::string(R"({"objects": [)") + extra +
                                        R"({"id": "button", "name": "Button", "components": [{"type": "NextScene",
              "nextScene": {"scene": ")" +
                                        kOpening + R"("}, "skipScene": {"scene": ")" + kGame + R"("})" + settings +
                                        R"(}]}]})"))
            << world.LogText();
        button = engine::GameObject::Find("Button")->GetComponent<NextScene>();
    }
    std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
    int SeenOnDisk() const { return Keepbox(temp.path()).GetInt("hasSeenOP", -1); }

    testsupport::TempFolder temp{"navigation"};
    World world;
    Keepbox store{temp.path()};
    engine::ads::TestAdBackend* backend = nullptr;
    NextScene* button = nullptr;
};

}  // namespace

// A fresh install goes to the opening and has the flag on disk; the next press goes to the skip scene.
TEST_F(Navigation, TheFirstPressEntersTheOpeningAndLaterOnesSkipIt) {
    Load(R"(, "enableOPSkip": true)");
    world.Step(1);
    button->PushButton();
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[NextScene] PushButton called - showAdBeforeTransition: False"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[NextScene] First time - Loading OP scene"));
    EXPECT_EQ(SeenOnDisk(), 1);
    world.Step(1);
    EXPECT_EQ(Scene(), "Placeholder");

    Load(R"(, "enableOPSkip": true)");
    world.Step(1);
    button->PushButton();
    world.Step(1);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[NextScene] OP already seen - Skipping to game scene"));
    EXPECT_EQ(Scene(), "Boot");
}

// Without the opening rule the flag is neither read nor written; an automatic start ignores it too.
TEST_F(Navigation, WithoutTheRuleAndOnStartTheNextSceneAlwaysLoads) {
    store.SetInt("hasSeenOP", 1);
    Load("");
    world.Step(1);
    button->PushButton();
    world.Step(1);
    EXPECT_EQ(Scene(), "Placeholder");
    EXPECT_EQ(store.GetInt("hasSeenOP", -1), 1);

    Load(R"(, "isStart": true, "enableOPSkip": true)");
    world.Step(1);
    EXPECT_EQ(Scene(), "Placeholder");
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "[NextScene] OP already seen"));
}

// With an ad manager that skips (frequency 2, first request) the load is asked for within the press;
// on the second press the ad shows and the scene changes only once it has closed.
TEST_F(Navigation, AnAdComesFirstWhenTheManagerShowsOne) {
    Load(R"(, "showAdBeforeTransition": true)", R"({"id": "ads", "name": "Ads", "components": [{"type": "MarquoManager",
        "adDisplayFrequency": 2, "productionInterstitialAdId": "unit"}]},)");
    world.Step(3);
    button->PushButton();
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[NextScene] Showing interstitial ad before transition"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[NextScene] Ad closed, loading target scene"));
    EXPECT_TRUE(world.runtime().HasPendingSceneLoad());
    world.Step(1);
    EXPECT_EQ(Scene(), "Placeholder");

    Load(R"(, "showAdBeforeTransition": true)", R"({"id": "ads", "name": "Ads", "components": [{"type": "MarquoManager",
        "adDisplayFrequency": 1, "productionInterstitialAdId": "unit"}]},)");
    world.Step(3);
    world.ClearLogs();
    button->PushButton();
    world.Step(3);
    EXPECT_EQ(Scene(), "test");
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "[NextScene] Ad closed, loading target scene"));
    ASSERT_TRUE(backend->CloseShown());
    world.Step(2);
    EXPECT_EQ(Scene(), "Placeholder");
}

TEST_F(Navigation, NoAdManagerWarnsAndLoadsAnyway) {
    Load(R"(, "showAdBeforeTransition": true)");
    world.Step(1);
    button->PushButton();
    EXPECT_TRUE(
        world.HasLog(LogLevel::Warning, "[NextScene] MarquoManager.Instance is null! Loading scene without ad"));
    world.Step(1);
    EXPECT_EQ(Scene(), "Placeholder");
}
