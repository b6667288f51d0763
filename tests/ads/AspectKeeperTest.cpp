#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include "ads/AspectKeeper.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/render/RenderTestSupport.h"

namespace game {
namespace {

using engine::Rect;
using engine::testing::ScreenSizeScope;
using engine::testing::World;

void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1.0e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

std::string KeeperScene(const std::string& keeperSettings) {
    return R"({"objects": [
        {"id": "cam", "name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "backgroundColor": "#FF8000"}]},
        {"id": "keeper", "name": "Keeper", "components": [{"type": "AspectKeeper", )" +
           keeperSettings + "}]}]}";
}

const char* const kNineBySixteen = R"("targetCamera": {"ref": "cam", "component": "Camera"}, "aspectVec": [9, 16])";

engine::Camera& MainCamera() { return *engine::GameObject::Find("Main Camera")->GetComponent<engine::Camera>(); }

struct ScreenCase {
    int width;
    int height;
    Rect game;
};

// 9 : 16 is 0.5625. 1080 x 1920 is exactly that; 1080 x 2400 is taller: 1080 / 0.5625 = 1920 high,
// (2400 - 1920) / 2 = 240 above and below; 1200 x 1600 is wider: 0.5625 * 1600 = 900 wide,
// (1200 - 900) / 2 = 150 at each side. 1000 x 500: 281.25 wide, (1000 - 281.25) / 2 = 359.375.
const ScreenCase kScreens[] = {
    {1080, 1920, {0, 0, 1080, 1920}},         {1080, 2400, {0, 240, 1080, 1920}}, {1200, 1600, {150, 0, 900, 1600}},
    {1000, 500, {359.375f, 0, 281.25f, 500}}, {540, 960, {0, 0, 540, 960}},
};

TEST(AspectKeeper, FitsTheLargestCentredTargetRectIntoEachScreenAndFollowsResizes) {
    ScreenSizeScope screen(540, 960);
    World world;
    ASSERT_TRUE(world.LoadSceneText(KeeperScene(kNineBySixteen))) << world.LogText();
    // One world through every size: nothing is cached, each frame reads the screen anew.
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        world.Step();
        ExpectRect(AspectKeeper::Instance()->GetGamePixelRect(), c.game);
        ExpectRect(MainCamera().pixelRect(), c.game);
    }
}

// Room kept below: a lower bar at least that tall leaves the fit alone; a lower one raises the game onto
// the strip, and it shrinks only when the strip and the game no longer fit in the height together.
TEST(AspectKeeper, RoomKeptBelowRaisesTheGameAndShrinksItOnlyWhenItMust) {
    struct RoomCase {
        int width;
        int height;
        float room;
        Rect game;
    };
    const RoomCase cases[] = {
        {1080, 2400, 0, {0, 240, 1080, 1920}},
        {1080, 2400, 135, {0, 240, 1080, 1920}},           // the 240 bar holds it
        {1080, 2400, 240, {0, 240, 1080, 1920}},           // exactly
        {1080, 2400, 300, {0, 300, 1080, 1920}},           // raised: 180 above
        {1080, 2400, 480, {0, 480, 1080, 1920}},           // raised to the top edge
        {1080, 2400, 500, {5.625f, 500, 1068.75f, 1900}},  // 20 too many: 1900 high, 9:16
        {1080, 1920, 135, {37.96875f, 135, 1004.0625f, 1785}},
        {540, 960, 68, {19.125f, 68, 501.75f, 892}},
        {1200, 1600, 113, {181.78125f, 113, 836.4375f, 1487}},  // wider: the bars at the sides grow
        {1080, 1920, 2000, {270, 960, 540, 960}},               // never more than half the height
        {1080, 1920, -50, {0, 0, 1080, 1920}},
    };
    ScreenSizeScope screen(540, 960);
    World world;
    ASSERT_TRUE(world.LoadSceneText(KeeperScene(kNineBySixteen))) << world.LogText();
    AspectKeeper& keeper = *AspectKeeper::Instance();
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " room " + std::to_string(c.room));
        ExpectRect(
            AspectKeeper::FitRect(9.0f / 16.0f, static_cast<float>(c.width), static_cast<float>(c.height), c.room),
            c.game);
        engine::Screen::SetSize(c.width, c.height);
        keeper.KeepRoomBelow(c.room);
        // At once, and still on the next frame, for the camera as well.
        ExpectRect(MainCamera().pixelRect(), c.game);
        world.Step();
        ExpectRect(keeper.GetGamePixelRect(), c.game);
        ExpectRect(MainCamera().pixelRect(), c.game);
        // The full rect is the plain fit whatever is kept.
        ExpectRect(keeper.GetFullPixelRect(),
                   AspectKeeper::FitRect(9.0f / 16.0f, static_cast<float>(c.width), static_cast<float>(c.height)));
    }
}

TEST(AspectKeeper, TheViewportIsFittedFromTheMomentTheKeeperIsCreated) {
    ScreenSizeScope screen(1080, 2400);
    World world;
    ASSERT_TRUE(world.LoadSceneText(KeeperScene(kNineBySixteen))) << world.LogText();
    // Loaded, not yet stepped: what starts in the scene already sees the game viewport.
    ExpectRect(AspectKeeper::Instance()->GetGamePixelRect(), {0, 240, 1080, 1920});
    ExpectRect(MainCamera().pixelRect(), {0, 240, 1080, 1920});
}

TEST(AspectKeeper, TheLastKeeperCreatedIsTheInstanceUntilItIsDestroyed) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "First", "components": [{"type": "AspectKeeper", "aspectVec": [9, 16]}]},
        {"name": "Second", "components": [{"type": "AspectKeeper", "aspectVec": [3, 4]}]}
    ]})"))
        << world.LogText();
    AspectKeeper* second = engine::GameObject::Find("Second")->GetComponent<AspectKeeper>();
    EXPECT_EQ(AspectKeeper::Instance().Get(), second);
    // Unlike a one-per-scene singleton, the earlier keeper is not destroyed.
    EXPECT_TRUE(engine::GameObject::Find("First"));

    engine::GameObject& late = world.CreateObject("Late");
    AspectKeeper& lateKeeper = late.AddComponent<AspectKeeper>();
    EXPECT_EQ(AspectKeeper::Instance().Get(), &lateKeeper);

    engine::Destroy(late);
    world.Step();
    EXPECT_FALSE(AspectKeeper::Instance());
}

