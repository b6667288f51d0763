/*
 * Forwards an interstitial's requests to the ad service, which keeps its state by id; apart from
 * Load, each needs a live token and an ad not yet destroyed.
 */
#include "engine/ads/InterstitialAd.h"

namespace engine::ads {

InterstitialAd::InterstitialAd(AdService& service, AdId id, std::string unitId)
    : service_(&service), token_(service.token()), id_(id), unitId_(std::move(unitId)) {}

InterstitialAd::~InterstitialAd() {
    // Release, unlike Destroy, keeps the record of an ad on screen until it closes, so the input
    // stays captured until then.
    if (AdService* service = Service(); service && !destroyed_) service->Release(id_);
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest& /*request*/, LoadCallback done) {
    AdService::Current().LoadInterstitial(unitId, std::move(done));
}

bool InterstitialAd::CanShowAd() const {
    const AdService* service = Service();
    return service && !destroyed_ && service->IsInterstitialLoaded(id_);
}

void InterstitialAd::Show() {
    if (AdService* service = Service(); service && !destroyed_) service->ShowInterstitial(id_);
}

void InterstitialAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (AdService* service = Service()) service->DestroyInterstitial(id_);
}

}  // namespace engine::ads
