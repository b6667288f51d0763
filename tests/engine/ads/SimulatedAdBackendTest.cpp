#include "engine/ads/AdService.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/Marquo.h"
#include "engine/ads/SimulatedAdBackend.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/ads/AdTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::ads {
namespace {

using testsupport::AdListener;
using Heard = std::vector<std::string>;

SimulatedAdBackend& Simulated(testing::World& world) {
    auto* backend = dynamic_cast<SimulatedAdBackend*>(&world.runtime().GetSystem<AdService>().backend());
    EXPECT_NE(backend, nullptr) << "test worlds start on the simulated service";
    return *backend;
}

/// Loads an interstitial on the simulated service (half a second at 60 frames a second) and shows it.
AdListener& ShowOne(testing::World& world) {
    AdListener& listener = world.CreateObject("Listener").AddComponent<AdListener>();
    listener.LoadInterstitial("unit");
    world.Step(30);
    EXPECT_TRUE(listener.ad) << "loaded after 30 frames of 1/60 s";
    if (listener.ad) listener.ad->Show();
    world.Step(1);
    return listener;
}

TEST(SimulatedAds, InitialisationAndLoadsAnswerAfterTheirDelays) {
    testing::World world;
    AdListener& listener = world.CreateObject("Listener").AddComponent<AdListener>();
    Marquo::Initialize({listener, [&](const InitializationStatus& s) { listener.heard.push_back(s.text); }});
    // 0.1 s at 1/60 s a frame: the sixth frame.
    world.Step(5);
    EXPECT_TRUE(listener.heard.empty());
    world.Step(1);
    EXPECT_EQ(listener.heard, Heard{SimulatedAdBackend::kStatusText});

    listener.LoadInterstitial("unit");
    world.Step(29);
    EXPECT_EQ(listener.heard.size(), 1u);
    world.Step(1);
    EXPECT_EQ(listener.heard.back(), "loaded");
}

TEST(SimulatedAds, TheOverlayCountsDownAndClosesItselfFiveSecondsAfterItShowed) {
    testing::World world;
    AdListener& listener = ShowOne(world);
    SimulatedAdBackend& backend = Simulated(world);
    ASSERT_EQ(listener.heard, (Heard{"loaded", "opened"}));
    // Frames after the show -> whole seconds left on the countdown (5 s at 1/60 s a frame).
    struct Mark {
        int frame;
        int secondsLeft;
    };
    const Mark marks[] = {{1, 5}, {59, 5}, {60, 4}, {61, 4}, {120, 3}, {240, 1}, {299, 1}};
    int at = 1;
    for (const Mark& mark : marks) {
        world.Step(mark.frame - at);
        at = mark.frame;
        SCOPED_TRACE(mark.frame);
        EXPECT_EQ(backend.SecondsLeft(), mark.secondsLeft);
        EXPECT_EQ(listener.heard.back(), "opened");
    }
    world.Step(1);
    EXPECT_EQ(listener.heard, (Heard{"loaded", "opened", "closed"}));
    EXPECT_EQ(backend.showing(), 0u);
}

TEST(SimulatedAds, APausedGameStillGetsItsAdClosed) {
    testing::World world;
    AdListener& listener = ShowOne(world);
    world.runtime().SetTimeScale(0.0f);
    world.Step(299);
    EXPECT_EQ(listener.heard.back(), "closed");
}

TEST(SimulatedAds, PressingTheCloseButtonClosesTheAdAndPressingElsewhereDoesNot) {
    testing::ScreenSizeScope screen(540, 960);
    // Card: 432 x 384 at (54, 288); button: side 54, inset 13 from the card's top-right corner.
    const PixelRect button{419, 301, 54, 54};
    // Screen points have their origin at the bottom-left: y = 960 - the row.
    const Vec2 onButton{446.0f, 960.0f - 328.0f};
    const Vec2 justLeftOfIt{418.0f, 960.0f - 328.0f};
    const Vec2 cardCentre{270.0f, 480.0f};
    struct Case {
        const char* name;
        bool touch;
        Vec2 at;
        bool closes;
    };
    const Case cases[] = {
        {"mouse on the button", false, onButton, true},
        {"finger on the button", true, onButton, true},
        {"mouse beside the button", false, justLeftOfIt, false},
        {"finger on the card", true, cardCentre, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::World world;
        AdListener& listener = ShowOne(world);
        EXPECT_EQ(Simulated(world).CloseButtonRect(), button);
        if (c.touch) {
            Input::Current().BeginTouch(1, c.at);
        } else {
            Input::Current().PressMouse(0, c.at);
        }
        world.Step(1);
        EXPECT_EQ(listener.heard.back(), c.closes ? "closed" : "opened");
        EXPECT_EQ(Simulated(world).showing() == 0, c.closes);
    }
}

TEST(SimulatedAds, ASceneChangeUnderTheOverlayLeavesItUpAndItsCloseReachesNobody) {
    // The handle either stays with code that outlives the scene, or goes with the listener that held it.
    for (const bool handleOutlivesTheScene : {true, false}) {
        SCOPED_TRACE(handleOutlivesTheScene ? "handle kept" : "handle dropped with the scene");
        testing::World world;
        AdListener& listener = ShowOne(world);
        int heardByTheOldScene = 0;
        listener.ad->closed.Subscribe(listener, [&] { ++heardByTheOldScene; });
        std::shared_ptr<InterstitialAd> kept = handleOutlivesTheScene ? listener.ad : nullptr;
        const AdId shown = listener.ad->id();
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [{"name": "Next"}]})", "next"));
        world.Step(1);
        EXPECT_EQ(Simulated(world).showing(), shown) << "the overlay is no scene object";
        EXPECT_TRUE(world.runtime().GetSystem<AdService>().IsInterstitialShowing());
        world.Advance(SimulatedAdBackend::kAutoCloseSeconds);
        EXPECT_EQ(Simulated(world).showing(), 0u);
        EXPECT_EQ(heardByTheOldScene, 0);
        EXPECT_FALSE(world.runtime().GetSystem<AdService>().IsInterstitialShowing());
        EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
    }
}

