/*
 * Checks that a showing interstitial keeps mouse, touch and key input away from the game, and that
 * the game gets it back once the ad has gone. The fixture puts a screen-filling button and an
 * input-counting probe under an ad of the simulated service; tests inject input, step the world,
 * and compare the button's clicks and the probe's counts. The later tests leave out the scene and
 * use the scriptable backend to follow the capture flag alone through different endings of an ad.
 * Injected input is judged after a step, since UI and components read it during a frame.
 */
#include "engine/ads/AdService.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/SimulatedAdBackend.h"
#include "engine/ads/TestAdBackend.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/ads/AdTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::ads {
namespace {

using testsupport::AdListener;
using testsupport::TestAdWorld;

// On a 540 x 960 screen: the close button is the square 419..473 x 301..355 counted from the top.
// Screen points have their origin at the bottom-left, so its centre is (446, 960 - 328).
constexpr Vec2 kOnCloseButton{446.0f, 632.0f};
// The middle of the card, away from the close button: a press here lands on the ad without closing
// it.
constexpr Vec2 kCardCentre{270.0f, 480.0f};
// Twenty pixels above the bottom edge, outside the card but still under the dimmed overlay.
constexpr Vec2 kBottomOfScreen{270.0f, 20.0f};

// A canvas whose one button fills the screen, so every press of the player lands on it.
constexpr const char* kButtonScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Under", "components": [{"type": "RectTransform", "sizeDelta": [1080, 1920]},
        {"type": "Image"}, {"type": "Button"}]}]}]})";

// Counts what the game's own code sees of the player, frame by frame.
class GameProbe : public Component {
public:
    void Update() override {
        downs += Input::GetMouseButtonDown(0) ? 1 : 0;
        ups += Input::GetMouseButtonUp(0) ? 1 : 0;
        // Grows once per frame for as long as the button is down, unlike `downs` and `ups`, which
        // count the frames of the change.
        heldFrames += Input::GetMouseButton(0) ? 1 : 0;
        touchFrames += Input::touchCount() > 0 ? 1 : 0;
        keyFrames += Input::anyKey() ? 1 : 0;
    }
    // Mixes presses with frames, so the sum is useful for one question: whether the game saw
    // anything at all.
    int Total() const { return downs + ups + heldFrames + touchFrames + keyFrames; }
    int downs = 0;
    int ups = 0;
    int heldFrames = 0;
    int touchFrames = 0;
    int keyFrames = 0;
};

class InterstitialInput : public ::testing::Test {
protected:
    // The size is set before `world_` is built, because members are initialised in the order of
    // declaration. The point constants above hold for 540 x 960 and no other size.
    InterstitialInput() : screen_(540, 960) {}

    // Loads the button scene, counting the button's clicks, with a probe of the game's input in it.
    void LoadButtonScene(const std::string& name = "buttons") {
        ASSERT_TRUE(world_.LoadSceneText(kButtonScene, name)) << world_.LogText();
        world_.Step(1);
        // Each call hooks the button of the newly loaded scene, while `clicks_` lives in the
        // fixture and carries over until a test resets it.
        GameObject::Find("Under")->GetComponent<Button>()->onClick.AddListener([this] { ++clicks_; });
        // A new probe starts from zero, so its counts cover the time since the latest load.
        probe_ = world_.CreateObject("Probe").AddComponent<GameProbe>();
    }
    // Loads an interstitial on the simulated service (half a second at 60 frames a second) and shows it.
    void ShowAd() {
        listener_ = world_.CreateObject("Listener").AddComponent<AdListener>();
        listener_->LoadInterstitial("unit");
        // 30 frames at 1/60 s make the half second that the load takes; with 29 the handle would
        // still be null.
        world_.Step(30);
        ASSERT_TRUE(listener_->ad);
        listener_->ad->Show();
        // "opened" is delivered in the step after Show, not from within it.
        world_.Step(1);
        ASSERT_EQ(listener_->heard.back(), "opened");
    }
    bool AdShowing() {
        // The cast is to a reference, so it throws std::bad_cast if the world runs on another
        // backend. showing() is 0 when no ad is up.
        return dynamic_cast<SimulatedAdBackend&>(world_.runtime().GetSystem<AdService>().backend()).showing() != 0;
    }
    Input& input() { return Input::Current(); }
    // Presses and releases without a step in between, so both fall into the same frame. The caller
    // has to step the world for the tap to be noticed.
    void Tap(Vec2 at, bool finger) {
        if (finger) {
            input().BeginTouch(9, at);
            input().EndTouch(9);
        } else {
            input().PressMouse(0, at);
            input().ReleaseMouse(0);
        }
    }

