#include "engine/ads/AdService.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/TestAdBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/testing/World.h"

#include "ads/MarquoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/render/RenderTestSupport.h"

using engine::LogLevel;
using engine::ads::TestAdBackend;
using engine::testing::ScreenSizeScope;
using engine::testing::World;
using game::MarquoManager;

namespace {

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
