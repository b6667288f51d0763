#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include "ui/CreditsPage.h"
#include "ui/HowToPlayPager.h"
#include "ui/QuitGameManager.h"
#include "ui/RecordsPanel.h"

#include <gtest/gtest.h>

#include <vector>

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

// The records panel, the credits page and the settings panel cover the quit button as the pager does, and Escape closes
// each before it opens the dialog. Opened over each other (a scene may call them), the one opened last closes first,
// one per press, and only then does Escape open the dialog.
TEST_F(TitleOverlays, TheRecordsAndTheCreditsCoverTheQuitButtonAndEscapeClosesTheLastOpenedFirst) {
    struct Case {
        const char* button;
        const char* overlay;
        const char* line;
    };
    for (const Case c : {Case{"RecordsButton", "Records", "[QuitGameManager] Escape closed the records panel."},
                         Case{"CreditsButton", "Credits", "[QuitGameManager] Escape closed the credits page."},
                         Case{"SettingsButton", "Settings", "[QuitGameManager] Escape closed the settings panel."}}) {
        SCOPED_TRACE(c.overlay);
        testsupport::ClickButton(world, *GameObject::Find(c.button));
        GameObject* overlay = GameObject::Find(c.overlay);
        ASSERT_TRUE(overlay);
        const GameObject* covering = AtTheQuitButton();
        ASSERT_TRUE(covering);
        EXPECT_TRUE(covering->transform().IsChildOf(overlay->transform())) << covering->name();
        testsupport::ClickButton(world, *manager->quitButton);
        EXPECT_FALSE(DialogShown());

        PressEscape();
        EXPECT_FALSE(overlay->activeSelf());
        EXPECT_FALSE(DialogShown());
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, c.line), 1);
    }

    GameObject* records = testsupport::FindEvenInactive("Records");
    GameObject* credits = testsupport::FindEvenInactive("Credits");
    records->GetComponent<game::RecordsPanel>()->Open();
    credits->GetComponent<game::CreditsPage>()->Open();
    pager->GetComponent<game::HowToPlayPager>()->Open();
    world.Step();
    const std::vector<GameObject*> order = {pager, credits, records};
    for (std::size_t closed = 0; closed < order.size(); ++closed) {
        PressEscape();
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(order[i]->activeSelf(), i > closed) << order[i]->name() << " after " << closed + 1 << " presses";
        EXPECT_FALSE(DialogShown());
    }
    PressEscape();
    EXPECT_TRUE(DialogShown());
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}
