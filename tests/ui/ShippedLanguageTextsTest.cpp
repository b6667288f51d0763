/*
 * Loads the listed scenes, each in a fresh test world, and checks their localized labels: that a
 * label has a text per language, that a stored choice of English reaches it, and that the title's
 * arrow buttons switch the language. LanguageTexts gathers the labels from the active scene, so a
 * test has to load its scene first. The choice travels through the store under "langID": one test
 * writes it before loading, another reads it back after each click.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"
#include "ui/LanguageManagerv2.h"
#include "ui/LanguageText.h"
#include "ui/LanguageUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/SceneSearch.h"
#include "tests/ui/LanguageTestSupport.h"

using engine::testing::World;
using game::AESHelper;
using game::LanguageText;

namespace {

/// The game ships Japanese (0) and English (1).
constexpr std::size_t kLanguages = 2;

// Both scene-wide tests loop over this list, so a path added here is held to both of them.
const char* const kShippedScenes[] = {
    "Assets/Scenes/Build/First/Title", "Assets/Scenes/Build/OP",       "Assets/Scenes/Build/ED",
    "Assets/Scenes/Build/Game",        "Assets/Scenes/Build/GameLegs",
};

/// Every LanguageText of the active scene, on active objects or not.
std::vector<LanguageText*> LanguageTexts() {
    std::vector<LanguageText*> found;
    for (const auto& object : engine::Runtime::Current().activeScene().objects()) {
        // An object may carry more than one LanguageText, so all of them are taken.
        for (LanguageText* text : object->GetComponents<LanguageText>()) found.push_back(text);
    }
    return found;
}

/// Switches the object and every parent on, as the game does when it shows a hidden panel.
void ShowWithAncestors(engine::GameObject& object) {
    std::vector<engine::GameObject*> chain;
    // The chain runs upwards: for a label in a panel under a root it holds label, panel, root.
    for (engine::Transform* at = &object.transform(); at != nullptr; at = at->parent())
        chain.push_back(&at->gameObject());
    // Walked backwards, so the root is switched on first and the object itself last, under parents
    // that are already on.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SetActive(true);
}

}  // namespace

// Each shipped scene localizes its labels, and each localized label has a text for every language and a
// label to show it on.
TEST(ShippedLanguageTexts, EveryLabelHasATextForEveryLanguage) {
    for (const char* path : kShippedScenes) {
        SCOPED_TRACE(path);
        World world;
        testsupport::CarryKeyManager(world);
        ASSERT_TRUE(world.LoadScene(path)) << world.LogText();
        const std::vector<LanguageText*> texts = LanguageTexts();
        // Without this check a scene that has no labels would pass, since the loop below would
        // have nothing to look at.
        EXPECT_FALSE(texts.empty());
        for (const LanguageText* text : texts) {
            SCOPED_TRACE(text->gameObject().name());
            EXPECT_TRUE(text->targetText);
            ASSERT_EQ(text->languageList.size(), kLanguages);
            for (const std::string& entry : text->languageList) EXPECT_FALSE(entry.empty());
        }
    }
}

// A player who chose English sees English on every label once the scene is there, hidden ones included
// once they show; and the title's switch names the language in use from its first frame.
TEST(ShippedLanguageTexts, AStoredEnglishShowsInEveryShippedScene) {
    for (const char* path : kShippedScenes) {
        SCOPED_TRACE(path);
        World world;
        testsupport::CarryKeyManager(world);
        // Stored before the scene loads, so the labels meet English from their first frame and not
        // through a later switch.
        AESHelper::SetEncryptedInt("langID", 1);
        ASSERT_TRUE(world.LoadScene(path)) << world.LogText();
        world.Step(1);
        for (LanguageText* text : LanguageTexts()) {
            SCOPED_TRACE(text->gameObject().name());
            // No step follows this, so a label that was hidden must have the right text as soon as
            // it is switched on.
            ShowWithAncestors(text->gameObject());
            ASSERT_TRUE(text->targetText);
            EXPECT_EQ(text->targetText->text, text->languageList[1]);
        }
        // A scene without a LanguageName object skips these checks.
        if (engine::GameObject* name = testsupport::FindEvenInactive("LanguageName")) {
            EXPECT_EQ(name->GetComponent<engine::Text>()->text, "English");
            EXPECT_EQ(testsupport::FindEvenInactive("LanguageCaption")->GetComponent<engine::Text>()->text, "Language");
        }
    }
}

// Presses each arrow twice, starting from Japanese. With two languages both arrows lead to the
// same place: from 0, Right goes to 1 and Left wraps round to 1, and the second press returns to
// 0. The second arrow relies on the first having ended at 0.
TEST(ShippedLanguageTexts, TheTitleSwitchGoesBetweenJapaneseAndEnglish) {
    World world;
    testsupport::CarryKeyManager(world);
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/First/Title")) << world.LogText();
    world.Step(1);
    engine::GameObject* name = testsupport::FindEvenInactive("LanguageName");
    engine::GameObject* caption = testsupport::FindEvenInactive("LanguageCaption");
    engine::GameObject* normal = testsupport::FindEvenInactive("NormalButton");
    ASSERT_TRUE(name && caption && normal);
    auto& manager = *caption->GetComponent<game::LanguageManagerv2>();
    ASSERT_EQ(manager.languageList.size(), kLanguages);
    // A reference to the live label, the button's first child, so the checks after each click read
    // its current text.
    const engine::Text& normalLabel = *normal->transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(name->GetComponent<engine::Text>()->text, "日本語");
    EXPECT_EQ(normalLabel.text, "ふつう");

    for (const char* arrow : {"Right", "Left"}) {
        SCOPED_TRACE(arrow);
        engine::GameObject* button = testsupport::FindEvenInactive(arrow);
        ASSERT_TRUE(button);
        button->GetComponent<engine::Button>()->OnPointerClick();
        world.Step(1);
        // The fallback of -1 is neither language, so a missing entry cannot pass for a stored 0 or
        // 1.
        EXPECT_EQ(AESHelper::GetEncryptedInt("langID", -1), 1);
        EXPECT_EQ(name->GetComponent<engine::Text>()->text, "English");
        EXPECT_EQ(caption->GetComponent<engine::Text>()->text, "Language");
        EXPECT_EQ(normalLabel.text, "Normal");
        button->GetComponent<engine::Button>()->OnPointerClick();
        world.Step(1);
        EXPECT_EQ(AESHelper::GetEncryptedInt("langID", -1), 0);
        EXPECT_EQ(name->GetComponent<engine::Text>()->text, "日本語");
        EXPECT_EQ(normalLabel.text, "ふつう");
    }
}
