#include "engine/ads/AdService.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/Marquo.h"
#include "engine/ads/SimulatedAdBackend.h"
#include "engine/ads/TestAdBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/testing/World.h"

#include "ads/AspectKeeper.h"
#include "ads/MarquoManager.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/render/RenderTestSupport.h"
#include "tests/ui/LanguageTestSupport.h"

using engine::LogLevel;
using engine::PixelRect;
using engine::Rect;
using engine::ads::TestAdBackend;
using engine::testing::ScreenSizeScope;
using engine::testing::World;
using game::AspectKeeper;
using game::MarquoManager;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1.0e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1.0e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1.0e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1.0e-3f);
}

std::string Text(const PixelRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

/// A 1080 x 2400 screen with a 9:16 game viewport, an ad manager over the scriptable ad service, its
/// log lines on, and a counter of callbacks.
class Ads : public ::testing::Test {
protected:
    void Load(const std::string& managerSettings) {
        backend = &world.runtime().GetSystem<engine::ads::AdService>().UseBackend<TestAdBackend>();
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
          {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
          {"id": "keeper", "name": "Keeper", "components": [{"type": "AspectKeeper",
            "targetCamera": {"ref": "cam", "component": "Camera"}, "aspectVec": [9, 16]}]},
          {"id": "ads", "name": "Ads", "components": [{"type": "MarquoManager",
            "productionInterstitialAdId": "unit-i", "productionBannerAdId": "unit-b")" +
                                        managerSettings + R"(}]}]})"))
            << world.LogText();
        manager = engine::GameObject::Find("Ads")->GetComponent<MarquoManager>();
        manager->enableDebugLog = true;
    }
    /// Initialisation answers in frame 1, the interstitial's load in frame 2.
    void WaitUntilLoaded() {
        world.Step(2);
        ASSERT_TRUE(manager->IsAdReady()) << world.LogText();
    }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(backend->calls.begin(), backend->calls.end(), call));
    }
    void Request() {
        manager->ShowInterstitialAd([this] { ++called; });
    }

    ScreenSizeScope screen{1080, 2400};
    World world;
    TestAdBackend* backend = nullptr;
    MarquoManager* manager = nullptr;
    int called = 0;
};

}  // namespace

// Every third request shows: the 1st and 2nd call back at once, the 3rd only when the ad closes, the
// 4th at once again; the closed ad is replaced by a new load.
TEST_F(Ads, FrequencyThreeShowsTheThirdRequestAndCallsBackOnEachOnce) {
    Load(R"(, "adDisplayFrequency": 3)");
    WaitUntilLoaded();
    Request();
    EXPECT_EQ(called, 1);
    Request();
    EXPECT_EQ(called, 2);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[MarquoManager] 広告表示スキップ (3回に1回表示)"));
    Request();
    EXPECT_EQ(called, 2);
    EXPECT_EQ(Count("ShowInterstitial"), 1);
    world.Step(2);
    EXPECT_EQ(called, 2) << "the ad is still on screen";
    ASSERT_TRUE(backend->CloseShown());
    world.Step(1);
    EXPECT_EQ(called, 3);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[MarquoManager] インタースティシャル広告が閉じられました"));
    EXPECT_EQ(Count("LoadInterstitial unit-i"), 2);
    Request();
    EXPECT_EQ(called, 4);
    EXPECT_EQ(Count("ShowInterstitial"), 1);
    EXPECT_EQ(manager->gamePlayCount, 4);
}

// Frequency 0 (only a scene can set it) skips every request; SetAdFrequency never goes below 1.
TEST_F(Ads, FrequencyZeroSkipsEveryRequestAndSetAdFrequencyKeepsAtLeastOne) {
    Load(R"(, "adDisplayFrequency": 0)");
    WaitUntilLoaded();
    for (int i = 1; i <= 3; ++i) {
        Request();
        EXPECT_EQ(called, i);
    }
    EXPECT_EQ(Count("ShowInterstitial"), 0);
    manager->SetAdFrequency(-4);
    EXPECT_EQ(manager->adDisplayFrequency, 1);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[MarquoManager] 広告表示頻度を変更: 1回に1回"));
}

