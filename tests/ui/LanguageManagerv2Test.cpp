#include "engine/core/GameObject.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"
#include "ui/LanguageManagerv2.h"
#include "ui/LanguageText.h"
#include "ui/LanguageUI.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "tests/ui/LanguageTestSupport.h"

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;
using game::LanguageManagerv2;

namespace {

constexpr const char* kInvalid = "Invalid langID, default text will be used.";

/// A language switch over three languages: the manager with its own label, the arrows with the name
/// label, and one localized label. `stored` is "langID" before the scene loads (nothing when empty).
class LanguageSwitch : public ::testing::Test {
protected:
    void Load(std::optional<int> stored, bool withManager = true) {
        testsupport::CarryKeyManager(world);
        if (stored) AESHelper::SetEncryptedInt("langID", *stored);
        const std::string manager =
            withManager ? R"(, "languageManager": {"ref": "m", "component": "LanguageManagerv2"})" : "";
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
          {"id": "m", "name": "Manager", "components": [
            {"type": "Text", "text": "scene"},
            {"type": "LanguageManagerv2", "targetText": {"ref": "m", "component": "Text"}, "languageList": [
              {"languageName": "日本語", "textToDisplay": "ことば"},
              {"languageName": "English", "textToDisplay": "Language"},
              {"languageName": "Español", "textToDisplay": "Idioma"}]}]},
          {"id": "left", "name": "Left", "components": [{"type": "Button"}]},
          {"id": "right", "name": "Right", "components": [{"type": "Button"}]},
          {"id": "ui", "name": "Switch", "components": [
            {"type": "Text", "text": "name"},
            {"type": "LanguageUI", "languageText": {"ref": "ui", "component": "Text"},
             "leftButton": {"ref": "left", "component": "Button"},
             "rightButton": {"ref": "right", "component": "Button"})" +
                                        manager + R"(}]},
          {"id": "label", "name": "Label", "components": [
            {"type": "Text"},
            {"type": "LanguageText", "targetText": {"ref": "label", "component": "Text"},
             "languageList": ["はじめる", "Start", "Empezar"]}]}]})"))
            << world.LogText();
        world.Step(1);
        managerComponent = GameObject::Find("Manager")->GetComponent<LanguageManagerv2>();
    }
    void Press(const char* button) { GameObject::Find(button)->GetComponent<engine::Button>()->OnPointerClick(); }
    static std::string TextOf(const char* object) {
        return GameObject::Find(object)->GetComponent<engine::Text>()->text;
    }

    World world;
    LanguageManagerv2* managerComponent = nullptr;
};

}  // namespace

TEST_F(LanguageSwitch, AFirstRunShowsLanguageZeroEverywhere) {
    Load(std::nullopt);
    EXPECT_EQ(managerComponent->CurrentLanguageIndex(), 0);
    EXPECT_EQ(TextOf("Manager"), "ことば");
    EXPECT_EQ(TextOf("Switch"), "日本語");
    EXPECT_EQ(TextOf("Label"), "はじめる");
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "Current language: 日本語"));
    EXPECT_FALSE(world.HasLog(LogLevel::Warning, kInvalid));
}

namespace {

struct ArrowCase {
    int stored;
    const char* arrow;
    int expected;
    const char* name;
    const char* managerText;
    const char* labelText;
};

void PrintTo(const ArrowCase& c, std::ostream* out) { *out << "stored " << c.stored << ", " << c.arrow << " arrow"; }

class LanguageArrows : public LanguageSwitch, public ::testing::WithParamInterface<ArrowCase> {};

}  // namespace