TEST(AspectKeeper, WithoutACameraTheRectIsStillPublishedAndNothingIsLogged) {
    ScreenSizeScope screen(1200, 1600);
    World world;
    ASSERT_TRUE(world.LoadSceneText(KeeperScene(R"("aspectVec": [9, 16], "enableDebugLog": true)"))) << world.LogText();
    const Rect before = MainCamera().pixelRect();
    world.Step(60);
    ASSERT_EQ(engine::Time::frameCount(), 60);
    ExpectRect(AspectKeeper::Instance()->GetGamePixelRect(), {150, 0, 900, 1600});
    ExpectRect(MainCamera().pixelRect(), before);  // the camera no keeper names is left alone
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "[AspectKeeper]"), 0) << world.LogText();
}

TEST(AspectKeeper, LogsTheScreenAndGameRectOnEverySixtiethFrameWhenAsked) {
    ScreenSizeScope screen(1200, 1600);
    const std::string line = "[AspectKeeper] Screen: 1200x1600, Game: 900x1600, Position: (150, 0)";
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        World world;
        ASSERT_TRUE(world.LoadSceneText(
            KeeperScene(std::string(kNineBySixteen) + R"(, "enableDebugLog": )" + (enabled ? "true" : "false"))))
            << world.LogText();
        world.Step(59);
        ASSERT_EQ(engine::Time::frameCount(), 59);
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "[AspectKeeper]"), 0);
        world.Step();  // frame 60
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, line), enabled ? 1 : 0) << world.LogText();
        world.Step();  // frame 61
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "[AspectKeeper]"), enabled ? 1 : 0);
        world.Step(59);  // frame 120
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, line), enabled ? 2 : 0);
    }
}

