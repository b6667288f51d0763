/*
 * Exercises the ad service against a test backend that records the calls it gets and can be told
 * to fail, delay or hold back its notices. Requests never answer inside the call: the answer is
 * queued and delivered at the start of a later frame, so the tests step the world between asking
 * and checking. Listeners write what they hear into `heard`, and its order is compared with the
 * expected one. An interstitial is loaded, shown once, reported as opened and then closed, after
 * which it is spent.
 */
#include "engine/ads/AdService.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/Marquo.h"
#include "engine/ads/TestAdBackend.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/ads/AdTestSupport.h"

namespace engine::ads {
namespace {

using testsupport::AdListener;
using testsupport::TestAdWorld;
using Heard = std::vector<std::string>;

TEST(AdService, InitialisationReportsTheBackendsStatusOnALaterFrameToEveryCaller) {
    TestAdWorld ads;
    // The backend reports that it is not ready, yet the service counts as initialised further
    // down: that flag means an answer has arrived, not that ads are available.
    ads.backend().status = {false, "offline for the test"};
    AdListener& first = ads.MakeListener("First");
    AdListener& second = ads.MakeListener("Second");
    Marquo::Initialize({first, [&](const InitializationStatus& s) { first.heard.push_back(s.ToString()); }});
    EXPECT_TRUE(first.heard.empty()) << "an answer inside the call that asked";
    ads.world().Step(1);
    ASSERT_EQ(first.heard, Heard{"offline for the test"});
    EXPECT_TRUE(ads.service().isInitialized());

    // A later caller (a new scene's manager) is answered too, from the queue, and the backend is not
    // asked twice.
    Marquo::Initialize({second, [&](const InitializationStatus& s) {
                            second.heard.push_back(std::string(s.ready ? "ready: " : "not ready: ") + s.text);
                        }});
    EXPECT_TRUE(second.heard.empty());
    ads.world().Step(1);
    EXPECT_EQ(second.heard, Heard{"not ready: offline for the test"});
    // One recorded call for two requests shows that the second caller was answered from the stored
    // status.
    EXPECT_EQ(ads.backend().calls, std::vector<std::string>{"Initialize"});
    EXPECT_EQ(first.heard.size(), 1u);
}

TEST(AdService, LoadsAnswerWithTheAdOrWithTheError) {
    struct Case {
        const char* name;
        bool failLoads;
        std::string unit;
        Heard expected;
        std::vector<std::string> calls;
    };
    // A load that fails also lets go of its ad, hence the DestroyInterstitial in both failing
    // cases. With an empty unit id there is no LoadInterstitial before it, since the service
    // refuses by itself.
    const Case cases[] = {
        {"fills", false, "unit-a", {"loaded"}, {"LoadInterstitial unit-a"}},
        {"no fill", true, "unit-a", {"load failed: test: no fill"}, {"LoadInterstitial unit-a", "DestroyInterstitial"}},
        // The unit id is the game's setting: left empty it fails without asking the network.
        {"no unit id", false, "", {"load failed: no ad unit id is set"}, {"DestroyInterstitial"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAdWorld ads;
        ads.backend().failLoads = c.failLoads;
        AdListener& listener = ads.MakeListener();
        listener.LoadInterstitial(c.unit);
        EXPECT_TRUE(listener.heard.empty());
        ads.world().Step(1);
        // Even the refusal that needs no backend arrives a frame later, so callers can treat every
        // outcome the same way.
        EXPECT_EQ(listener.heard, c.expected);
        EXPECT_EQ(ads.backend().calls, c.calls);
        EXPECT_EQ(listener.ad != nullptr, c.expected == Heard{"loaded"});
        if (listener.ad) {
            EXPECT_TRUE(listener.ad->CanShowAd());
        }
    }
}

TEST(AdService, AShownInterstitialOpensThenClosesEachOnALaterFrame) {
    TestAdWorld ads;
    AdListener& listener = ads.MakeListener();
    listener.LoadInterstitial("unit");
    ads.world().Step(1);
    ASSERT_TRUE(listener.ad);

    listener.ad->Show();
    EXPECT_EQ(listener.heard, Heard{"loaded"}) << "an event inside Show";
    // The ad stops being showable as soon as Show is called, before the opened event arrives, so a
    // second press in the same frame cannot show it twice.
    EXPECT_FALSE(listener.ad->CanShowAd());
    ads.world().Step(1);
    EXPECT_EQ(listener.heard, (Heard{"loaded", "opened"}));
    ads.world().Step(5);
    EXPECT_EQ(listener.heard, (Heard{"loaded", "opened"})) << "the test backend closes only when told";

    ASSERT_TRUE(ads.backend().CloseShown());
    // Still two entries: closing only queues the notice, and the next step delivers it.
    EXPECT_EQ(listener.heard.size(), 2u);
    ads.world().Step(1);
    EXPECT_EQ(listener.heard, (Heard{"loaded", "opened", "closed"}));

    // Spent: a second show is refused with an event, and the backend is not asked again.
    listener.ad->Show();
    ads.world().Step(1);
    EXPECT_EQ(listener.heard.back(), "failed to show: the ad has already been shown");
    EXPECT_EQ(std::count(ads.backend().calls.begin(), ads.backend().calls.end(), "ShowInterstitial"), 1);
}

// A show that the backend itself fails uses up the ad, unlike a refusal by the service, which
// leaves an unshown ad usable. No opened or closed event follows, so a game waiting for closed
// must also listen for the failure.
TEST(AdService, AFailedShowIsTheOnlyEventAndSpendsTheAd) {
    TestAdWorld ads;
    ads.backend().failShows = true;
    AdListener& listener = ads.MakeListener();
    listener.LoadInterstitial("unit");
    ads.world().Step(1);
    listener.ad->Show();
    ads.world().Step(3);
    EXPECT_EQ(listener.heard, (Heard{"loaded", "failed to show: test: the ad could not be shown"}));
    EXPECT_FALSE(listener.ad->CanShowAd());
    EXPECT_FALSE(ads.service().IsInterstitialShowing());
}

// Two refusals in one frame with different reasons. The second ad is blocked by the one on screen;
// the first is on screen itself, but the reason it gets is that it was already shown.
TEST(AdService, ShowsThatCannotHappenAreRefusedWithoutDisturbingTheAdOnScreen) {
    TestAdWorld ads;
    AdListener& first = ads.MakeListener("First");
    AdListener& second = ads.MakeListener("Second");
    first.LoadInterstitial("unit");
    second.LoadInterstitial("unit");
    ads.world().Step(1);
    ASSERT_TRUE(first.ad && second.ad);

    first.ad->Show();
    ads.world().Step(1);
    second.ad->Show();
    first.ad->Show();
    ads.world().Step(1);
    EXPECT_EQ(second.heard.back(), "failed to show: another ad is on screen");
    EXPECT_EQ(first.heard.back(), "failed to show: the ad has already been shown");
    EXPECT_TRUE(second.ad->CanShowAd()) << "a refusal does not spend an ad that never showed";
    EXPECT_TRUE(ads.service().IsInterstitialShowing()) << "a refusal does not end the ad on screen";

    ads.backend().CloseShown();
    ads.world().Step(1);
    EXPECT_EQ(first.heard.back(), "closed");
    // The ad refused earlier can be shown now that the screen is free, with no new load.
    second.ad->Show();
    ads.world().Step(1);
    EXPECT_EQ(second.heard.back(), "opened");
}

TEST(AdService, NoticesWaitTheFramesTheBackendDelaysThemOrUntilReleased) {
    TestAdWorld ads;
    ads.backend().delayFrames = 3;
    AdListener& listener = ads.MakeListener();
    listener.LoadInterstitial("unit");
    // Made in the frame before the first step: due in frame 1 + 3.
    ads.world().Step(3);
    EXPECT_TRUE(listener.heard.empty());
    ads.world().Step(1);
    EXPECT_EQ(listener.heard, Heard{"loaded"});

    // With the delay at 0 the opened notice would arrive on the next step; `hold` keeps it back
    // for ten frames, until Release is called.
    ads.backend().delayFrames = 0;
    ads.backend().hold = true;
    listener.ad->Show();
    ads.world().Step(10);
    EXPECT_EQ(listener.heard, Heard{"loaded"});
    EXPECT_EQ(ads.backend().HeldCount(), 1u);
    ads.backend().Release();
    EXPECT_EQ(listener.heard, Heard{"loaded"}) << "released notices still go through the frame's delivery";
    ads.world().Step(1);
    EXPECT_EQ(listener.heard, (Heard{"loaded", "opened"}));
}

// Records the frame each event of an ad is heard in.
class FrameRecorder : public Component {
public:
    // One entry per event, so the size also shows whether an event was heard more than once.
    std::vector<std::int64_t> frames;
    void Hear() { frames.push_back(Runtime::Current().frameCount()); }
};

TEST(AdService, EventsArriveAtTheStartOfTheFrameBeforeAnyUpdate) {
    TestAdWorld ads;
    AdListener& listener = ads.MakeListener();
    listener.LoadInterstitial("unit");
    ads.world().Step(1);
    FrameRecorder& recorder = ads.world().CreateObject("Recorder").AddComponent<FrameRecorder>();
    // Starts at -1, a value the counter cannot have, so an event that never arrives cannot pass
    // the comparison below.
    std::int64_t updatesBeforeOpen = -1;
    int updates = 0;
    // Raises the shared count once per frame, which makes the order of event and Update visible.
    // If the count is 1 before Show, an event delivered first sees 1, while one delivered after
    // Update would see 2.
    struct Counter : Component {
        int* count = nullptr;
        void Update() override { ++*count; }
    };
    ads.world().CreateObject("Counter").AddComponent<Counter>().count = &updates;
    ads.world().Step(1);
    listener.ad->opened.Subscribe(recorder, [&] {
        recorder.Hear();
        updatesBeforeOpen = updates;
    });
    // Taken after the counter has had a frame to start, and before the frame that delivers the
    // event.
    const int updatesSoFar = updates;
    listener.ad->Show();
    ads.world().Step(1);
    ASSERT_EQ(recorder.frames.size(), 1u);
    EXPECT_EQ(recorder.frames[0], ads.world().runtime().frameCount());
    EXPECT_EQ(updatesBeforeOpen, updatesSoFar) << "the event came after an Update of its frame";
}

TEST(AdService, ACallbackOfADestroyedListenerDoesNothing) {
    TestAdWorld ads;
    // Holding the notices keeps both of the doomed listener's callbacks pending until its object
    // is really gone; without that they would be delivered on the next step, before the
    // destruction takes effect.
    ads.backend().hold = true;
    AdListener& gone = ads.MakeListener("Gone");
    AdListener& stays = ads.MakeListener("Stays");
    int goneCalls = 0;
    // The listener's callbacks are guarded by the listener itself: `AdCallback(owner, call)`.
    InterstitialAd::Load("unit", AdRequest{},
                         {gone, [&](std::shared_ptr<InterstitialAd>, const std::optional<AdError>&) { ++goneCalls; }});
    Marquo::Initialize({gone, [&](const InitializationStatus&) { ++goneCalls; }});
    stays.LoadInterstitial("unit");
    Destroy(gone.gameObject());
    ads.world().Step(1);  // the object goes at the end of this frame
    ads.backend().Release();
    ads.world().Step(1);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(stays.heard, Heard{"loaded"});
    // Nobody took the ad that was meant for the dead listener: the service let it go.
    EXPECT_EQ(std::count(ads.backend().calls.begin(), ads.backend().calls.end(), "DestroyInterstitial"), 1);

    // Events too: a subscriber destroyed while the ad is on screen hears nothing of its close.
    ads.backend().hold = false;
    int closes = 0;
    AdListener& watcher = ads.MakeListener("Watcher");
    // Subscribed by the watcher to an ad that another listener owns, so the ad outlives this
    // subscriber and `stays` must still hear the close.
    stays.ad->closed.Subscribe(watcher, [&] { ++closes; });
    stays.ad->Show();
    ads.world().Step(1);
    Destroy(watcher.gameObject());
    ads.world().Step(1);
    ads.backend().CloseShown();
    ads.world().Step(1);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(stays.heard.back(), "closed");
}

TEST(AdService, ADestroyedAdHearsNoMoreAndLeavesTheScreen) {
    TestAdWorld ads;
    AdListener& listener = ads.MakeListener();
    listener.LoadInterstitial("unit");
    ads.world().Step(1);
    listener.ad->Show();
    ads.world().Step(1);
    ASSERT_NE(ads.backend().showing(), 0u);
    // Holds back the close notice so that it is still pending when the ad is destroyed. Releasing
    // it afterwards shows that a late notice for a destroyed ad is dropped.
    ads.backend().hold = true;
    ads.backend().CloseShown();
    listener.ad->Destroy();
    // Destroying the ad frees the screen at once, without waiting for a frame or for the close
    // notice.
    EXPECT_FALSE(ads.service().IsInterstitialShowing());
    ads.backend().Release();
    ads.world().Step(2);
    EXPECT_EQ(listener.heard, (Heard{"loaded", "opened"}));
    // A spent ad answers another Show with a failure event; a destroyed one stays silent, so
    // nothing may wait for its reply.
    listener.ad->Show();
    ads.world().Step(1);
    EXPECT_EQ(listener.heard.size(), 2u) << "a destroyed ad answers nothing";
}

}  // namespace
}  // namespace engine::ads
