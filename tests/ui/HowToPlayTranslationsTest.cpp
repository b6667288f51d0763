/*
 * Checks that the how-to-play pager's page descriptions, and the label it fills, follow the
 * "langID" in the encrypted store. The fixture loads one scene in which HowToPlayTranslations
 * refers to the pager and the pager refers to a Text. The test then stores an index, runs one
 * frame and reads both the page data and the label. The steps build on each other, since the last
 * ones expect the texts an earlier index left behind.
 */
#include "engine/core/GameObject.h"
#include "engine/testing/World.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"
#include "ui/HowToPlayPager.h"
#include "ui/HowToPlayTranslations.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::testing::World;
using game::AESHelper;

namespace {

/// A pager of two pages ("a", "b") on its second page, with Japanese-and-English descriptions for two
/// languages and a third language that has too few.
class PagerTexts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
          {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
          {"id": "canvas", "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
            {"id": "text", "name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"id": "pager", "name": "Pager", "components": [{"type": "RectTransform"},
              {"type": "HowToPlayPager", "descriptionText": {"ref": "text", "component": "Text"},
               "pages": [{"description": "a"}, {"description": "b"}]},
              {"type": "HowToPlayTranslations", "pager": {"ref": "pager", "component": "HowToPlayPager"},
               "languages": [{"descriptions": ["あ", "い"]}, {"descriptions": ["A", "B"]}, {"descriptions": ["x"]}]}]}]}]})"))
            << world.LogText();
        pager = GameObject::Find("Pager")->GetComponent<game::HowToPlayPager>();
        label = GameObject::Find("Text")->GetComponent<engine::Text>();
    }
    World world;
    game::HowToPlayPager* pager = nullptr;
    engine::Text* label = nullptr;
};

}  // namespace

TEST_F(PagerTexts, ThePagesAndThePageOnShowFollowTheStoredLanguage) {
    AESHelper::SetEncryptedInt("langID", 1);
    world.Step(1);
    // Both pages are rewritten, not only the one on show: index 1 picks the second entry, ["A",
    // "B"].
    EXPECT_EQ(pager->pages[0].description, "A");
    EXPECT_EQ(pager->pages[1].description, "B");
    EXPECT_EQ(label->text, "A");

    AESHelper::SetEncryptedInt("langID", 0);
    world.Step(1);
    EXPECT_EQ(label->text, "あ");
    EXPECT_EQ(pager->pages[1].description, "い");

    // A language with too few texts, and one with none, leave the pages as they are.
    for (int lang : {2, 3}) {
        // Index 2 has one text for two pages and index 3 is past the three entries, so the
        // Japanese texts set by index 0 must still be there.
        AESHelper::SetEncryptedInt("langID", lang);
        world.Step(1);
        EXPECT_EQ(pager->pages[0].description, "あ") << lang;
        EXPECT_EQ(label->text, "あ") << lang;
    }
}