TEST(AspectKeeper, TheLogRoundsTheGameRectToWholePixels) {
    ScreenSizeScope screen(1000, 500);
    World world;
    ASSERT_TRUE(world.LoadSceneText(KeeperScene(std::string(kNineBySixteen) + R"(, "enableDebugLog": true)")))
        << world.LogText();
    world.Step(60);
    // 281.25 x 500 at (359.375, 0).
    EXPECT_TRUE(
        world.HasLog(engine::LogLevel::Info, "[AspectKeeper] Screen: 1000x500, Game: 281x500, Position: (359, 0)"))
        << world.LogText();
}

TEST(AspectKeeper, AnAspectWithoutTwoPositiveSidesKeepsTheWholeScreenWithOneError) {
    ScreenSizeScope screen(1080, 2400);
    for (const char* aspect : {"[0, 16]", "[9, 0]", "[-9, 16]", "[0, 0]"}) {
        SCOPED_TRACE(aspect);
        World world;
        ASSERT_TRUE(world.LoadSceneText(KeeperScene(R"("targetCamera": {"ref": "cam", "component": "Camera"},
            "aspectVec": )" + std::string(aspect))))
            << world.LogText();
        world.Step(3);
        ExpectRect(AspectKeeper::Instance()->GetGamePixelRect(), {0, 0, 1080, 2400});
        ExpectRect(MainCamera().pixelRect(), {0, 0, 1080, 2400});
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Error, "[AspectKeeper] aspectVec"), 1) << world.LogText();
    }
}

TEST(AspectKeeper, TheBarsOutsideTheGameViewportStayBlack) {
    struct BarCase {
        int width;
        int height;
        int barX;  // a pixel in a bar, and one inside the game viewport (x from the left, y from the top)
        int barY;
        int gameX;
        int gameY;
    };
    // 1000 x 500: the viewport spans x 359.375 .. 640.625; 1080 x 2400: y 240 .. 2160.
    const BarCase cases[] = {{1000, 500, 200, 250, 500, 250}, {1080, 2400, 540, 100, 540, 1200}};
    for (const BarCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::testing::OffscreenWorld target(c.width, c.height);
        ASSERT_TRUE(target.world().LoadSceneText(KeeperScene(kNineBySixteen))) << target.world().LogText();
        target.world().Step();
        auto picture = target.Picture();
        ASSERT_TRUE(picture);
        const engine::Color bar = picture->PixelAt(c.barX, c.barY);
        const engine::Color game = picture->PixelAt(c.gameX, c.gameY);
        EXPECT_TRUE(engine::testing::Near(bar, engine::Color::Black())) << engine::testing::Describe(bar);
        EXPECT_TRUE(engine::testing::Near(game, {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}))
            << engine::testing::Describe(game);
    }
}

TEST(AspectKeeper, ACanvasWideImageMeetsTheBarsWithoutASeam) {
    // 1000 x 500: the viewport's edges, x 359.375 and 640.625, are drawn as the pixels 359 to 640.
    engine::testing::OffscreenWorld target(1000, 500);
    ASSERT_TRUE(target.world().LoadSceneText(R"({"objects": [
        {"id": "cam", "name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "backgroundColor": "#FF8000"}]},
        {"name": "Keeper", "components": [{"type": "AspectKeeper",
         "targetCamera": {"ref": "cam", "component": "Camera"}, "aspectVec": [9, 16]}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
            {"name": "Shade", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]}, {"type": "Image", "color": "#FFFFFF"}]}]}
    ]})"))
        << target.world().LogText();
    target.world().Step();
    auto picture = target.Picture();
    ASSERT_TRUE(picture);
    const engine::Color white{1, 1, 1, 1};
    for (const int y : {0, 250, 499}) {
        for (const int x : {358, 359, 500, 640, 641}) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const engine::Color pixel = picture->PixelAt(x, y);
            const bool inside = x >= 359 && x <= 640;
            EXPECT_TRUE(engine::testing::Near(pixel, inside ? white : engine::Color::Black()))
                << engine::testing::Describe(pixel);
        }
    }
}