// The arrows move the index with wrapping at both ends, store it and show the new name and the manager's
// text at once; the localized label follows on the next frame. Out-of-range stored indices come back into
// the list: 5 + 1 = 6 and 5 - 1 = 4 are both past the end and go to 0; -1 - 1 = -2 goes to the last.
TEST_P(LanguageArrows, MoveTheIndexWithWrappingAndLabelsFollowOnTheNextFrame) {
    const ArrowCase& c = GetParam();
    Load(c.stored);
    const std::string before = TextOf("Label");
    world.ClearLogs();

    Press(c.arrow);
    EXPECT_EQ(managerComponent->CurrentLanguageIndex(), c.expected);
    EXPECT_EQ(AESHelper::GetEncryptedInt("langID", -100), c.expected);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, std::string("Switched to: ") + c.name)) << world.LogText();
    EXPECT_EQ(TextOf("Switch"), c.name);
    EXPECT_EQ(TextOf("Manager"), c.managerText);
    EXPECT_EQ(TextOf("Label"), before) << "a label reads the store on its next frame";

    world.Step(1);
    EXPECT_EQ(TextOf("Label"), c.labelText);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageArrows,
                         ::testing::Values(ArrowCase{2, "Right", 0, "日本語", "ことば", "はじめる"},
                                           ArrowCase{0, "Left", 2, "Español", "Idioma", "Empezar"},
                                           ArrowCase{0, "Right", 1, "English", "Language", "Start"},
                                           ArrowCase{1, "Left", 0, "日本語", "ことば", "はじめる"},
                                           ArrowCase{5, "Right", 0, "日本語", "ことば", "はじめる"},
                                           ArrowCase{5, "Left", 0, "日本語", "ことば", "はじめる"},
                                           ArrowCase{-1, "Left", 2, "Español", "Idioma", "Empezar"}));

TEST_F(LanguageSwitch, AStoredIndexOutsideTheListShowsTheFixedTexts) {
    Load(5);
    EXPECT_EQ(managerComponent->CurrentLanguageIndex(), 5);
    EXPECT_EQ(managerComponent->GetCurrentLanguageName(), "Unknown Language");
    EXPECT_EQ(TextOf("Manager"), "Default Text");
    EXPECT_EQ(TextOf("Switch"), "Unknown Language");
    EXPECT_EQ(TextOf("Label"), "Default Text");
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "Current language: Unknown Language"));
    // One warning from the manager's label and one from the localized label.
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, kInvalid), 2);
}

// Without a manager the arrows are not wired: a press changes nothing, stored or shown.
TEST_F(LanguageSwitch, WithoutAManagerTheArrowsDoNothing) {
    Load(1, false);
    Press("Right");
    Press("Left");
    world.Step(1);
    EXPECT_EQ(AESHelper::GetEncryptedInt("langID", -100), 1);
    EXPECT_EQ(TextOf("Switch"), "name");
    EXPECT_EQ(managerComponent->CurrentLanguageIndex(), 1);
    EXPECT_EQ(TextOf("Label"), "Start");
}

// An empty list is a scene without languages: the manager warns, keeps its scene index and leaves its
// label; a switch has no language to go to, so it warns again and stores nothing (an index no list has
// would turn every label into "Default Text").
TEST(LanguageManagerv2, AnEmptyListWarnsAndNeverStoresAnIndex) {
    World world;
    testsupport::CarryKeyManager(world);
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"id": "m", "name": "Manager", "components": [
        {"type": "Text", "text": "scene"},
        {"type": "LanguageManagerv2", "currentLanguageIndex": 1, "targetText": {"ref": "m", "component": "Text"}}]}]})"))
        << world.LogText();
    world.Step(1);
    auto* manager = GameObject::Find("Manager")->GetComponent<LanguageManagerv2>();
    const std::string warning =
        "Language list is empty. Add the languages to the LanguageManagerv2 settings of this scene.";
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, warning), 1) << world.LogText();
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "Current language: "));
    EXPECT_EQ(manager->CurrentLanguageIndex(), 1);
    EXPECT_EQ(GameObject::Find("Manager")->GetComponent<engine::Text>()->text, "scene");

    manager->SwitchLanguage(-1);
    manager->SwitchLanguage(+1);
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, warning), 3);
    EXPECT_FALSE(world.prefs().HasKey("langID"));
    EXPECT_EQ(manager->CurrentLanguageIndex(), 1);
}
