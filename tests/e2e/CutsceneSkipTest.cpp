#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/TempFolder.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/ui/LanguageTestSupport.h"

namespace {

struct Cutscene {
    const char* path;
    const char* leadsTo;
};

std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

}  // namespace

// Both cutscenes carry a skip button that goes, through the iris, where the cutscene itself leads, and
// leaves the seen flags as they were; a cutscene left alone is still showing when the skip has long ended.
TEST(CutsceneSkip, TheSkipButtonLeadsWhereTheCutsceneLeads) {
    for (const Cutscene cutscene :
         {Cutscene{"Assets/Scenes/Build/OP", "Game"}, Cutscene{"Assets/Scenes/Build/ED", "Title"}}) {
        for (const bool skip : {true, false}) {
            SCOPED_TRACE(std::string(cutscene.path) + (skip ? ", skipped" : ", left alone"));
            engine::testing::ScreenSizeScope screen(540, 960);
            testsupport::TempFolder temp("cutscene-skip");
            engine::Keepbox store(temp.path());
            engine::Keepbox::SetCurrent(&store);
            store.SetInt("hasSeenOP", 1);
            store.SetInt("hasSeenED", 1);
            engine::testing::World world;
            testsupport::CarryKeyManager(world);
            ASSERT_TRUE(world.LoadScene(cutscene.path)) << world.LogText();
            world.Step();
            const std::string own = ActiveScene();
            if (skip) {
                engine::GameObject* button = engine::GameObject::Find("SkipButton");
                ASSERT_TRUE(button);
                testsupport::ClickButton(world, *button);
            }
            // The iris takes 0.8 s; the cutscene's own pages take 10 s.
            for (int frame = 0; frame < 3 * 60 && ActiveScene() == own; ++frame) world.Step();
            EXPECT_EQ(ActiveScene(), skip ? cutscene.leadsTo : own);
            EXPECT_EQ(store.GetInt("hasSeenOP", -1), 1);
            EXPECT_EQ(store.GetInt("hasSeenED", -1), 1);
            if (!skip) {
                for (int frame = 0; frame < 15 * 60 && ActiveScene() == own; ++frame) world.Step();
                EXPECT_EQ(ActiveScene(), cutscene.leadsTo) << "the cutscene ends by itself";
            }
            EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
            engine::Keepbox::SetCurrent(nullptr);
        }
    }
}
