/*
 * Records which picture the renderer shows after each frame and compares the sequence with the one
 * expected from the switch interval. A helper struct loads the scene and finds the components, and
 * a sampling function steps its world, so the tests only state picture lists and indices.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include "game/enemies/BossSpriteSwitcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::testing::World;
using game::BossSpriteSwitcher;

namespace {

/// Frames of a quarter second and a switch every second: a picture shown in frame n gives way in
/// frame n + 4.
struct Switcher {
    explicit Switcher(const std::string& sprites) {
        world.SetDeltaTime(0.25f);
        ok = world.LoadSceneText(R"({"objects": [
          {"id": "boss", "name": "Boss", "components": [
            {"type": "SpriteRenderer"},
            {"type": "BossSpriteSwitcher", "switchInterval": 1,
             "spriteRenderer": {"ref": "boss", "component": "SpriteRenderer"}, "bossSprites": )" +
                                 sprites + R"(}]}]})");
        // Fatal assertions cannot be used in a constructor, so a failed load leaves the pointers
        // null and each test must assert `ok` before using them.
        if (!ok) return;
        switcher = engine::FindObjectOfType<BossSpriteSwitcher>();
        renderer = switcher->gameObject().GetComponent<engine::SpriteRenderer>();
    }
    /// The index of the picture shown, -1 for none of the list.
    int Shown() const {
        // The first match wins, so a picture listed twice would report its lower index.
        for (std::size_t i = 0; i < switcher->bossSprites.size(); ++i) {
            if (renderer->sprite == switcher->bossSprites[i]) return static_cast<int>(i);
        }
        return -1;
    }

    World world;
    bool ok = false;
    BossSpriteSwitcher* switcher = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
};

std::vector<int> ShownOver(Switcher& s, int frames) {
    std::vector<int> shown;
    for (int i = 0; i < frames; ++i) {
        // Stepping comes before reading, so entry 0 is the picture after the first frame.
        s.world.Step(1);
        shown.push_back(s.Shown());
    }
    return shown;
}

}  // namespace

TEST(BossSpriteSwitcher, CyclesThreePicturesEachForTheInterval) {
    Switcher s(R"([{"sprite": "art/boss_blob"}, {"sprite": "art/egg"}, {"sprite": "art/bird"}])");
    ASSERT_TRUE(s.ok) << s.world.LogText();
    ASSERT_EQ(s.Shown(), -1);
    // Three pictures of four frames fill frames 1 to 12; frame 13 wraps to the first and frame 17
    // moves on again.
    const std::vector<int> expected{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1};
    EXPECT_EQ(ShownOver(s, 17), expected);
}

TEST(BossSpriteSwitcher, KeepsASinglePicture) {
    Switcher s(R"([{"sprite": "art/boss_blob"}])");
    ASSERT_TRUE(s.ok) << s.world.LogText();
    // Twelve frames pass the switches due in frames 5 and 9, which must lead back to index 0.
    EXPECT_EQ(ShownOver(s, 12), std::vector<int>(12, 0));
    EXPECT_EQ(s.switcher->currentSpriteIndex, 0);
}
