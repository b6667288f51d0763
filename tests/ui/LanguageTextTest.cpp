#include "engine/core/GameObject.h"
#include "engine/testing/World.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"
#include "ui/LanguageText.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/LanguageTestSupport.h"

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;
using game::LanguageText;

namespace {

constexpr const char* kInvalid = "Invalid langID, default text will be used.";

/// Two localized labels, one with three languages and one with only two, over a stored "langID".
class LocalizedLabels : public ::testing::Test {
protected:
    void Load(int stored) {
        testsupport::CarryKeyManager(world);
        AESHelper::SetEncryptedInt("langID", stored);
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
          {"id": "full", "name": "Full", "components": [
            {"type": "Text"},
            {"type": "LanguageText", "targetText": {"ref": "full", "component": "Text"},
             "languageList": ["とじる", "Close", "Cerrar"]}]},
          {"id": "short", "name": "Short", "components": [
            {"type": "Text"},
            {"type": "LanguageText", "targetText": {"ref": "short", "component": "Text"},
             "languageList": ["つぎへ", "Next"]}]}]})"))
            << world.LogText();
    }
    static engine::Text& Label(const char* name) { return *GameObject::Find(name)->GetComponent<engine::Text>(); }
    static LanguageText& Localizer(const char* name) { return *GameObject::Find(name)->GetComponent<LanguageText>(); }

    World world;
};

}  // namespace

// The stored language is on the labels as soon as the scene has loaded, before any frame ran.
TEST_F(LocalizedLabels, ShowTheStoredLanguageWhenCreated) {
    Load(1);
    EXPECT_EQ(Label("Full").text, "Close");
    EXPECT_EQ(Label("Short").text, "Next");
    EXPECT_EQ(Localizer("Full").langID, 1);
    EXPECT_EQ(Localizer("Full").lastCheckedLangID, 1);
    EXPECT_FALSE(world.HasLog(LogLevel::Warning, kInvalid));
}

// A label whose list is too short for the stored index shows "Default Text" with a warning; the other
// label is not affected, and both come back when the language changes to one they have.
TEST_F(LocalizedLabels, ALabelWithoutTheStoredLanguageShowsTheDefaultTextAlone) {
    Load(2);
    EXPECT_EQ(Label("Full").text, "Cerrar");
    EXPECT_EQ(Label("Short").text, "Default Text");
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, kInvalid), 1);

    AESHelper::SetEncryptedInt("langID", 0);
    world.Step(1);
    EXPECT_EQ(Label("Full").text, "とじる");
    EXPECT_EQ(Label("Short").text, "つぎへ");
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, kInvalid), 1);
}

// Every frame the labels read the store: a change made anywhere reaches them on the next frame, and on
// frames without a change they leave their label alone (here: a text that code put there stays).
TEST_F(LocalizedLabels, FollowTheStoreAndWriteOnlyWhenTheLanguageChanges) {
    Load(0);
    world.Step(1);
    Label("Full").text = "set by code";
    world.Step(3);
    EXPECT_EQ(Label("Full").text, "set by code");

    AESHelper::SetEncryptedInt("langID", 1);
    EXPECT_EQ(Label("Short").text, "つぎへ");
    world.Step(1);
    EXPECT_EQ(Label("Full").text, "Close");
    EXPECT_EQ(Label("Short").text, "Next");
    EXPECT_EQ(Localizer("Short").langID, 1);
    EXPECT_EQ(Localizer("Short").lastCheckedLangID, 1);

    AESHelper::SetEncryptedInt("langID", -1);
    world.Step(1);
    EXPECT_EQ(Label("Full").text, "Default Text");
    EXPECT_EQ(Label("Short").text, "Default Text");
}

// ChangeLanguage stores the index and shows it on its own label at once; the other label follows on its
// next frame.
TEST_F(LocalizedLabels, ChangeLanguageShowsAtOnceHereAndNextFrameElsewhere) {
    Load(0);
    world.Step(1);
    Localizer("Full").ChangeLanguage(1);
    EXPECT_EQ(AESHelper::GetEncryptedInt("langID", -100), 1);
    EXPECT_EQ(Label("Full").text, "Close");
    EXPECT_EQ(Label("Short").text, "つぎへ");
    world.Step(1);
    EXPECT_EQ(Label("Short").text, "Next");
    EXPECT_EQ(Label("Full").text, "Close");
}

// A label object with no label to fill says so instead of failing.
TEST(LanguageText, WithoutATargetItWarnsAndGoesOn) {
    World world;
    testsupport::CarryKeyManager(world);
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"id": "x", "name": "Orphan", "components": [{"type": "LanguageText", "languageList": ["あ", "A"]}]}]})"))
        << world.LogText();
    EXPECT_TRUE(world.HasLog(LogLevel::Warning, "[LanguageText] targetText is not set on Orphan"));
    AESHelper::SetEncryptedInt("langID", 1);
    world.Step(1);
    EXPECT_EQ(GameObject::Find("Orphan")->GetComponent<LanguageText>()->langID, 1);
}
