/*
 * Checks the text a LoadData label shows for the last play, which depends on the stored
 * "gameClear" and "time" values. The helper loads a small scene, lets the test write its keys and
 * then steps the world; this order matters because the label reads the values once, when it
 * starts. The current culture is shared state that decides the decimal mark, so tests that expect
 * a formatted number set it first and the fixture puts it back.
 */
#include "engine/core/Culture.h"
#include "engine/core/GameObject.h"
#include "engine/testing/World.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/storage/StoreFixture.h"

using engine::LogLevel;
using game::AESHelper;

namespace {

// A key manager and a label with LoadData; `store` writes the last play's keys before the label starts.
std::string Shown(const std::function<void()>& store, engine::testing::World& world) {
    // The label begins as "?", a text LoadData shows in none of the cases below, so a result of
    // "?" means the component never wrote to it.
    const std::string scene = R"({"objects": [
        {"name": "Keys", "components": [{"type": "EncryptionKeyManager", "encryptionKey": ")" +
                              storagetest::kTestKey + R"("}]},
        {"id": "label", "name": "Distance", "components": [{"type": "Text", "text": "?"},
            {"type": "LoadData", "distanceText": {"ref": "label", "component": "Text"}}]}]})";
    // The refusal is returned as if it were the label's text, so the caller's comparison fails and
    // prints the log. GoogleTest's ASSERT macros cannot be used here because they need a function
    // returning void.
    if (!world.LoadSceneText(scene)) return "<scene refused> " + world.LogText();
    store();
    world.Step();
    return engine::GameObject::Find("Distance")->GetComponent<engine::Text>()->text;
}

class LastResult : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a changed culture does not leak into the
    // next test.
    void TearDown() override { engine::Culture::SetCurrent(savedCulture); }
    engine::CultureInfo savedCulture = engine::Culture::Current();
    engine::testing::World world;
};

}  // namespace

TEST_F(LastResult, ShowsTheDistanceOfAWonPlayAndDashesOtherwise) {
    engine::Culture::SetCurrent(engine::Culture::Invariant());
    struct Case {
        const char* name;
        std::function<void()> store;
        const char* shown;
    };
    // "gameClear" alone decides between dashes and a distance: the lost play has 12 stored as
    // "time" and still shows "----". A won play shows the nearest tenth, always with one decimal,
    // so 99.96 gives "100.0 m". A win without a stored time counts as zero.
    const Case cases[] = {
        {"never played", [] {}, "----"},
        {"lost, after a boss of that play fell",
         [] {
             AESHelper::SetEncryptedBool("gameClear", false);
             AESHelper::SetEncryptedFloat("time", 12.0f);
         },
         "----"},
        {"won, 23.38239 m left",
         [] {
             AESHelper::SetEncryptedBool("gameClear", true);
             AESHelper::SetEncryptedFloat("time", 23.38239f);
         },
         "23.4 m"},
        {"won, 59.5 m left",
         [] {
             AESHelper::SetEncryptedBool("gameClear", true);
             AESHelper::SetEncryptedFloat("time", 59.5f);
         },
         "59.5 m"},
        {"won, 60 m left",
         [] {
             AESHelper::SetEncryptedBool("gameClear", true);
             AESHelper::SetEncryptedFloat("time", 60.0f);
         },
         "60.0 m"},
        {"won, 99.96 m rounds up to the next whole metre",
         [] {
             AESHelper::SetEncryptedBool("gameClear", true);
             AESHelper::SetEncryptedFloat("time", 99.96f);
         },
         "100.0 m"},
        {"won, 0.04 m rounds down to zero",
         [] {
             AESHelper::SetEncryptedBool("gameClear", true);
             AESHelper::SetEncryptedFloat("time", 0.04f);
         },
         "0.0 m"},
        {"won, no time stored", [] { AESHelper::SetEncryptedBool("gameClear", true); }, "0.0 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One world serves every case, so old keys must go first. Otherwise the last case would
        // find the 0.04 of the case before it, which also shows as "0.0 m", and would pass without
        // testing a missing time.
        world.prefs().DeleteAll();
        EXPECT_EQ(Shown(c.store, world), c.shown);
    }
}

TEST_F(LastResult, TheDistanceFollowsTheCulturesDecimalMark) {
    // This is a copy, so the edits below take effect only through SetCurrent.
    engine::CultureInfo culture = engine::Culture::Invariant();
    culture.name = "de-DE";
    culture.decimalSeparator = ",";
    culture.groupSeparator = ".";
    engine::Culture::SetCurrent(culture);
    EXPECT_EQ(Shown(
                  [] {
                      AESHelper::SetEncryptedBool("gameClear", true);
                      AESHelper::SetEncryptedFloat("time", 59.5f);
                  },
                  world),
              "59,5 m");
}

// The label rounds what it shows; the stored distance keeps every digit.
TEST_F(LastResult, TheStoredDistanceIsLeftAsItWas) {
    engine::Culture::SetCurrent(engine::Culture::Invariant());
    ASSERT_EQ(Shown(
                  [] {
                      AESHelper::SetEncryptedBool("gameClear", true);
                      AESHelper::SetEncryptedFloat("time", 23.38239f);
                  },
                  world),
              "23.4 m");
    // Compared without tolerance: the float must survive encryption and decryption exactly. The
    // fallbacks 0 and false differ from the expected values, so a lost key fails too.
    EXPECT_EQ(AESHelper::GetEncryptedFloat("time", 0.0f), 23.38239f);
    EXPECT_TRUE(AESHelper::GetEncryptedBool("gameClear", false));
}

TEST_F(LastResult, ShowsItOnceWhenItStartsAndDoesNotFollowLaterChanges) {
    engine::Culture::SetCurrent(engine::Culture::Invariant());
    ASSERT_EQ(Shown([] {}, world), "----");
    AESHelper::SetEncryptedBool("gameClear", true);
    AESHelper::SetEncryptedFloat("time", 30.0f);
    // Three more frames give the label the chance to pick up the win; it must keep the dashes from
    // its start.
    world.Step(3);
    EXPECT_EQ(engine::GameObject::Find("Distance")->GetComponent<engine::Text>()->text, "----");
}

TEST_F(LastResult, WithoutAKeyManagerTheLabelIsLeftAsItWas) {
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"id": "label", "name": "Distance", "components": [{"type": "Text", "text": "?"},
            {"type": "LoadData", "distanceText": {"ref": "label", "component": "Text"}}]}]})"));
    world.Step();
    EXPECT_EQ(engine::GameObject::Find("Distance")->GetComponent<engine::Text>()->text, "?");
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "EncryptionKeyManagerが見つかりません。シーンに配置してください。"))
        << world.LogText();
}
