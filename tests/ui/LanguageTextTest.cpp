#include "engine/core/GameObject.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"
#include "ui/LanguageText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
        LoadOver([stored] { AESHelper::SetEncryptedInt("langID", stored); });
    }
    /// The scene over a store that `plant` fills.
    void LoadOver(const std::function<void()>& plant) {
        testsupport::CarryKeyManager(world);
        plant();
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

// A stored language that is no int, over many frames: one warning, every label in language 0, and the
// entry replaced by 0 (which the next save writes); an index that only one label lacks is that label's
// warning, once, and stays stored. Afterwards a change reaches every label on the next frame.
TEST_F(LocalizedLabels, AStoredLanguageThatIsNoIntIsReportedOnceAndLabelsShowLanguageZero) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* fault;  // nullptr: no fault of the entry
        const char* full;
        const char* shortText;
        std::int32_t storedAfter;
    };
    const std::size_t megabyte = 1024 * 1024;
    const Case cases[] = {
        {"not Base64", [] { engine::Keepbox::Current().SetString("langID", "!!!!"); }, "is not Base64 text", "とじる",
         "つぎへ", 0},
        {"a megabyte that does not decrypt",
         [megabyte] { engine::Keepbox::Current().SetString("langID", std::string(megabyte, 'A')); }, "does not decrypt",
         "とじる", "つぎへ", 0},
        {"a megabyte of digits", [megabyte] { AESHelper::SetEncryptedString("langID", std::string(megabyte, '1')); },
         "holds no whole number of 32 bits", "とじる", "つぎへ", 0},
        {"an index the short label lacks", [] { AESHelper::SetEncryptedInt("langID", 2); }, nullptr, "Cerrar",
         "Default Text", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOver(c.plant);
        world.Step(100);
        EXPECT_EQ(Label("Full").text, c.full);
        EXPECT_EQ(Label("Short").text, c.shortText);
        EXPECT_EQ(world.CountLogs(LogLevel::Warning, "[Language] "), c.fault ? 1 : 0) << world.LogText();
        if (c.fault) {
            EXPECT_TRUE(world.HasLog(LogLevel::Warning, c.fault)) << world.LogText();
        }
        EXPECT_EQ(world.CountLogs(LogLevel::Warning, kInvalid), c.fault ? 0 : 1) << world.LogText();
        EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
        EXPECT_EQ(AESHelper::GetEncryptedInt("langID", -100), c.storedAfter);

        AESHelper::SetEncryptedInt("langID", 1);
        world.Step(1);
        EXPECT_EQ(Label("Full").text, "Close");
        EXPECT_EQ(Label("Short").text, "Next");
        world.ClearLogs();
    }
}

// With nothing changing, a frame of labels reads nothing from the store; a change is read once.
TEST_F(LocalizedLabels, AFrameWithoutAChangeReadsNothingFromTheStore) {
    Load(1);
    world.Step(1);
    const std::uint64_t reads = world.prefs().ReadCount();
    world.Step(20);
    EXPECT_EQ(world.prefs().ReadCount(), reads);
    AESHelper::SetEncryptedInt("langID", 0);
    world.Step(1);
    EXPECT_EQ(Label("Full").text, "とじる");
    const std::uint64_t afterChange = world.prefs().ReadCount();
    EXPECT_GT(afterChange, reads);
    EXPECT_LE(afterChange - reads, 3u) << "one read for all the labels, not one each";
    world.Step(20);
    EXPECT_EQ(world.prefs().ReadCount(), afterChange);
}
