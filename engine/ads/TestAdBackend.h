#pragma once

#include "engine/ads/AdBackend.h"
#include "engine/ads/AdTypes.h"

#include <map>
#include <string>
#include <vector>

namespace engine::ads {

/// A scriptable ad service for tests: nothing happens by the clock, everything by the frame or by the
/// test's word. A notice made in frame F is delivered in frame F + 1 + `delayFrames`; while `hold` is
/// set, notices wait until `Release`. An interstitial stays on screen until `CloseShown`. Every request
/// is written to `calls` ("Initialize", "LoadInterstitial <unit>", "ShowInterstitial", "DestroyInterstitial",
/// "LoadBanner <unit>", "MoveBanner", "ShowBanner", "HideBanner", "DestroyBanner"). It draws nothing.
class TestAdBackend : public AdBackend {
public:
    InitializationStatus status{true, "test ad service: ready"};
    /// Loads (interstitials and banners) fail with `loadError` while set.
    bool failLoads = false;
    AdError loadError{101, "test: no fill"};
    /// Shows fail with `showError` while set (no `Opened` then).
    bool failShows = false;
    AdError showError{102, "test: the ad could not be shown"};
    int delayFrames = 0;
    bool hold = false;
    std::vector<std::string> calls;

    /// Hands every held notice over; they are delivered at the next delivery (the next frame's start).
    void Release();
    std::size_t HeldCount() const { return held_.size(); }
    /// Closes the interstitial on screen as the player would; false when none is.
    bool CloseShown();
    AdId showing() const { return showing_; }
    /// Whether a banner is loaded and visible.
    bool IsBannerOnScreen(AdId ad) const;
    /// Where the service last asked a banner to be (its load or its latest move); empty when unknown.
    PixelRect BannerRect(AdId ad) const;

    void Initialize() override;
    void LoadInterstitial(AdId ad, const std::string& unitId) override;
    void ShowInterstitial(AdId ad) override;
    void DestroyInterstitial(AdId ad) override;
    void LoadBanner(AdId ad, const std::string& unitId, const PixelRect& rect) override;
    void MoveBanner(AdId ad, const PixelRect& rect) override;
    void SetBannerVisible(AdId ad, bool visible) override;
    void DestroyBanner(AdId ad) override;
    void Update(float unscaledDeltaTime, const InputCapture& input) override;

private:
    struct Delayed {
        int framesLeft;
        AdNotice notice;
    };
    struct Banner {
        PixelRect rect;
        bool loaded = false;
        bool visible = true;
    };

    void Emit(AdNotice notice);
    void Failure(AdNotice::Kind kind, AdId ad, const AdError& error);

    std::vector<AdNotice> held_;
    std::vector<Delayed> delayed_;
    AdId showing_ = 0;
    std::map<AdId, Banner> banners_;
};

}  // namespace engine::ads