TEST(SimulatedAds, TheOverlayAndTheBannerAreDrawnAboveTheScene) {
    testing::OffscreenWorld target(540, 960);
    testing::World& world = target.world();
    Camera& camera = world.CreateObject("Camera").AddComponent<Camera>();
    camera.backgroundColor = Color::Red();
    auto banner = BannerView::Create("unit", AdSize::AnchoredAdaptive(540), 0, 892);
    banner->LoadAd(AdRequest{});
    world.Step(30);
    ASSERT_EQ(Simulated(world).VisibleBanners(), std::vector<PixelRect>{(PixelRect{0, 892, 540, 68})});

    auto picture = target.Picture();
    const auto expectAt = [&](int x, int y, Color expected) {
        const Color seen = picture->PixelAt(x, y);
        EXPECT_TRUE(testing::Near(seen, expected)) << x << "," << y << " " << testing::Describe(seen);
    };
    expectAt(10, 10, Color::Red());
    expectAt(5, 950, SimulatedAdBackend::kBannerColor);
    expectAt(5, 892, SimulatedAdBackend::kBannerEdgeColor);
    expectAt(5, 891, Color::Red());

    AdListener& listener = ShowOne(world);
    ASSERT_EQ(listener.heard.back(), "opened");
    picture = target.Picture();
    // Black at 0.8 over red leaves 0.2 of the red; over the banner 0.2 of its grey.
    expectAt(10, 10, Color(0.2f, 0.0f, 0.0f));
    expectAt(5, 950, Color(0.92f * 0.2f, 0.92f * 0.2f, 0.92f * 0.2f));
    // Inside the card (54..486 x 288..672), away from its texts, and the corner of the close button.
    expectAt(60, 660, SimulatedAdBackend::kCardColor);
    expectAt(421, 303, SimulatedAdBackend::kCloseColor);
    // The centre of the button is on its white cross.
    expectAt(446, 328, Color::White());
}

TEST(SimulatedAds, AMovedBannerIsDrawnAtItsNewPlace) {
    testing::World world;
    auto banner = BannerView::Create("unit", AdSize(540, 68), 0, 960);
    banner->LoadAd(AdRequest{});
    banner->Place(AdSize(502, 68), 19, 892);
    world.Advance(SimulatedAdBackend::kLoadSeconds);
    EXPECT_EQ(Simulated(world).VisibleBanners(), std::vector<PixelRect>{(PixelRect{19, 892, 502, 68})});
    banner->Place(AdSize(262, 35), 369, 465);
    EXPECT_EQ(Simulated(world).VisibleBanners(), std::vector<PixelRect>{(PixelRect{369, 465, 262, 35})});
}

bool Within(const PixelRect& inner, const PixelRect& outer) {
    return inner.width > 0 && inner.height > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width && inner.y + inner.height <= outer.y + outer.height;
}

