/*
 * Gives the ad tests a world on a scriptable backend and a component that turns ad callbacks into
 * a list of strings. A test makes a listener, asks it to load, steps the world so that the answer
 * is delivered, and compares `heard` with the expected order. The listener keeps the loaded ad in
 * `ad`, through which the test shows or destroys it.
 */
#pragma once

#include "engine/ads/AdService.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/TestAdBackend.h"
#include "engine/core/Component.h"
#include "engine/testing/World.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ads::testsupport {

/// A component that asks for ads and writes down, in order, what reached it.
class AdListener : public Component {
public:
    std::vector<std::string> heard;
    std::shared_ptr<InterstitialAd> ad;

    /// Loads an interstitial of `unit`; on success keeps it and subscribes to its events.
    void LoadInterstitial(const std::string& unit) {
        InterstitialAd::Load(unit, AdRequest{},
                             InterstitialAd::LoadCallback(*this, [this](std::shared_ptr<InterstitialAd> loaded,
                                                                        const std::optional<AdError>& error) {
                                 if (!loaded) {
                                     // `ad` is left as it was on a failure, so a handle from an
                                     // earlier load stays in place.
                                     heard.push_back("load failed: " + (error ? error->message : "?"));
                                     return;
                                 }
                                 heard.push_back("loaded");
                                 ad = std::move(loaded);
                                 ad->opened.Subscribe(*this, [this] { heard.push_back("opened"); });
                                 ad->closed.Subscribe(*this, [this] { heard.push_back("closed"); });
                                 ad->failedToShow.Subscribe(*this, [this](const AdError& e) {
                                     heard.push_back("failed to show: " + e.message);
                                 });
                             }));
    }
};

/// A World whose ad service runs on the scriptable test backend.
class TestAdWorld {
public:
    // Installs the backend through `world_`, so `world_` must stay declared before `backend_`:
    // members are initialised in the order of declaration.
    TestAdWorld() : backend_(&world_.runtime().GetSystem<AdService>().UseBackend<TestAdBackend>()) {}

    engine::testing::World& world() { return world_; }
    TestAdBackend& backend() { return *backend_; }
    AdService& service() { return world_.runtime().GetSystem<AdService>(); }
    AdListener& MakeListener(const std::string& name = "Listener") {
        return world_.CreateObject(name).AddComponent<AdListener>();
    }

private:
    engine::testing::World world_;
    // Taken once, at construction. A later UseBackend on the service does not update it.
    TestAdBackend* backend_;
};

}  // namespace engine::ads::testsupport
