/*
 * Checks where things land on the title screen by turning sprites and UI elements into pixel boxes
 * on one screen, then testing those boxes for containment and overlap. The layout and crowd tests
 * on the real title load it with a stored win count, run one frame and measure the figures,
 * buttons and rabbits. The remaining tests use a small scene built from JSON, where a wall and a
 * button block part of the spawning band. In both set-ups the key manager must exist before the
 * count is written, and the count must be written before the first frame.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "effects/RandomUsagiSpawner.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/ScreenBox.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/ui/LanguageTestSupport.h"

using engine::Rect;
using engine::SpriteRenderer;
using engine::testing::World;

namespace {

using Box = testsupport::ScreenBox;

// Projects two opposite corners of the world bounds to pixels, so sprites can be compared directly
// with UI boxes. Two corners describe the whole box only while the camera is not rolled; with a
// roll, the other two would project elsewhere.
Box SpriteBox(const engine::Camera& camera, const SpriteRenderer& renderer) {
    const Rect world = renderer.bounds();
    const engine::Vec3 low = camera.WorldToScreenPoint({world.x, world.y, 0.0f});
    const engine::Vec3 high = camera.WorldToScreenPoint({world.x + world.width, world.y + world.height, 0.0f});
    return {renderer.gameObject().name(), low.x, low.y, high.x, high.y};
}

// Takes the camera's own pixel rectangle rather than the window size, so any part of the window
// the camera does not draw to counts as outside.
Box GameArea(const engine::Camera& camera) {
    const Rect pixels = camera.pixelRect();
    return {"game area", pixels.x, pixels.y, pixels.x + pixels.width, pixels.y + pixels.height};
}

// Recognises rabbits by their sprite's path, not by object name, so spawned copies count whatever
// they are called. `rfind(..., 0) == 0` is a starts-with test: it matches only at position 0.
// Renderers without a sprite are skipped before the path is read.
std::vector<SpriteRenderer*> Crowd() {
    std::vector<SpriteRenderer*> crowd;
    for (SpriteRenderer* renderer : engine::FindObjectsOfType<SpriteRenderer>()) {
        if (renderer->sprite && renderer->sprite->path().rfind("art/usagi_", 0) == 0) crowd.push_back(renderer);
    }
    return crowd;
}

/// Every crowd rabbit lies wholly in the game area and clear of every box in `keptClear`.
void ExpectCrowdClear(const engine::Camera& camera, const std::vector<Box>& keptClear, std::size_t rabbits) {
    const std::vector<SpriteRenderer*> crowd = Crowd();
    // The count comes first because the loop below would pass without checking anything on an
    // empty crowd. A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(crowd.size(), rabbits);
    const Box area = GameArea(camera);
    for (const SpriteRenderer* rabbit : crowd) {
        const Box box = SpriteBox(camera, *rabbit);
        EXPECT_TRUE(box.Inside(area)) << box.Describe() << " leaves " << area.Describe();
        for (const Box& clear : keptClear)
            EXPECT_FALSE(box.Overlaps(clear)) << box.Describe() << " on " << clear.Describe();
    }
}

// The first three sizes share the 9:16 shape and differ only in scale. 1000x500 is wider than tall
// and 1080x2400 is narrower (9:20), so a layout that fits just one shape fails here.
constexpr std::pair<int, int> kScreens[] = {{540, 960}, {1080, 1920}, {720, 1280}, {1000, 500}, {1080, 2400}};

/// The shipped title with "clearCount" 40, one frame after it started.
void LoadTitle(World& world) {
    testsupport::CarryKeyManager(world);
    // Written before the scene loads, so that the spawner finds 40 wins when it starts and the
    // tests can expect exactly 40 rabbits.
    game::AESHelper::SetEncryptedInt("clearCount", 40);
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/First/Title")) << world.LogText();
    world.Step(1);
}

/// The title's hen and peahen (sprites) and rabbit (a picture on the title's canvas, which changes after a
/// win).
std::vector<Box> Figures(const engine::Camera& camera) {
    std::vector<Box> figures;
    for (const char* name : {"Hen", "Peahen", "RabbitHead"}) {
        // A name that is not found is left out without an error, which is why callers assert that
        // three boxes came back. Otherwise a renamed figure would drop out of the overlap checks
        // unnoticed.
        if (engine::GameObject* figure = engine::GameObject::Find(name)) {
            const auto* sprite = figure->GetComponent<SpriteRenderer>();
            // A figure without a SpriteRenderer is taken as a UI element and measured through its
            // rectangle instead.
            figures.push_back(sprite ? SpriteBox(camera, *sprite) : testsupport::BoxOf(*figure));
        }
    }
    return figures;
}

/// Every button shown, the quit button built at run time among them.
std::vector<Box> Buttons() {
    std::vector<Box> buttons;
    for (const engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
        buttons.push_back(testsupport::BoxOf(button->gameObject()));
    }
    return buttons;
}

}  // namespace

// No button covers the rabbit or either hen, no two buttons overlap, and all of them are wholly inside
// the game area, at any window shape.
TEST(TitleLayout, ButtonsLeaveTheRabbitAndTheHensInView) {
    for (const auto& [width, height] : kScreens) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The size is set before the world exists, so the scene is laid out for it from the start.
        // Being declared first, it is also undone last, after the world has gone.
        engine::testing::ScreenSizeScope screen(width, height);
        World world;
        LoadTitle(world);
        const engine::Camera& camera = *engine::Camera::main();
        const Box area = GameArea(camera);
        const std::vector<Box> figures = Figures(camera);
        const std::vector<Box> buttons = Buttons();
        ASSERT_EQ(figures.size(), 3u);
        // These two names guard the loops below: if either button were missing from the list, its
        // overlaps would go untested and the test would still pass.
        ASSERT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const Box& b) { return b.name == "QuitButton"; }));
        ASSERT_TRUE(
            std::any_of(buttons.begin(), buttons.end(), [](const Box& b) { return b.name == "HowToPlayButton"; }));
        for (const Box& figure : figures) EXPECT_TRUE(figure.Inside(area)) << figure.Describe();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(buttons[i].Inside(area)) << buttons[i].Describe();
            for (const Box& figure : figures) {
                EXPECT_FALSE(buttons[i].Overlaps(figure)) << buttons[i].Describe() << " on " << figure.Describe();
            }
            // Starting at i + 1 compares each pair once and never a button with itself, which
            // would always overlap.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                // The language arrows sit inside their switch's row, not on each other.
                EXPECT_FALSE(buttons[i].Overlaps(buttons[j]))
                    << buttons[i].Describe() << " on " << buttons[j].Describe();
            }
        }
    }
}

// The title's crowd of won plays keeps off the buttons, the hen, the peahen and the rabbit, and stays
// wholly inside the game area, at any window shape.
TEST(TitleCrowd, FortyRabbitsLandInFreeMeadowOnEveryScreenShape) {
    for (const auto& [width, height] : kScreens) {
        // Each seed gives a different but repeatable set of draws. Five screens times five seeds
        // makes 25 worlds of 40 rabbits, and the trace names the failing combination.
        for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " seed " + std::to_string(seed));
            engine::testing::ScreenSizeScope screen(width, height);
            engine::testing::WorldOptions options;
            options.seed = seed;
            World world(options);
            LoadTitle(world);
            const engine::Camera& camera = *engine::Camera::main();
            std::vector<Box> keptClear = Figures(camera);
            ASSERT_EQ(keptClear.size(), 3u);
            const std::vector<Box> buttons = Buttons();
            keptClear.insert(keptClear.end(), buttons.begin(), buttons.end());
            ExpectCrowdClear(camera, keptClear, 40);
            // The spawner warns when it cannot find a free place, so silence here means no rabbit
            // had to be put down without one.
            EXPECT_FALSE(world.HasLog(engine::LogLevel::Warning, "[RandomSpriteSpawner]")) << world.LogText();
        }
    }
}

namespace {

// A 9:16 view 10 units tall with a blocking sprite over the left 70 % of the low band and a button in
// the middle of what is left.
std::string BlockedScene(const std::string& extra) {
    // `extra` is spliced into the spawner's own component straight after `usagiSprites`, so it
    // must be empty or begin with a comma. With orthographic size 5 the view runs from y -5 to 5;
    // the viewport band 0 to 0.25 is therefore y -5 to -2.5, and the wall is centred on it at
    // -3.75.
    return R"({"objects": [
      {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
      {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"id": "wall", "name": "Wall", "transform": {"position": [-0.85, -3.75, 0], "scale": [12.2, 7.8, 1]},
       "components": [{"type": "SpriteRenderer", "sprite": {"sprite": "art/white"}}]},
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "press", "name": "Press", "components": [
          {"type": "RectTransform", "anchoredPosition": [380, -760], "sizeDelta": [120, 120]},
          {"type": "Image"}, {"type": "Button"}]}]},
      {"id": "spawner", "name": "Spawner", "components": [{"type": "RandomUsagiSpawner",
        "usagiPrefab": {"prefab": "Prefabs/TitleUsagi"}, "marginX": 0.08, "minYViewport": 0, "maxYViewport": 0.25,
        "usagiSprites": [{"sprite": "art/usagi_white", "pivot": [0.5, 0]}])" +
           extra + "}]}]}";
}

}  // namespace

// Covers both ways of keeping an area clear: an object named in `keepClearOf` and the buttons
// found through `keepClearOfButtons`. Enough of the band stays free for all 40 rabbits, so no
// warning is expected.
TEST(TitleCrowd, RabbitsAreDrawnAgainUntilTheyMissWhatIsKeptClear) {
    engine::testing::ScreenSizeScope screen(540, 960);
    World world;
    ASSERT_TRUE(world.LoadSceneText(BlockedScene(R"(, "keepClearOf": [{"ref": "wall"}], "keepClearOfButtons": true)")));
    game::AESHelper::SetEncryptedInt("clearCount", 40);
    world.Step(1);
    const engine::Camera& camera = *engine::Camera::main();
    const Box wall = SpriteBox(camera, *engine::GameObject::Find("Wall")->GetComponent<SpriteRenderer>());
    const Box press = testsupport::BoxOf(*engine::GameObject::Find("Press"));
    ExpectCrowdClear(camera, {wall, press}, 40);
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Warning, "")) << world.LogText();
}

// The counterpart of the test above: the same scene and count without the two settings. It shows
// that the wall really is in the way of the draws, so a clear wall up there comes from the
// settings and not from luck.
TEST(TitleCrowd, WithoutKeptClearPlacesTheDrawsLandWhereTheyFall) {
    // Nothing kept clear: the first draw stands, so some rabbits land on the wall.
    engine::testing::ScreenSizeScope screen(540, 960);
    World world;
    ASSERT_TRUE(world.LoadSceneText(BlockedScene("")));
    game::AESHelper::SetEncryptedInt("clearCount", 40);
    world.Step(1);
    const engine::Camera& camera = *engine::Camera::main();
    const Box wall = SpriteBox(camera, *engine::GameObject::Find("Wall")->GetComponent<SpriteRenderer>());
    int onTheWall = 0;
    for (const SpriteRenderer* rabbit : Crowd()) onTheWall += SpriteBox(camera, *rabbit).Overlaps(wall) ? 1 : 0;
    EXPECT_GT(onTheWall, 0);
}

// A full band must not cost the player any rabbits: all 12 still appear, and the warning is logged
// once for the whole crowd, not once per rabbit.
TEST(TitleCrowd, ABandWithNoRoomKeepsEveryRabbitAndWarnsOnce) {
    engine::testing::ScreenSizeScope screen(540, 960);
    World world;
    // The wall grown over the whole band.
    ASSERT_TRUE(world.LoadSceneText(BlockedScene(R"(, "keepClearOf": [{"ref": "wall"}])")));
    // Done before the first step, so the spawner already meets the enlarged wall when it places
    // its crowd.
    engine::GameObject::Find("Wall")->transform().SetLocalScale({40.0f, 40.0f, 1.0f});
    game::AESHelper::SetEncryptedInt("clearCount", 12);
    world.Step(1);
    EXPECT_EQ(Crowd().size(), 12u);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "[RandomSpriteSpawner] no free place"), 1) << world.LogText();
}