bool Apart(const PixelRect& a, const PixelRect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

std::string Text(const PixelRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The card and its parts keep inside the game area (the main camera's viewport, to whole pixels) on
// every window shape, and apart from each other; with no camera the whole screen is the area.
TEST(SimulatedAds, TheCardAndItsPartsKeepInsideTheGameAreaOnAnyWindowShape) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool camera;
        Rect viewport;   // bottom-left origin, as a camera holds it
        PixelRect area;  // top-left origin, whole pixels
        PixelRect card;  // four fifths by two fifths of the area, centred in it
    };
    const Case cases[] = {
        // 9:16 in 1000 x 500: x 359.375 .. 640.625 draws the pixels 359 .. 640.
        {"wide", 1000, 500, true, {359.375f, 0, 281.25f, 500}, {359, 0, 282, 500}, {387, 150, 225, 200}},
        // 9:16 in 1080 x 2400: 240 above and below.
        {"tall", 1080, 2400, true, {0, 240, 1080, 1920}, {0, 240, 1080, 1920}, {108, 816, 864, 768}},
        {"exact", 540, 960, true, {0, 0, 540, 960}, {0, 0, 540, 960}, {54, 288, 432, 384}},
        // Raised over a strip of 68 at the bottom: the top edge is 960 - 68 - 892 = 0 from the top.
        {"on a strip", 540, 960, true, {19.125f, 68, 501.75f, 892}, {19, 0, 502, 892}, {69, 268, 401, 356}},
        {"no camera", 1000, 500, false, {}, {0, 0, 1000, 500}, {100, 150, 800, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScreenSizeScope screen(c.width, c.height);
        testing::World world;
        if (c.camera) world.CreateObject("Camera").AddComponent<Camera>().SetPixelRect(c.viewport);
        const SimulatedAdBackend& backend = Simulated(world);
        EXPECT_EQ(backend.GameArea(), c.area) << Text(backend.GameArea());
        const detail::InterstitialLayout layout = backend.Layout();
        EXPECT_EQ(layout.screen, (PixelRect{0, 0, c.width, c.height})) << "the dimming covers the window";
        EXPECT_EQ(layout.card, c.card) << Text(layout.card);
        EXPECT_EQ(backend.CloseButtonRect(), layout.closeButton);
        for (const PixelRect& part : {layout.closeButton, layout.titleBox, layout.countdownBox}) {
            EXPECT_TRUE(Within(part, layout.card)) << Text(part) << " on " << Text(layout.card);
        }
        EXPECT_TRUE(Within(layout.card, c.area));
        EXPECT_TRUE(Apart(layout.titleBox, layout.countdownBox));
        EXPECT_TRUE(Apart(layout.titleBox, layout.closeButton));
        EXPECT_TRUE(Apart(layout.countdownBox, layout.closeButton));
        EXPECT_GE(layout.closeButton.width, std::min(32, std::min(layout.card.width, layout.card.height) / 3));
        // Figures of these sizes fit their bands (a line is about 1.5 of its pixel size).
        EXPECT_LE(layout.titleSize * 3 / 2, layout.titleBox.height);
        EXPECT_LE(layout.countdownSize * 3 / 2, layout.countdownBox.height);
        EXPECT_GT(layout.countdownSize, 0);
        EXPECT_LT(layout.countdownSize, layout.titleSize);
    }
}

// Only the card's own pixels change in the game area, and the bars stay black under the dimming; the
// label, whatever its length, stays inside the band it is given.
TEST(SimulatedAds, AWideWindowsCardIsDrawnInTheGameColumnWithItsLabelInsideIt) {
    testing::OffscreenWorld target(1000, 500);
    testing::World& world = target.world();
    Camera& camera = world.CreateObject("Camera").AddComponent<Camera>();
    camera.backgroundColor = Color::Red();
    camera.SetPixelRect({359.375f, 0, 281.25f, 500});
    for (const char* label : {kDefaultAdLabel, "Ad", "Advertisement from our sponsors"}) {
        SCOPED_TRACE(label);
        Marquo::SetAdLabel(label);
        EXPECT_EQ(Simulated(world).label(), label);
        AdListener& listener = ShowOne(world);
        ASSERT_EQ(listener.heard.back(), "opened");
        const detail::InterstitialLayout layout = Simulated(world).Layout();
        auto picture = target.Picture();
        ASSERT_TRUE(picture);
        // Dimmed black in the bars, both beside the card's row and far from it.
        for (const int x : {10, 200, 358, 641, 990}) {
            const Color seen = picture->PixelAt(x, 250);
            EXPECT_TRUE(testing::Near(seen, Color::Black())) << x << " " << testing::Describe(seen);
        }
        // The label's dark pixels: some, and none outside its band.
        int dark = 0;
        int outside = 0;
        for (int y = layout.card.y; y < layout.card.y + layout.card.height; ++y) {
            for (int x = layout.card.x; x < layout.card.x + layout.card.width; ++x) {
                const Color seen = picture->PixelAt(x, y);
                if (!testing::Near(seen, SimulatedAdBackend::kTextColor, 0.1f)) continue;
                const bool inBand = x >= layout.titleBox.x && x < layout.titleBox.x + layout.titleBox.width &&
                                    y >= layout.titleBox.y && y < layout.titleBox.y + layout.titleBox.height;
                ++(inBand ? dark : outside);
            }
        }
        EXPECT_GT(dark, 20);
        EXPECT_EQ(outside, 0);
        world.Advance(SimulatedAdBackend::kAutoCloseSeconds);
        ASSERT_EQ(Simulated(world).showing(), 0u);
        engine::Destroy(listener.gameObject());
        world.Step(1);
    }
}

}  // namespace
}  // namespace engine::ads
