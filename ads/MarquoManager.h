#pragma once

#include "engine/ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/SceneSingleton.h"
#include "engine/scene/FieldsFwd.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine::ads {
class BannerView;
class InterstitialAd;
}  // namespace engine::ads

namespace game {

/// Drives the ad service for its scene: initialises it, keeps one full-width banner under the game
/// viewport and one interstitial loaded, and answers `ShowInterstitialAd` requests. It is not carried
/// over scene loads; destroying it destroys its ads.
///
/// The callback contract of `ShowInterstitialAd(onClosed)`: `onClosed` is called once per request on the
/// main loop — before the call returns when the request is skipped by the frequency rule (every
/// `adDisplayFrequency`-th request shows; 0 skips them all) or when no interstitial is ready (a load then
/// starts), otherwise when the shown interstitial closes or fails to show. A second due request while one
/// is pending replaces the stored callback; the first is then never called.
class MarquoManager : public engine::Component, private engine::SceneSingleton<MarquoManager> {
public:
    bool useTestAds = false;
    int adDisplayFrequency = 1;
    bool showBannerAd = true;
    /// Put the banner against the bottom edge of the game viewport instead of at `bannerPosition`.
    bool useCustomPosition = true;
    engine::ads::AdPosition bannerPosition = engine::ads::AdPosition::Bottom;
    /// Gate of every log line of the manager.
    bool enableDebugLog = false;
    /// Unit ids are settings of the scene, the test units' too: no ad network's id is built in.
    std::string TEST_INTERSTITIAL_AD_ID_ANDROID;
    std::string TEST_BANNER_AD_ID_ANDROID;
    std::string productionInterstitialAdId;
    std::string productionBannerAdId;

    std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
    std::shared_ptr<engine::ads::BannerView> bannerView;
    /// Interstitial requests made to this manager; not stored.
    int gamePlayCount = 0;
    bool isAdLoaded = false;
    std::function<void()> onAdClosedCallback;

    static engine::Ref<MarquoManager> Instance() { return Registered(); }

    void ShowInterstitialAd(std::function<void()> onClosed);
    /// The same with no callback, for a button wired in a scene.
    void ShowInterstitialAdWithoutCallback();
    bool IsAdReady() const;
    /// At least 1.
    void SetAdFrequency(int frequency);
    void ResetPlayCount();
    void ShowBanner();
    void HideBanner();
    /// Banner height over screen height, in pixels; 0 without a banner, with banners off, or on a screen
    /// under one pixel tall.
    float GetBannerHeightRatio();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::Fields<MarquoManager>& fields);

private:
    void Log(std::string_view message) const;
    void LoadInterstitialAd();
    void LoadBannerAd();
    void UpdateAspectKeeperForBanner() const;
    /// Runs and clears the stored callback, then loads the next interstitial.
    void FinishShownAd();
};

}  // namespace game
