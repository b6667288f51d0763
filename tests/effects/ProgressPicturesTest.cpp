/*
 * Checks two components that pick pictures from encrypted stored values: ImageChange from
 * "gameClear" and FieldSpriteChanger from "difficultyNum". The tests load a scene that includes
 * the key manager, store a value through AESHelper where the case has one, step one frame and
 * compare sprite paths and tints. The order matters: the value is written after loading and before
 * the first step, since the components make their choice in that frame.
 */
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"
#include "engine/ui/Image.h"

#include "effects/FieldSpriteChanger.h"
#include "effects/ImageChange.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;

namespace {

// A bare object without a trailing comma; the scenes that use it add the comma before their next
// object.
constexpr const char* kKeys =
    R"({"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]})";

// A null sprite becomes "none", so a picture that was not set fails the comparison with a readable
// text instead of a null dereference.
std::string PicturePath(const std::shared_ptr<const engine::Sprite>& sprite) {
    return sprite ? sprite->path() : "none";
}

}  // namespace

TEST(ImageChange, ShowsTheClearedPictureOnlyAfterAWonPlay) {
    struct Case {
        const char* name;
        int stored;  // -1: nothing stored
        const char* shown;
    };
    // A stored false and a missing value must lead to the same grey picture.
    const Case cases[] = {
        {"won", 1, "art/usagi_white"}, {"lost", 0, "art/usagi_grey"}, {"never played", -1, "art/usagi_grey"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        ASSERT_TRUE(world.LoadSceneText(std::string(R"({"objects": [)") + kKeys + R"(,
          {"id": "canvas", "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
            {"id": "pic", "name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image"},
              {"type": "ImageChange", "imageToChange": {"ref": "pic", "component": "Image"},
               "clearedImage": {"sprite": "art/usagi_white"}, "notClearedImage": {"sprite": "art/usagi_grey"}}]}]}]})"))
            << world.LogText();
        // With -1 nothing is written, so the changer meets a missing key rather than a stored
        // false.
        if (c.stored >= 0) AESHelper::SetEncryptedBool("gameClear", c.stored == 1);
        world.Step(1);
        EXPECT_EQ(PicturePath(GameObject::Find("Picture")->GetComponent<engine::Image>()->sprite), c.shown);
    }
}

TEST(ImageChange, ReportsAMissingImage) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(std::string(R"({"objects": [)") + kKeys +
                                    R"(, {"name": "Changer", "components": [{"type": "ImageChange"}]}]})"))
        << world.LogText();
    // No imageToChange is set, so the one frame must end in a single error and not in a crash.
    world.Step(1);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "Image component not assigned!"), 1) << world.LogText();
}

// The shipped table: row 0 (Easy) the warm sky and a pale blue tint #E8F6FF, row 1 (Normal) the blue
// sky and white. The layers start black, so the white tint shows too.
TEST(FieldSpriteChanger, DressesTheFieldFromTheStoredDifficultysRow) {
    struct Case {
        int difficultyNum;  // -1: nothing stored, which reads as row 0
        const char* sky;
        engine::Color tint;
    };
    // The bytes of #E8F6FF as fractions: E8 is 232, F6 is 246 and FF is 255, over 255.
    const engine::Color paleBlue{232.0f / 255.0f, 246.0f / 255.0f, 1.0f, 1.0f};
    // The -1 case comes after one that stored 1, so it also needs a new World to begin without the
    // earlier value; a leftover 1 would give the blue sky.
    const Case cases[] = {{0, "art/bg_sky_easy", paleBlue},
                          {1, "art/bg_sky", {1.0f, 1.0f, 1.0f, 1.0f}},
                          {-1, "art/bg_sky_easy", paleBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficultyNum);
        World world;
        // The sky starts as art/white, which no case expects, so a changer that did nothing would
        // fail here too.
        ASSERT_TRUE(world.LoadSceneText(std::string(R"({"objects": [)") + kKeys + R"(,
          {"id": "sky", "name": "Sky", "components": [{"type": "SpriteRenderer", "sprite": {"sprite": "art/white"}}]},
          {"id": "front", "name": "Front", "components": [{"type": "SpriteRenderer", "color": "#000000FF"}]},
          {"id": "back", "name": "Back", "components": [{"type": "SpriteRenderer", "color": "#000000FF"}]},
          {"name": "Changer", "components": [{"type": "FieldSpriteChanger",
            "bgSky": {"ref": "sky", "component": "SpriteRenderer"},
            "forestFront": {"ref": "front", "component": "SpriteRenderer"},
            "forestBack": {"ref": "back", "component": "SpriteRenderer"},
            "difficulityParam": {"asset": "Data/DifficultyParams"}}]}]})"))
            << world.LogText();
        if (c.difficultyNum >= 0) AESHelper::SetEncryptedInt("difficultyNum", c.difficultyNum);
        world.Step(1);
        EXPECT_EQ(PicturePath(GameObject::Find("Sky")->GetComponent<engine::SpriteRenderer>()->sprite), c.sky);
        for (const char* layer : {"Front", "Back"}) {
            SCOPED_TRACE(layer);
            const engine::Color tint = GameObject::Find(layer)->GetComponent<engine::SpriteRenderer>()->color();
            // The tolerance is about half of one 8-bit colour step (1/255 is roughly 0.0039), so a
            // channel that is off by a single level fails.
            EXPECT_NEAR(tint.r, c.tint.r, 0.002f);
            EXPECT_NEAR(tint.g, c.tint.g, 0.002f);
            EXPECT_NEAR(tint.b, c.tint.b, 0.002f);
            EXPECT_NEAR(tint.a, 1.0f, 0.002f);
        }
    }
}

TEST(FieldSpriteChanger, AStoredDifficultyOutsideTheTableLeavesTheFieldAsDrawn) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(std::string(R"({"objects": [)") + kKeys + R"(,
      {"id": "sky", "name": "Sky", "components": [{"type": "SpriteRenderer", "sprite": {"sprite": "art/bg_sky"}}]},
      {"name": "Changer", "components": [{"type": "FieldSpriteChanger",
        "bgSky": {"ref": "sky", "component": "SpriteRenderer"}, "difficulityParam": {"asset": "Data/DifficultyParams"}}]}]})"))
        << world.LogText();
    // Row 5 is past the end of the table. The sky must keep the scene's art/bg_sky, which differs
    // from row 0's picture, so falling back to Easy would show.
    AESHelper::SetEncryptedInt("difficultyNum", 5);
    world.Step(1);
    EXPECT_EQ(PicturePath(GameObject::Find("Sky")->GetComponent<engine::SpriteRenderer>()->sprite), "art/bg_sky");
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "difficultyNum 5 names no row"), 1) << world.LogText();
}
