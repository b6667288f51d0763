#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include "ui/QuitGameManager.h"

#include <gtest/gtest.h>

#include "tests/common/SceneSearch.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/e2e/StartUpFixture.h"

using engine::GameObject;

namespace {

class TitleOverlays : public testsupport::StartUpFixture {
protected:
    TitleOverlays() : StartUpFixture("title-overlays") {}

    void SetUp() override {
        StartUpFixture::SetUp();
        ASSERT_TRUE(WaitForScene("Title", 2.0f)) << world.LogText();
        world.Step();
        manager = engine::FindObjectOfType<game::QuitGameManager>();
        ASSERT_TRUE(manager && manager->quitButton && manager->dialogPanel);
        pager = testsupport::FindEvenInactive("HowToPlay");
        ASSERT_TRUE(pager);
    }
    /// What a press on the quit button's centre reaches: the control there, else the topmost graphic.
    const GameObject* AtTheQuitButton() {
        const GameObject& quit = *manager->quitButton;
        const engine::Vec2 at = manager->targetCanvas->LocalToScreenPoint(quit.transform(), {0.0f, 0.0f});
        engine::Graphic* top = world.runtime().GetSystem<engine::UiSystem>().Raycast(at);
        if (!top) return nullptr;
        if (engine::Selectable* control = engine::UiSystem::HandlerOf(top)) return &control->gameObject();
        return &top->gameObject();
    }
    void PressEscape() {
        engine::Input::Current().PressKey(engine::KeyCode::Escape);
        world.Step();
        engine::Input::Current().ReleaseKey(engine::KeyCode::Escape);
        world.Step();
    }
    bool DialogShown() const { return manager->dialogPanel->activeSelf(); }

    game::QuitGameManager* manager = nullptr;
    GameObject* pager = nullptr;
};

}  // namespace

// On the shipped title the how-to-play pager, once open, covers the red quit button: a press there stays
// with the pager and opens no dialog, and Escape closes the pager before it opens anything. The dialog,
// opened next, covers the quit button in its turn.
TEST_F(TitleOverlays, ThePagerAndThenTheDialogCoverTheQuitButtonAndEscapeClosesThePagerFirst) {
    EXPECT_EQ(AtTheQuitButton(), manager->quitButton.Get());
    testsupport::ClickButton(world, *GameObject::Find("HowToPlayButton"));
    ASSERT_TRUE(pager->activeSelf());
    const GameObject* covering = AtTheQuitButton();
    ASSERT_TRUE(covering);
    EXPECT_NE(covering, manager->quitButton.Get());
    EXPECT_TRUE(covering->transform().IsChildOf(pager->transform())) << covering->name();

    testsupport::ClickButton(world, *manager->quitButton);
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(pager->activeSelf());

    PressEscape();
    EXPECT_FALSE(pager->activeSelf());
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(AtTheQuitButton(), manager->quitButton.Get());

    PressEscape();
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(AtTheQuitButton(), manager->dialogPanel.Get());
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}
