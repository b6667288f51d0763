/*
 * Records requests in `calls` and answers them as the public switches say, without a clock.
 * Answers go through Emit, which holds them, delays them by a number of updates or posts them at
 * once. The state behind showing and IsBannerOnScreen changes during the request itself, so a test
 * can see it before the matching notice is delivered.
 */
#include "engine/ads/TestAdBackend.h"

namespace engine::ads {

// `hold` wins over `delayFrames`: a held notice is posted directly by Release and does not wait
// out the delay afterwards.
void TestAdBackend::Emit(AdNotice notice) {
    if (hold) {
        held_.push_back(std::move(notice));
    } else if (delayFrames > 0) {
        delayed_.push_back({delayFrames, std::move(notice)});
    } else {
        Post(std::move(notice));
    }
}

void TestAdBackend::Failure(AdNotice::Kind kind, AdId ad, const AdError& error) {
    AdNotice notice;
    notice.kind = kind;
    notice.ad = ad;
    notice.code = error.code;
    notice.text = error.message;
    Emit(std::move(notice));
}

// Posts in the order the notices were held. `hold` itself is left as it is, so later notices are
// held again while it stays set.
void TestAdBackend::Release() {
    std::vector<AdNotice> held = std::move(held_);
    held_.clear();
    for (AdNotice& notice : held) Post(std::move(notice));
}

// The ad is off the screen at once, while its Closed notice still obeys `hold` and `delayFrames`.
bool TestAdBackend::CloseShown() {
    if (showing_ == 0) return false;
    AdNotice notice;
    notice.kind = AdNotice::Kind::Closed;
    notice.ad = showing_;
    showing_ = 0;
    Emit(std::move(notice));
    return true;
}

bool TestAdBackend::IsBannerOnScreen(AdId ad) const {
    auto found = banners_.find(ad);
    return found != banners_.end() && found->second.loaded && found->second.visible;
}

PixelRect TestAdBackend::BannerRect(AdId ad) const {
    auto found = banners_.find(ad);
    return found != banners_.end() ? found->second.rect : PixelRect{};
}

void TestAdBackend::Initialize() {
    calls.push_back("Initialize");
    AdNotice notice;
    notice.kind = AdNotice::Kind::Initialized;
    notice.ready = status.ready;
    notice.text = status.text;
    Emit(std::move(notice));
}

void TestAdBackend::LoadInterstitial(AdId ad, const std::string& unitId) {
    calls.push_back("LoadInterstitial " + unitId);
    if (failLoads) {
        Failure(AdNotice::Kind::InterstitialLoadFailed, ad, loadError);
        return;
    }
    AdNotice notice;
    notice.kind = AdNotice::Kind::InterstitialLoaded;
    notice.ad = ad;
    Emit(std::move(notice));
}

void TestAdBackend::ShowInterstitial(AdId ad) {
    calls.push_back("ShowInterstitial");
    // A refused show returns before showing_ is touched, so CloseShown has nothing new to close.
    if (failShows) {
        Failure(AdNotice::Kind::FailedToShow, ad, showError);
        return;
    }
    showing_ = ad;
    AdNotice notice;
    notice.kind = AdNotice::Kind::Opened;
    notice.ad = ad;
    Emit(std::move(notice));
}

void TestAdBackend::DestroyInterstitial(AdId ad) {
    calls.push_back("DestroyInterstitial");
    if (showing_ == ad) showing_ = 0;
}

void TestAdBackend::LoadBanner(AdId ad, const std::string& unitId, const PixelRect& rect) {
    calls.push_back("LoadBanner " + unitId);
    // Stored before the failure check, so BannerRect also answers for a banner whose load failed.
    banners_[ad].rect = rect;
    if (failLoads) {
        Failure(AdNotice::Kind::BannerLoadFailed, ad, loadError);
        return;
    }
    banners_[ad].loaded = true;
    AdNotice notice;
    notice.kind = AdNotice::Kind::BannerLoaded;
    notice.ad = ad;
    Emit(std::move(notice));
}

void TestAdBackend::MoveBanner(AdId ad, const PixelRect& rect) {
    calls.push_back("MoveBanner");
    banners_[ad].rect = rect;
}

void TestAdBackend::SetBannerVisible(AdId ad, bool visible) {
    calls.push_back(visible ? "ShowBanner" : "HideBanner");
    banners_[ad].visible = visible;
}

void TestAdBackend::DestroyBanner(AdId ad) {
    calls.push_back("DestroyBanner");
    banners_.erase(ad);
}

void TestAdBackend::Update(float /*unscaledDeltaTime*/, const InputCapture& /*input*/) {
    std::vector<Delayed> waiting = std::move(delayed_);
    delayed_.clear();
    for (Delayed& entry : waiting) {
        // The count is tested before it is lowered: with `delayFrames` 2 the first two updates
        // take it to 1 and 0, and the third posts the notice. Entries still waiting go back in
        // their old order.
        if (entry.framesLeft == 0) {
            Post(std::move(entry.notice));
        } else {
            --entry.framesLeft;
            delayed_.push_back(std::move(entry));
        }
    }
}

}  // namespace engine::ads
