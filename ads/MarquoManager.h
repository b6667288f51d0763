#pragma once

#include "engine/ads/AdSize.h"
#include "engine/ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/SceneSingleton.h"
#include "engine/scene/FieldsFwd.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ads {
class BannerView;
class InterstitialAd;
}  // namespace engine::ads

namespace game {

class AspectKeeper;

/// Drives the ad service for its scene: initialises it, keeps one full-width banner under the game
/// viewport and one interstitial loaded, and answers `ShowInterstitialAd` requests. It is not carried
/// over scene loads; destroying it destroys its ads.
///
/// The banner under the game (`useCustomPosition` with an `AspectKeeper` in the scene) belongs to the
/// game's column: it is as wide as the game viewport and as tall as the anchored adaptive banner of the
/// width the game would have with no banner, and its top edge meets the viewport's bottom edge. So that
/// it is on screen whatever the window's shape, the manager asks the keeper to keep that much room
/// below the game from its start (released if the banner fails to load). Every frame it places the
/// banner again, so the banner follows the game viewport through every resize and full-screen switch;
/// a banner at `bannerPosition` likewise keeps to its edge of the screen.
///
/// `adLabelList` gives the word our ads are marked with in each language, by language index, and
/// follows the stored "langID" (ChosenLanguageIndex()) every frame like a localized label; an index it
/// has no entry for gives the service's own word.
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
    /// Setting. The ads' label in each language, by language index; empty leaves the service's own.
    std::vector<std::string> adLabelList;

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
    void Start() override;
    void Update() override;
    /// It only fits the picture to the window, which a resize during a pause must reach.
    bool RunsWhileHeld() const override { return true; }
    void OnDestroy() override;
    static void Describe(engine::Fields<MarquoManager>& fields);

private:
    void Log(std::string_view message) const;
    void LoadInterstitialAd();
    void LoadBannerAd();
    void UpdateAspectKeeperForBanner() const;
    /// Runs and clears the stored callback, then loads the next interstitial.
    void FinishShownAd();
    /// The keeper the banner sits under, or null when it goes to `bannerPosition`.
    AspectKeeper* Keeper() const;
    engine::ads::AdSize BannerSize(const AspectKeeper* keeper) const;
    /// Keeps the room under the game and puts the banner where the current screen wants it.
    void FollowGameViewport();
    /// Shows the label of the stored language when it changed.
    void FollowLanguage();

    bool keepsRoom_ = false;
    int labelLangId_ = -1;
    bool labelShown_ = false;
};

}  // namespace game