// Before the service has answered nothing is loaded: the callback runs at once and a load starts. A
// request without a callback shows as usual and calls nothing.
TEST_F(Ads, NoAdReadyCallsBackAtOnceAndLoads) {
    Load("");
    Request();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[MarquoManager] 広告が読み込まれていません。コールバックを即座に実行"));
    EXPECT_EQ(Count("LoadInterstitial unit-i"), 1);
    world.Step(3);
    manager->ShowInterstitialAd(nullptr);
    EXPECT_EQ(Count("ShowInterstitial"), 1);
    EXPECT_EQ(called, 1);
}

// A failed show runs the stored callback once, clears it and loads again.
TEST_F(Ads, AFailedShowCallsBackOnceAndReloads) {
    Load("");
    WaitUntilLoaded();
    backend->failShows = true;
    Request();
    EXPECT_EQ(called, 0);
    world.Step(1);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(manager->onAdClosedCallback);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[MarquoManager] インタースティシャル広告の表示失敗: "));
    world.Step(3);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Count("LoadInterstitial unit-i"), 2);
}

// The viewport's bottom edge is at y 240 of 2400 (origin bottom-left): the banner's top edge is placed at
// 2160 from the top, full width, an eighth of it tall; its ratio of the screen is 135 / 2400.
TEST_F(Ads, TheBannerSitsUnderTheGameViewport) {
    Load("");
    world.Step(3);
    ASSERT_TRUE(manager->bannerView);
    EXPECT_EQ(manager->bannerView->rect().y, 2160);
    EXPECT_EQ(manager->bannerView->rect().x, 0);
    EXPECT_EQ(manager->bannerView->GetWidthInPixels(), 1080);
    EXPECT_TRUE(world.HasLog(LogLevel::Info,
                             "[MarquoManager] Game bottom Y (Screen coord): 240, Banner Y (Marquo coord): 2160"))
        << world.LogText();
    EXPECT_TRUE(
        world.HasLog(LogLevel::Info, "[MarquoManager] バナー広告サイズ確認: 135px / 画面高さ: 2400px = 割合: 0.056"));
    EXPECT_TRUE(backend->IsBannerOnScreen(manager->bannerView->id()));
    EXPECT_FLOAT_EQ(manager->GetBannerHeightRatio(), 135.0f / 2400.0f);
    manager->showBannerAd = false;
    EXPECT_EQ(manager->GetBannerHeightRatio(), 0.0f);
}

// Off by default: a manager writes no line of its own. Destroyed, it destroys its ads.
TEST_F(Ads, SilentByDefaultAndItsAdsGoWithIt) {
    Load("");
    manager->enableDebugLog = false;
    WaitUntilLoaded();
    world.Step(1);
    Request();
    world.Step(1);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[MarquoManager]"), 0);
    backend->CloseShown();
    world.Step(1);
    engine::Destroy(manager->gameObject());
    world.Step(1);
    EXPECT_GE(Count("DestroyInterstitial"), 1);
    EXPECT_EQ(Count("DestroyBanner"), 1);
}

