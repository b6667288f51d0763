/*
 * Runs the headless engine from start to finish and checks that it shows and closes an
 * interstitial with nobody at the controls. A component in the booted scene loads an ad, shows it
 * from the load callback and records each event with its frame number; the test compares those
 * frames with the simulated service's delays. It then reads back a screenshot taken while the ad
 * was up and samples two colours. The component has to be added after Boot and before Loop, which
 * runs the frames.
 */
#include "engine/ads/AdService.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/SimulatedAdBackend.h"
#include "engine/app/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/detail/SurfacePixels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::ads {
namespace {

// Shows an interstitial as soon as one loads and writes down the frame of each event.
class ShowWhenLoaded : public Component {
public:
    std::vector<std::string> heard;
    std::vector<std::int64_t> frames;
    std::shared_ptr<InterstitialAd> ad;

    void Start() override {
        InterstitialAd::Load("unit", AdRequest{},
                             {*this, [this](std::shared_ptr<InterstitialAd> loaded, const std::optional<AdError>&) {
                                  // A failed load arrives as a null handle. Returning here leaves
                                  // `heard` empty, so the comparison after the loop reports it.
                                  if (!loaded) return;
                                  ad = std::move(loaded);
                                  // Both subscriptions are made before Show, so neither event can
                                  // come before its listener.
                                  ad->opened.Subscribe(*this, [this] { Hear("opened"); });
                                  ad->closed.Subscribe(*this, [this] { Hear("closed"); });
                                  Hear("loaded");
                                  ad->Show();
                              }});
    }
    void Hear(const std::string& what) {
        // The two lists grow together: entry i of `frames` is the frame in which entry i of
        // `heard` arrived.
        heard.push_back(what);
        frames.push_back(Time::frameCount());
    }
};

TEST(AdStartup, TheHeadlessEngineRunsOnTheSimulatedServiceWhoseAdClosesUnattendedAndIsDrawn) {
    testing::ScreenSizeScope screen(540, 960);
    testsupport::TempFolder folder{"ads-startup"};
    const std::string shot = (folder.path() / "ad.png").string();
    Options options;
    options.headless = true;
    // Has to exceed 331, the frame of the close; with fewer frames "closed" would be missing.
    options.frames = 400;
    options.dataDir = (folder.path() / "data").string();
    // Frame 100 lies between the opening at 32 and the close at 331, so the picture shows the
    // overlay.
    options.screenshots.push_back({100, shot});
    Engine engine(options);
    AdService* service = engine.runtime().FindSystem<AdService>();
    ASSERT_NE(service, nullptr) << "the engine starts the ad service";
    EXPECT_NE(dynamic_cast<SimulatedAdBackend*>(&service->backend()), nullptr);
    ASSERT_TRUE(engine.StartDisplay());
    ASSERT_TRUE(engine.Boot("Assets/Scenes/Placeholder"));
    ShowWhenLoaded& shower = GameObject::Create("Shower").AddComponent<ShowWhenLoaded>();
    engine.Loop();

    // Loaded half a second after the load in frame 1's Start (frame 31), opened on the next frame, closed
    // five seconds (300 frames) after the show.
    EXPECT_EQ(shower.heard, (std::vector<std::string>{"loaded", "opened", "closed"}));
    EXPECT_EQ(shower.frames, (std::vector<std::int64_t>{31, 32, 331}));

    SDL_Surface* surface = IMG_Load(shot.c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    int width = 0;
    int height = 0;
    auto rgba = engine::detail::CopySurfacePixels(surface, width, height);
    // The pixels were copied into `rgba` above, so the surface can go before the picture is built.
    SDL_FreeSurface(surface);
    const Texture picture(width, height, std::move(rgba));
    // Frame 100 is under the overlay: inside the card, and a corner of the close button.
    EXPECT_TRUE(testing::Near(picture.PixelAt(60, 660), SimulatedAdBackend::kCardColor))
        << testing::Describe(picture.PixelAt(60, 660));
    EXPECT_TRUE(testing::Near(picture.PixelAt(421, 303), SimulatedAdBackend::kCloseColor))
        << testing::Describe(picture.PixelAt(421, 303));
    engine.Finish();
}

}  // namespace
}  // namespace engine::ads
