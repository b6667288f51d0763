/*
 * Checks how a banner gets its size and place, and how its loading, moving, hiding and destruction
 * reach the backend. The geometry tests read the banner's rectangle straight after Create, with no
 * load. The others run on the scriptable backend, where a LoadAd is answered at the next world
 * step, and compare three views: the events a listener heard, the banner's own state, and the
 * backend's record of calls and visible banners.
 */
#include "engine/ads/BannerView.h"
#include "engine/ads/Marquo.h"
#include "engine/ads/TestAdBackend.h"
#include "engine/core/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/ads/AdTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::ads {
namespace {

using testsupport::AdListener;
using testsupport::TestAdWorld;

// The height is the width divided by 8, rounded, then held between 32 and 150. Width 540 gives
// 67.5 and so 68; width 100 gives 12.5 and is raised to 32; width 2000 gives 250 and is lowered to
// 150.
TEST(AdSize, AnAnchoredAdaptiveBannerTakesTheWidthAndAnEighthOfItWithinTheBounds) {
    struct Case {
        int width;
        int height;
    };
    const Case cases[] = {
        {540, 68},    // 67.5 rounds up
        {1080, 135},  // exactly an eighth
        {260, 33},    // 32.5: just above the least height
        {252, 32},    // 31.5 rounds to the least height
        {100, 32},    // 12.5: raised to the least height
        {1188, 149},  // 148.5: just below the greatest height
        {1204, 150},  // 150.5: lowered to the greatest height
        {2000, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(AdSize::AnchoredAdaptive(c.width), AdSize(c.width, c.height));
    }
    // Width zero is exempt from the least height: the result is an empty size and not 0 x 32.
    EXPECT_EQ(AdSize::AnchoredAdaptive(0), AdSize(0, 0));
}

TEST(BannerView, APredefinedPositionPlacesTheBannerAgainstItsEdgesOfTheScreen) {
    testing::ScreenSizeScope screen(540, 960);
    TestAdWorld ads;
    struct Case {
        AdPosition position;
        PixelRect rect;
    };
    // A 320 x 50 banner on 540 x 960: centred x (540 - 320) / 2 = 110, bottom y 960 - 50 = 910.
    const Case cases[] = {
        {AdPosition::Top, {110, 0, 320, 50}},        {AdPosition::Bottom, {110, 910, 320, 50}},
        {AdPosition::TopLeft, {0, 0, 320, 50}},      {AdPosition::TopRight, {220, 0, 320, 50}},
        {AdPosition::BottomLeft, {0, 910, 320, 50}}, {AdPosition::BottomRight, {220, 910, 320, 50}},
        {AdPosition::Center, {110, 455, 320, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        auto banner = BannerView::Create("unit", AdSize(320, 50), c.position);
        EXPECT_EQ(banner->rect(), c.rect);
        EXPECT_EQ(banner->GetWidthInPixels(), 320);
        EXPECT_EQ(banner->GetHeightInPixels(), 50);
    }
}

TEST(BannerView, AFullWidthBannerAtPixelCoordinatesKeepsItsPlaceWhenTheScreenChanges) {
    // The scope comes before the world, so that the safe area and the banner are measured against
    // 540 x 960.
    testing::ScreenSizeScope screen(540, 960);
    TestAdWorld ads;
    EXPECT_EQ(Marquo::GetSafeAreaWidth(), 540);
    // The game viewport ends 110 px above the bottom: the banner's top meets it at y = 960 - 110.
    auto banner = BannerView::Create("unit", AdSize::AnchoredAdaptive(Marquo::GetSafeAreaWidth()), 0, 850);
    EXPECT_EQ(banner->rect(), (PixelRect{0, 850, 540, 68}));
    // The rectangle is fixed in pixels at Create. Were the size worked out again for the new
    // width, it would be 600 x 75, since 600 / 8 = 75.
    Screen::SetSize(600, 1000);
    EXPECT_EQ(banner->rect(), (PixelRect{0, 850, 540, 68}));
    EXPECT_EQ(banner->GetHeightInPixels(), 68);
    EXPECT_EQ(banner->GetWidthInPixels(), 540);
}

// Placed anew, a loaded banner moves and changes size on screen without a new load or event; the same
// place again asks nothing of the service, and a destroyed banner stays where it went.
TEST(BannerView, PlacingABannerMovesItWithoutReloadingIt) {
    testing::ScreenSizeScope screen(540, 960);
    TestAdWorld ads;
    AdListener& listener = ads.MakeListener();
    // 892 + 68 = 960, so the banner starts flush with the bottom edge.
    auto banner = BannerView::Create("unit", AdSize(540, 68), 0, 892);
    banner->loaded.Subscribe(listener, [&] { listener.heard.push_back("loaded"); });
    banner->LoadAd(AdRequest{});
    ads.world().Step(1);
    ASSERT_EQ(listener.heard, std::vector<std::string>{"loaded"});
    // Counts from the start of the test, so the expected number is a running total: 1 after the
    // first real move, 2 after the second.
    const auto moves = [&] { return std::count(ads.backend().calls.begin(), ads.backend().calls.end(), "MoveBanner"); };

    banner->Place(AdSize(502, 68), 19, 892);
    EXPECT_EQ(banner->rect(), (PixelRect{19, 892, 502, 68}));
    EXPECT_EQ(ads.backend().BannerRect(banner->id()), banner->rect());
    // The same size and position as the call before. The total staying at 1 shows that the repeat
    // never got to the backend.
    banner->Place(AdSize(502, 68), 19, 892);
    EXPECT_EQ(moves(), 1);

    // A predefined place is that of the screen at the time of the call.
    Screen::SetSize(1280, 2048);
    // Centred on the new width, x is (1280 - 320) / 2 = 480, and y is 2048 - 50 = 1998. The old
    // screen would have given 110 and 910.
    banner->Place(AdSize(320, 50), AdPosition::Bottom);
    EXPECT_EQ(banner->rect(), (PixelRect{480, 1998, 320, 50}));
    EXPECT_EQ(ads.backend().BannerRect(banner->id()), banner->rect());
    // Load events are delivered during a step, so a reload caused by a move would show up in
    // `heard` here.
    ads.world().Step(1);
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(std::count(ads.backend().calls.begin(), ads.backend().calls.end(), "LoadBanner unit"), 1);
    EXPECT_TRUE(banner->isLoaded());
    EXPECT_TRUE(ads.backend().IsBannerOnScreen(banner->id()));

    banner->Destroy();
    // Ignored after Destroy: the rectangle keeps the values of the last move and the total of
    // moves stays at 2.
    banner->Place(AdSize(320, 50), 0, 0);
    EXPECT_EQ(banner->rect(), (PixelRect{480, 1998, 320, 50}));
    EXPECT_EQ(moves(), 2);
}

TEST(BannerView, LoadingReportsLoadedOrFailedAndShowsUnlessHidden) {
    TestAdWorld ads;
    AdListener& listener = ads.MakeListener();
    auto banner = BannerView::Create("banner-unit", AdSize(320, 50), AdPosition::Bottom);
    banner->loaded.Subscribe(listener, [&] { listener.heard.push_back("loaded"); });
    banner->loadFailed.Subscribe(listener, [&](const AdError& e) { listener.heard.push_back("failed: " + e.message); });
    banner->LoadAd(AdRequest{});
    // LoadAd itself reports nothing; the answer waits for the step below.
    EXPECT_TRUE(listener.heard.empty());
    ads.world().Step(1);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(banner->isLoaded());
    EXPECT_TRUE(ads.backend().IsBannerOnScreen(banner->id()));

    // Hiding and showing act on the backend at once, with no step in between, and leave the ad
    // loaded.
    banner->Hide();
    EXPECT_FALSE(ads.backend().IsBannerOnScreen(banner->id()));
    banner->Show();
    EXPECT_TRUE(ads.backend().IsBannerOnScreen(banner->id()));

    // Read by the backend for loads that follow. The failed reload also clears isLoaded, although
    // the first load had succeeded.
    ads.backend().failLoads = true;
    banner->LoadAd(AdRequest{});
    ads.world().Step(1);
    EXPECT_EQ(listener.heard.back(), "failed: test: no fill");
    EXPECT_FALSE(banner->isLoaded());

    auto unnamed = BannerView::Create("", AdSize(320, 50), AdPosition::Top);
    unnamed->loadFailed.Subscribe(listener,
                                  [&](const AdError& e) { listener.heard.push_back("failed: " + e.message); });
    unnamed->LoadAd(AdRequest{});
    ads.world().Step(1);
    // failLoads is still on, yet the text is not the backend's "test: no fill": this load is
    // turned down for its own reason.
    EXPECT_EQ(listener.heard.back(), "failed: no ad unit id is set");
}

TEST(BannerView, DestroyingOrDroppingABannerTakesItOffTheScreenAndSilencesIt) {
    TestAdWorld ads;
    AdListener& listener = ads.MakeListener();
    auto kept = BannerView::Create("unit", AdSize(320, 50), AdPosition::Bottom);
    auto dropped = BannerView::Create("unit", AdSize(320, 50), AdPosition::Top);
    kept->LoadAd(AdRequest{});
    dropped->LoadAd(AdRequest{});
    ads.world().Step(1);
    // Copied while the banner still exists, because the backend has to be asked about it after the
    // handle is gone.
    const AdId droppedId = dropped->id();
    ASSERT_TRUE(ads.backend().IsBannerOnScreen(droppedId));
    // Releasing the handle takes the banner off the screen immediately, without waiting for a
    // step.
    dropped.reset();
    EXPECT_FALSE(ads.backend().IsBannerOnScreen(droppedId));

    // Subscribed after the first load was delivered, so anything heard would have to come from the
    // second one.
    kept->loaded.Subscribe(listener, [&] { listener.heard.push_back("loaded"); });
    kept->LoadAd(AdRequest{});
    // The second load is still unanswered here. The step that follows would deliver it, and must
    // deliver nothing to the listener.
    kept->Destroy();
    ads.world().Step(1);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_FALSE(ads.backend().IsBannerOnScreen(kept->id()));
    EXPECT_FALSE(kept->isVisible());
}

}  // namespace
}  // namespace engine::ads
