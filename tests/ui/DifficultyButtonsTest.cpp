#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"
#include "ui/LoadDifficulty.h"
#include "ui/SaveDifficulty.h"

#include <gtest/gtest.h>

#include "tests/common/TempFolder.h"

using engine::GameObject;
using engine::Keepbox;
using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;

namespace {

/// A title with the two difficulty transitions (switched off) and the opening's skip button, over a
/// store on disk.
class Title : public ::testing::Test {
protected:
    void SetUp() override {
        Keepbox::SetCurrent(&store);
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
          {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
          {"id": "toOpening", "name": "ToOpening", "active": false},
          {"id": "toGame", "name": "ToGame", "active": false},
          {"id": "buttons", "name": "Buttons", "components": [
            {"type": "SaveDifficulty", "transitionObject_First": {"ref": "toOpening"},
             "transitionObject_Second": {"ref": "toGame"}},
            {"type": "LoadDifficulty", "Load": {"ref": "toGame"}}]}]})"))
            << world.LogText();
        buttons = GameObject::Find("Buttons")->GetComponent<game::SaveDifficulty>();
        toOpening = buttons->transitionObject_First;
        toGame = buttons->transitionObject_Second;
    }
    /// What a new start of the game would read from disk.
    int SeenOnDisk() const { return Keepbox(temp.path()).GetInt("hasSeenOP", -1); }

    testsupport::TempFolder temp{"title"};
    World world;
    Keepbox store{temp.path()};
    game::SaveDifficulty* buttons = nullptr;
    engine::Ref<GameObject> toOpening;
    engine::Ref<GameObject> toGame;
};

}  // namespace

// The title sets Normal when it starts; leaving it without a choice keeps Normal.
TEST_F(Title, StartingStoresNormal) {
    AESHelper::SetEncryptedInt("difficultyNum", 0);
    world.Step(1);
    EXPECT_EQ(AESHelper::GetEncryptedInt("difficultyNum", -1), 1);
}

// The first choice goes to the opening, with the flag on disk before it plays; later ones go to the game.
// Each stores its level before the flag is looked at.
TEST_F(Title, TheFirstChoiceEntersTheOpeningAndLaterOnesTheGame) {
    world.Step(1);
    buttons->pushButton(0);
    EXPECT_EQ(AESHelper::GetEncryptedInt("difficultyNum", -1), 0);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "難易度を保存しました：0"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[SaveDifficulty] First time - Loading OP scene"));
    EXPECT_TRUE(toOpening->activeSelf());
    EXPECT_FALSE(toGame->activeSelf());
    EXPECT_EQ(SeenOnDisk(), 1);

    toOpening->SetActive(false);
    buttons->pushButton(1);
    EXPECT_EQ(AESHelper::GetEncryptedInt("difficultyNum", -1), 1);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[SaveDifficulty] OP already seen - Skipping to game scene"));
    EXPECT_TRUE(toGame->activeSelf());
    EXPECT_FALSE(toOpening->activeSelf());
}

TEST_F(Title, TheSkipButtonSwitchesOnItsTransitionAndStoresNothing) {
    world.Step(1);
    const int before = store.GetInt("hasSeenOP", -1);
    GameObject::Find("Buttons")->GetComponent<game::LoadDifficulty>()->pushSkipButton();
    EXPECT_TRUE(toGame->activeSelf());
    EXPECT_EQ(store.GetInt("hasSeenOP", -1), before);
    EXPECT_EQ(AESHelper::GetEncryptedInt("difficultyNum", -1), 1);
}