    testing::ScreenSizeScope screen_;
    testing::World world_;
    Ref<GameProbe> probe_;
    Ref<AdListener> listener_;
    int clicks_ = 0;
};

// Each round loads the scene afresh, closes the ad with one press, and then presses the same point
// again. The first press must leave no trace in the game, the second must count as one normal
// click. The release is tried both in the frame of the press and one frame after it, when the
// capture has already ended.
TEST_F(InterstitialInput, ThePressThatClosesTheAdReachesNeitherTheUiUnderItNorTheGame) {
    struct Case {
        const char* name;
        bool finger;
        bool releaseInTheSameFrame;
    };
    const Case cases[] = {
        {"mouse clicked within one frame", false, true},
        {"mouse pressed, released a frame later", false, false},
        {"finger tapped within one frame", true, true},
        {"finger landed, lifted a frame later", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scene loading renews the probe but not this counter, which the previous round left at 1.
        clicks_ = 0;
        LoadButtonScene();
        ShowAd();
        if (c.finger) {
            input().BeginTouch(1, kOnCloseButton);
            if (c.releaseInTheSameFrame) input().EndTouch(1);
        } else {
            input().PressMouse(0, kOnCloseButton);
            if (c.releaseInTheSameFrame) input().ReleaseMouse(0);
        }
        world_.Step(1);
        // The ad closes on the press and not on the release: in the two cases with a late release,
        // the button or finger is still down here.
        EXPECT_EQ(listener_->heard.back(), "closed");
        EXPECT_FALSE(AdShowing());
        EXPECT_FALSE(Input::isCaptured()) << "given back in the frame the ad closed";
        // This release comes when the input is the game's again. It still belongs to the press
        // that closed the ad, so it must not show up in `ups` or finish a click.
        if (!c.releaseInTheSameFrame) {
            if (c.finger) {
                input().EndTouch(1);
            } else {
                input().ReleaseMouse(0);
            }
        }
        // Several frames, so that a release or click passed on late would still be caught by the
        // checks below.
        world_.Step(3);
        EXPECT_EQ(clicks_, 0);
        EXPECT_EQ(probe_->Total(), 0) << "downs " << probe_->downs << ", ups " << probe_->ups << ", held "
                                      << probe_->heldFrames << ", touches " << probe_->touchFrames;

        // The ad is gone: the next press is the game's, on the button that was under the close button.
        if (c.finger) {
            input().BeginTouch(2, kOnCloseButton);
        } else {
            input().PressMouse(0, kOnCloseButton);
        }
        world_.Step(1);
        // Holds for the finger cases too: a lone finger is also read as mouse button 0.
        EXPECT_EQ(probe_->downs, 1);
        if (c.finger) {
            input().EndTouch(2);
        } else {
            input().ReleaseMouse(0);
        }
        // The release gets a frame of its own, so the press is seen in one frame and the release
        // and click in the next.
        world_.Step(1);
        EXPECT_EQ(probe_->ups, 1);
        EXPECT_EQ(clicks_, 1);
    }
}

TEST_F(InterstitialInput, PressesAndKeysAnywhereElseDoNothingToTheGameWhileTheAdIsUp) {
    LoadButtonScene();
    ShowAd();
    UiSystem& ui = world_.runtime().GetSystem<UiSystem>();
    // Each entry gets its own frame, so the order matters: mouse button 1 and finger 4 go down in
    // one entry and up in a later one, and stay held across the check between them. RightArrow is
    // pressed but not released in this list.
    const std::vector<std::function<void()>> presses = {
        [&] { Tap(kCardCentre, false); },
        [&] { Tap(kBottomOfScreen, true); },
        [&] { input().PressMouse(1, kBottomOfScreen); },
        [&] { input().ReleaseMouse(1); },
        [&] {
            input().PressKey(KeyCode::Space);
            input().PressKey(KeyCode::Escape);
            input().PressKey(KeyCode::RightArrow);
        },
        [&] { input().MoveMouse(kCardCentre); },
        [&] {
            input().ReleaseKey(KeyCode::Space);
            input().ReleaseKey(KeyCode::Escape);
        },
        [&] { input().BeginTouch(4, kCardCentre); },
        [&] { input().MoveTouch(4, kBottomOfScreen); },
        [&] { input().EndTouch(4); },
    };
    for (const auto& press : presses) {
        press();
        world_.Step(1);
        EXPECT_FALSE(ui.isPointerOverUi()) << "the screen-filling button is under every point";
        EXPECT_EQ(ui.hovered(), nullptr);
        // From the key entry onwards RightArrow is physically down, so a non-zero axis would mean
        // that the held key leaks through.
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    }
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(probe_->Total(), 0);
    EXPECT_EQ(listener_->heard.back(), "opened");
    EXPECT_TRUE(AdShowing());

    // It closes by itself; RightArrow, held all along, stays the ad's until it is let go.
    world_.Advance(SimulatedAdBackend::kAutoCloseSeconds);
    EXPECT_EQ(listener_->heard.back(), "closed");
    world_.Step(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // Even with the ad gone, a key first pressed during it does not count for anyKey while it
    // stays down.
    EXPECT_EQ(probe_->keyFrames, 0);
    // Ends the hold that began under the ad. D is a fresh press made after the close, so the axis
    // follows it to 1.
    input().ReleaseKey(KeyCode::RightArrow);
    input().PressKey(KeyCode::D);
    world_.Step(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Tap(kCardCentre, false);
    world_.Step(1);
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(probe_->downs, 1);
    EXPECT_TRUE(ui.isPointerOverUi());
}

// Follows a press that starts in the game and is overtaken by an ad. The button is pressed at
// first, the release happens during the ad, and a second press closes the ad. Neither release may
// complete the click begun before the show.
TEST_F(InterstitialInput, APressHeldWhenTheAdShowsNeverCompletesAClick) {
    LoadButtonScene();
    listener_ = world_.CreateObject("Listener").AddComponent<AdListener>();
    listener_->LoadInterstitial("unit");
    world_.Step(30);
    ASSERT_TRUE(listener_->ad);
    input().PressMouse(0, kCardCentre);
    world_.Step(1);
    // Makes sure that the press has really taken hold of the button; otherwise the absence of a
    // click later on would prove nothing.
    ASSERT_EQ(world_.runtime().GetSystem<UiSystem>().pressed(), GameObject::Find("Under")->GetComponent<Button>());

    listener_->ad->Show();
    world_.Step(1);
    // Let go while the ad holds the input, so the game never sees this release: `ups` stays at 0
    // though `downs` is 1.
    input().ReleaseMouse(0);
    world_.Step(1);
    EXPECT_EQ(probe_->ups, 0) << "the release belongs to the ad's time";
    input().PressMouse(0, kOnCloseButton);
    world_.Step(1);
    ASSERT_EQ(listener_->heard.back(), "closed");
    // The second release belongs to the press on the close button and lands after the ad has gone.
    // The button under it must not take it for the end of the earlier press.
    input().ReleaseMouse(0);
    world_.Step(2);
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(probe_->downs, 1) << "only the press from before the ad";
    EXPECT_EQ(probe_->ups, 0);
    // The press from before the ad is over: the button under the pointer highlights again.
    EXPECT_EQ(world_.runtime().GetSystem<UiSystem>().pressed(), nullptr);
    EXPECT_EQ(GameObject::Find("Under")->GetComponent<Button>()->state(), Selectable::State::Highlighted);
}

TEST_F(InterstitialInput, ASceneChangeUnderTheOverlayKeepsTheInputWithTheAd) {
    LoadButtonScene("first");
    ShowAd();
    // The listener and its handle go with the first scene; the ad stays on screen.
    LoadButtonScene("second");
    EXPECT_TRUE(AdShowing());
    EXPECT_TRUE(Input::isCaptured());
    Tap(kCardCentre, true);
    world_.Step(1);
    EXPECT_EQ(clicks_, 0);

    input().PressMouse(0, kOnCloseButton);
    world_.Step(1);
    EXPECT_FALSE(AdShowing());
    EXPECT_FALSE(Input::isCaptured());
    input().ReleaseMouse(0);
    world_.Step(1);
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(probe_->Total(), 0);

    // The same point as the closing press, now without an ad over it, so the tap lands on the
    // second scene's button.
    Tap(kOnCloseButton, false);
    world_.Step(1);
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(world_.HasLog(LogLevel::Error, "")) << world_.LogText();
}

// Runs four endings of an ad through the same steps. An ending that the backend reports, such as
// the player's close, frees the input at the next step; one that the game causes itself, by
// Destroy or by replacing the backend, frees it at once. The value returned by `end` tells the two
// apart.
TEST(InterstitialInputHold, TheServiceHoldsTheInputFromTheShowUntilTheAdIsGone) {
    struct Case {
        const char* name;
        // Ends the showing ad; true when the service hears of it only at the next delivery.
        std::function<bool(TestAdWorld&, AdListener&)> end;
    };
    const Case cases[] = {
        {"the player closes it", [](TestAdWorld& ads, AdListener&) { return ads.backend().CloseShown(); }},
        {"its handle is dropped, then it closes",
         [](TestAdWorld& ads, AdListener& listener) {
             listener.ad.reset();
             ads.world().Step(2);
             EXPECT_TRUE(Input::isCaptured()) << "a dropped ad stays on screen until it closes";
             return ads.backend().CloseShown();
         }},
        {"the game destroys it",
         [](TestAdWorld&, AdListener& listener) {
             listener.ad->Destroy();
             return false;
         }},
        {"the backend is replaced",
         [](TestAdWorld& ads, AdListener&) {
             // ads.backend() goes on pointing at the former backend after this, so the steps that
             // follow use the world alone.
             ads.service().UseBackend<TestAdBackend>();
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAdWorld ads;
        AdListener& listener = ads.MakeListener();
        listener.LoadInterstitial("unit");
        ads.world().Step(1);
        ASSERT_TRUE(listener.ad);
        EXPECT_FALSE(Input::isCaptured()) << "a loaded ad takes nothing";
        listener.ad->Show();
        // Checked without a step after Show: the capture does not wait for the "opened" event.
        EXPECT_TRUE(Input::isCaptured()) << "the ad covers the screen from the show on";
        ads.world().Step(3);
        EXPECT_TRUE(Input::isCaptured());
        const bool heardLater = c.end(ads, listener);
        // With the player's close, `heardLater` is true and the input must still be held here;
        // after Destroy it is false and the input must already be free.
        EXPECT_EQ(Input::isCaptured(), heardLater);
        ads.world().Step(1);
        EXPECT_FALSE(Input::isCaptured());
    }
}

TEST(InterstitialInputHold, AShowTheBackendFailsGivesTheInputBackWithTheFailure) {
    TestAdWorld ads;
    ads.backend().failShows = true;
    AdListener& listener = ads.MakeListener();
    listener.LoadInterstitial("unit");
    ads.world().Step(1);
    listener.ad->Show();
    // The input is taken before the outcome is known. The failure arrives with the next step, and
    // the capture ends with it.
    EXPECT_TRUE(Input::isCaptured());
    ads.world().Step(1);
    EXPECT_EQ(listener.heard.back(), "failed to show: test: the ad could not be shown");
    EXPECT_FALSE(Input::isCaptured());

    // A show the service refuses (spent) never takes it.
    listener.ad->Show();
    EXPECT_FALSE(Input::isCaptured());
}

}  // namespace
}  // namespace engine::ads