// The shipped game scene's play UI, at the places it shows (a hidden element waits off screen: the
// combo slides in to x -200, the game-over button rises to y -670).
struct ShownElement {
    const char* name;
    bool moves;
    engine::Vec2 shownLocal;  // where it is shown, when it moves there
};
const ShownElement kShownUi[] = {
    {"ScoreText", false, {}},
    {"DistanceText", false, {}},
    {"DistanceSlider", false, {}},
    {"Fill", false, {}},
    {"RabbitIcon", false, {}},
    {"ComboContainer", true, {-200, 720}},
    {"ComboText", false, {}},
    {"OddText", false, {}},
    {"SerifOpening", false, {}},
    {"SerifBossAppear", false, {}},
    {"SuccessBanner", false, {}},
    {"SuccessFlash", false, {}},
    {"Shade", false, {}},
    {"GameOverTitle", false, {}},
    {"GameOverButton", true, {0, -670}},
};

TEST(AspectKeeper, TheGameScenesUiLaysOutWholeInsideTheFittedViewportOnAnyWindowShape) {
    struct Shape {
        int width;
        int height;
        Rect game;
        Rect drawn;  // the whole pixels the viewport's edges round to
    };
    // The scene's ad manager keeps room under the game for its banner, an eighth of the width the game
    // would have without it (1000 x 500: 282 wide, 35 tall; 540 x 960: 68; 1200 x 1600: 900 wide, 113):
    // the game sits on that strip, 9:16 in what is left. 1080 x 2400 has a 240 px bar below already.
    const Shape shapes[] = {
        {1000, 500, {369.21875f, 35, 261.5625f, 465}, {369, 35, 262, 465}},
        {540, 960, {19.125f, 68, 501.75f, 892}, {19, 68, 502, 892}},
        {1080, 2400, {0, 240, 1080, 1920}, {0, 240, 1080, 1920}},
        {1200, 1600, {181.78125f, 113, 836.4375f, 1487}, {182, 113, 836, 1487}},
    };
    for (const Shape& c : shapes) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ScreenSizeScope screen(c.width, c.height);
        World world;
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        world.Step();
        ExpectRect(engine::Camera::main()->pixelRect(), c.game);
        for (const char* canvasName : {"PlayCanvas", "LetterboxCanvas", "GameOverCanvas"}) {
            SCOPED_TRACE(canvasName);
            engine::Canvas* canvas = engine::GameObject::Find(canvasName)->GetComponent<engine::Canvas>();
            ExpectRect(canvas->pixelRect(), c.drawn);
            // The viewport is 9:16 (to a pixel), so the canvas is the 1080 x 1920 reference whole, at the
            // viewport's scale.
            EXPECT_NEAR(canvas->scaleFactor(), c.game.width / 1080.0f, 1.0e-3f);
            EXPECT_NEAR(canvas->size().x, 1080.0f, 2.0f);
            EXPECT_NEAR(canvas->size().y, 1920.0f, 4.0f);
        }
        for (const ShownElement& element : kShownUi) {
            SCOPED_TRACE(element.name);
            engine::GameObject* object = engine::GameObject::Find(element.name);
            ASSERT_TRUE(object);
            engine::Transform& transform = object->transform();
            if (element.moves) transform.SetLocalPosition({element.shownLocal.x, element.shownLocal.y, 0});
            engine::Transform* root = &transform;
            while (root->parent()) root = root->parent();
            engine::Canvas* canvas = root->GetComponent<engine::Canvas>();
            ASSERT_TRUE(canvas);
            engine::RectTransform* rect = object->GetComponent<engine::RectTransform>();
            rect->Sync();
            const Rect local = rect->rect();
            const engine::Vec2 min = canvas->LocalToScreenPoint(transform, {local.x, local.y});
            const engine::Vec2 max =
                canvas->LocalToScreenPoint(transform, {local.x + local.width, local.y + local.height});
            constexpr float kEdge = 1.0e-2f;
            EXPECT_GE(min.x, c.drawn.x - kEdge);
            EXPECT_GE(min.y, c.drawn.y - kEdge);
            EXPECT_LE(max.x, c.drawn.x + c.drawn.width + kEdge);
            EXPECT_LE(max.y, c.drawn.y + c.drawn.height + kEdge);
            EXPECT_GT(max.x - min.x, 0.0f);
        }
    }
}

}  // namespace
}  // namespace game
