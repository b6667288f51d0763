#pragma once

#include "engine/ads/AdEvent.h"
#include "engine/ads/AdService.h"
#include "engine/ads/AdTypes.h"

#include <memory>
#include <optional>
#include <string>

namespace engine::ads {

/// A full-screen ad. It is shown at most once: after it closed or failed to show, load a new one.
///
/// Its events are raised on the main loop when the service delivers them (see `AdService`): `opened`
/// when it covers the screen, then `closed` when the player may go on; or `failedToShow` instead of
/// both. Dropping the last handle destroys it, except while it is on screen: then it stays until it
/// closes, and its events reach nobody.
class InterstitialAd {
public:
    using LoadCallback = AdService::InterstitialLoadCallback;

    /// Loads an interstitial of `unitId`; `done` is called on a later delivery with the ad and no error,
    /// or with no ad and the error (an empty unit id fails with `AdErrorCode::kNoUnitId`).
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);

    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    /// Loaded and not shown yet.
    bool CanShowAd() const;
    /// Puts it on screen. One that cannot be shown (not loaded, already shown, another on screen) answers
    /// with `failedToShow`; a destroyed one does nothing.
    void Show();
    /// Takes it off the screen if it is there and forgets it; no event of it comes any more.
    void Destroy();

    AdId id() const { return id_; }
    const std::string& unitId() const { return unitId_; }

    AdEvent<> opened;
    AdEvent<> closed;
    AdEvent<const AdError&> failedToShow;

private:
    friend class AdService;
    InterstitialAd(AdService& service, AdId id, std::string unitId);
    AdService* Service() const { return token_.expired() ? nullptr : service_; }

    AdService* service_;
    std::weak_ptr<const void> token_;
    AdId id_;
    std::string unitId_;
    bool destroyed_ = false;
};

}  // namespace engine::ads