// The banner follows the game viewport through every size change (a full-screen switch, a resize): its
// top edge meets the viewport's bottom edge, it spans the viewport's columns, and where the bar below
// the game is too low for it the game sits on a strip of the banner's height at the window's bottom,
// so the banner is always inside the window and never over the game. The height is an eighth of the
// width the game has without a strip: 1080 -> 135, 540 -> 68, 1152 -> 144, 282 -> 35.
TEST_F(Ads, TheBannerFollowsTheGameViewportThroughEverySizeChange) {
    Load("");
    world.Step(3);
    ASSERT_TRUE(manager->bannerView);
    struct Case {
        int width;
        int height;
        Rect game;
        PixelRect banner;
    };
    const Case cases[] = {
        // A 240 px bar below the game already holds the banner: nothing moves.
        {1080, 2400, {0, 240, 1080, 1920}, {0, 2160, 1080, 135}},
        // The default window: 892 high over a 68 strip, 501.75 wide at x 19.125 (drawn 19 .. 520).
        {540, 960, {19.125f, 68, 501.75f, 892}, {19, 892, 502, 68}},
        // Full screen on a 1280 x 2048 display: 1904 high over 144, 1071 wide, at x 104.5.
        {1280, 2048, {104.5f, 144, 1071, 1904}, {105, 1904, 1071, 144}},
        // Wide: 465 high over 35, 261.5625 wide at x 369.21875.
        {1000, 500, {369.21875f, 35, 261.5625f, 465}, {369, 465, 262, 35}},
        // A 40 px bar is too low for 135: 1865 high, 1049.0625 wide at x 15.46875.
        {1080, 2000, {15.46875f, 135, 1049.0625f, 1865}, {15, 1865, 1050, 135}},
        // Back to the tall screen: the banner goes back into its bar, off the game's buttons.
        {1080, 2400, {0, 240, 1080, 1920}, {0, 2160, 1080, 135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        world.Step(1);
        ExpectRect(AspectKeeper::Instance()->GetGamePixelRect(), c.game);
        ExpectRect(engine::Camera::main()->pixelRect(), c.game);
        EXPECT_EQ(manager->bannerView->rect(), c.banner) << Text(manager->bannerView->rect());
        EXPECT_EQ(backend->BannerRect(manager->bannerView->id()), c.banner);
        EXPECT_LE(c.banner.y + c.banner.height, c.height);
        EXPECT_TRUE(backend->IsBannerOnScreen(manager->bannerView->id()));
    }
    EXPECT_EQ(Count("LoadBanner unit-b"), 1) << "moved, never loaded again";
}

// A banner that fails to load gives its room back to the game; with no keeper in the scene the banner
// keeps to its predefined edge of whatever screen there is.
TEST_F(Ads, AFailedBannerGivesTheRoomBackAndAPredefinedPlaceFollowsTheScreen) {
    engine::Screen::SetSize(540, 960);
    Load("");
    backend->failLoads = true;
    world.Step(1);
    ExpectRect(AspectKeeper::Instance()->GetGamePixelRect(), {19.125f, 68, 501.75f, 892});
    EXPECT_FLOAT_EQ(AspectKeeper::Instance()->roomBelow(), 68.0f);
    world.Step(2);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[MarquoManager] バナー広告の読み込み失敗: test: no fill"));
    EXPECT_FLOAT_EQ(AspectKeeper::Instance()->roomBelow(), 0.0f);
    ExpectRect(AspectKeeper::Instance()->GetGamePixelRect(), {0, 0, 540, 960});
    world.Step(1);
    ExpectRect(AspectKeeper::Instance()->GetGamePixelRect(), {0, 0, 540, 960});

    // A scene with no keeper: the banner at its predefined place, the bottom edge, full width.
    backend->failLoads = false;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [{"id": "ads", "name": "Ads", "components": [
        {"type": "MarquoManager", "productionBannerAdId": "unit-b"}]}]})",
                                    "no keeper"))
        << world.LogText();
    manager = engine::GameObject::Find("Ads")->GetComponent<MarquoManager>();
    world.Step(2);
    ASSERT_TRUE(manager->bannerView);
    const engine::ads::BannerView* banner = manager->bannerView.get();
    EXPECT_EQ(banner->rect(), (PixelRect{0, 892, 540, 68}));
    engine::Screen::SetSize(1280, 2048);
    world.Step(1);
    EXPECT_EQ(banner->rect(), (PixelRect{0, 1898, 1280, 150}));
}

// The ads' label follows the chosen language like every localized label: "Ad" in English, "広告" in
// Japanese, the service's own word for a language the list has no entry for.
TEST_F(Ads, TheAdLabelFollowsTheChosenLanguage) {
    testsupport::CarryKeyManager(world);
    game::AESHelper::SetEncryptedInt("langID", 1);
    Load(R"(, "adLabelList": ["広告", "Ad"])");
    world.Step(1);
    EXPECT_EQ(engine::ads::Marquo::AdLabel(), "Ad");
    struct Switch {
        int langId;
        const char* label;
    };
    for (const Switch& to : {Switch{0, "広告"}, Switch{1, "Ad"}, Switch{5, engine::ads::kDefaultAdLabel},
                             Switch{-1, engine::ads::kDefaultAdLabel}, Switch{1, "Ad"}}) {
        SCOPED_TRACE(to.langId);
        game::AESHelper::SetEncryptedInt("langID", to.langId);
        world.Step(1);
        EXPECT_EQ(engine::ads::Marquo::AdLabel(), to.label);
    }
    // The label is the service's setting: it holds across a backend swap, and what is drawn reads it.
    auto& simulated = world.runtime().GetSystem<engine::ads::AdService>().UseBackend<engine::ads::SimulatedAdBackend>();
    EXPECT_EQ(simulated.label(), "Ad");
}

// Each shipped scene with ads keeps its banner whole inside the window and under the game, at the
// default window, in full screen and on a tall screen; the cutscenes show none and keep no room.
TEST(ShippedBanners, EverySceneWithAdsKeepsItsBannerUnderTheGameAndTheCutscenesShowNone) {
    struct Scene {
        const char* path;
        bool ads;
    };
    const Scene scenes[] = {{"Assets/Scenes/Build/First/Title", true},
                            {"Assets/Scenes/Build/Game", true},
                            {"Assets/Scenes/Build/GameLegs", true},
                            {"Assets/Scenes/Build/OP", false},
                            {"Assets/Scenes/Build/ED", false}};
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.path);
        ScreenSizeScope screen(540, 960);
        World world;
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        auto& simulated = dynamic_cast<engine::ads::SimulatedAdBackend&>(
            world.runtime().GetSystem<engine::ads::AdService>().backend());
        // The play's banner comes first, so a cutscene after it has one to lose.
        for (int frame = 0; frame < 600 && simulated.VisibleBanners().empty(); ++frame) world.Step(1);
        ASSERT_EQ(simulated.VisibleBanners().size(), 1u);
        ASSERT_TRUE(world.LoadScene(scene.path)) << world.LogText();
        world.Step(1);
        if (!scene.ads) {
            EXPECT_TRUE(simulated.VisibleBanners().empty());
            ExpectRect(AspectKeeper::Instance()->GetGamePixelRect(), {0, 0, 540, 960});
            continue;
        }
        for (int frame = 0; frame < 600 && simulated.VisibleBanners().empty(); ++frame) world.Step(1);
        for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1280, 2048}, std::pair{1080, 2400}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            engine::Screen::SetSize(width, height);
            world.Step(1);
            const std::vector<PixelRect> banners = simulated.VisibleBanners();
            ASSERT_EQ(banners.size(), 1u);
            const PixelRect& banner = banners.front();
            const Rect game = AspectKeeper::Instance()->GetGamePixelRect();
            EXPECT_GE(banner.x, 0);
            EXPECT_LE(banner.x + banner.width, width);
            EXPECT_LE(banner.y + banner.height, height) << Text(banner);
            EXPECT_EQ(banner.y, static_cast<int>(static_cast<float>(height) - game.y)) << Text(banner);
            EXPECT_EQ(banner.x, static_cast<int>(std::lround(game.x)));
            EXPECT_EQ(banner.x + banner.width, static_cast<int>(std::lround(game.x + game.width)));
        }
    }
}

// The ad card at a play's end is laid out in the game viewport on wide, tall and exact windows.
TEST(ShippedBanners, TheAdCardAtAPlaysEndKeepsInsideTheGameViewport) {
    for (const auto& [width, height] : {std::pair{1000, 500}, std::pair{1080, 2400}, std::pair{540, 960}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ScreenSizeScope screen(width, height);
        World world;
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        MarquoManager* manager = MarquoManager::Instance().Get();
        ASSERT_TRUE(manager);
        for (int frame = 0; frame < 600 && !manager->IsAdReady(); ++frame) world.Step(1);
        ASSERT_TRUE(manager->IsAdReady());
        manager->ShowInterstitialAd(nullptr);
        world.Step(1);
        auto& simulated = dynamic_cast<engine::ads::SimulatedAdBackend&>(
            world.runtime().GetSystem<engine::ads::AdService>().backend());
        ASSERT_NE(simulated.showing(), 0u);
        const Rect game = AspectKeeper::Instance()->GetGamePixelRect();
        const int left = static_cast<int>(std::lround(game.x));
        const int right = static_cast<int>(std::lround(game.x + game.width));
        const int top = height - static_cast<int>(std::lround(game.y + game.height));
        const int bottom = height - static_cast<int>(std::lround(game.y));
        const auto layout = simulated.Layout();
        EXPECT_EQ(layout.area, (PixelRect{left, top, right - left, bottom - top})) << Text(layout.area);
        for (const PixelRect& part : {layout.card, layout.closeButton, layout.titleBox, layout.countdownBox}) {
            EXPECT_GE(part.x, left) << Text(part);
            EXPECT_LE(part.x + part.width, right) << Text(part);
            EXPECT_GE(part.y, top) << Text(part);
            EXPECT_LE(part.y + part.height, bottom) << Text(part);
        }
    }
}
