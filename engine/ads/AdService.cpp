#include "engine/ads/AdService.h"

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/SimulatedAdBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace engine::ads {

AdService::AdService() {
    // The one place the backend is chosen: the game and test worlds both start with the simulated
    // service; tests that need exact control replace it (UseBackend).
    SetBackend(std::make_unique<SimulatedAdBackend>());
    // Made now so that capturing the input for an interstitial never creates a system mid-frame.
    Runtime::Current().GetSystem<Input>();
    // The pass outlives any backend swap; it asks whichever backend is current to draw.
    Runtime::Current().GetSystem<RenderSystem>().AddPass(RenderSystem::kOverlayPass,
                                                         [this](Renderer& renderer) { backend_->Draw(renderer); });
}

AdService::~AdService() {
    // The handles that outlive the service must not call into it.
    token_.reset();
}

AdService& AdService::Current() { return Runtime::Current().GetSystem<AdService>(); }

AdService* AdService::Find() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->FindSystem<AdService>() : nullptr;
}

void AdService::SetBackend(std::unique_ptr<AdBackend> backend) {
    Forget();
    // A setting of the game, not state of the old backend's ads.
    if (backend_) backend->SetLabel(backend_->label());
    backend_ = std::move(backend);
    // Notices carry the token, so a backend replaced meanwhile cannot reach the new state.
    std::weak_ptr<int> alive = token_;
    backend_->SetPost([this, alive](AdNotice notice) {
        if (!alive.expired()) Post(std::move(notice));
    });
}

void AdService::Forget() {
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
    }
    // Handles of the old backend's ads answer nothing from now on: a new token tells them so.
    token_ = std::make_shared<int>(0);
    interstitials_.clear();
    banners_.clear();
    initWaiters_.clear();
    status_.reset();
    initStarted_ = false;
    inputCapture_.Release();
}

void AdService::SyncInputCapture() {
    const bool showing = IsInterstitialShowing();
    if (showing && !inputCapture_.active()) {
        inputCapture_ = Input::Current().Capture();
    } else if (!showing) {
        inputCapture_.Release();
    }
}

void AdService::Post(AdNotice notice) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(notice));
}

std::size_t AdService::PendingCount() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void AdService::PostError(AdNotice::Kind kind, AdId ad, int code, std::string message) {
    AdNotice notice;
    notice.kind = kind;
    notice.ad = ad;
    notice.code = code;
    notice.text = std::move(message);
    Post(std::move(notice));
}

void AdService::Initialize(AdCallback<const InitializationStatus&> done) {
    initWaiters_.push_back(std::move(done));
    if (status_) {
        // Already done: the answer still comes from the queue, like every other.
        AdNotice notice;
        notice.kind = AdNotice::Kind::Initialized;
        notice.ready = status_->ready;
        notice.text = status_->text;
        Post(std::move(notice));
        return;
    }
    if (initStarted_) return;
    initStarted_ = true;
    Log::Info("[Marquo] initialising the ad service");
    backend_->Initialize();
}

void AdService::BeginFrame(float unscaledDeltaTime) {
    backend_->Update(unscaledDeltaTime, inputCapture_);
    std::vector<AdNotice> now;
    {
        std::lock_guard lock(queueMutex_);
        now.swap(queue_);
    }
    for (const AdNotice& notice : now) {
        Deliver(notice);
        // Given back as soon as no interstitial is up, before the frame's updates: the game has its input
        // again in the frame it hears the ad closed.
        SyncInputCapture();
    }
}

void AdService::Deliver(const AdNotice& notice) {
    switch (notice.kind) {
        case AdNotice::Kind::Initialized: {
            status_ = InitializationStatus{notice.ready, notice.text};
            const InitializationStatus status = *status_;
            std::vector<AdCallback<const InitializationStatus&>> waiters;
            waiters.swap(initWaiters_);
            for (const auto& waiter : waiters) waiter(status);
            return;
        }
        case AdNotice::Kind::InterstitialLoaded:
        case AdNotice::Kind::InterstitialLoadFailed:
        case AdNotice::Kind::Opened:
        case AdNotice::Kind::Closed:
        case AdNotice::Kind::FailedToShow: DeliverInterstitial(notice); return;
        case AdNotice::Kind::BannerLoaded:
        case AdNotice::Kind::BannerLoadFailed: DeliverBanner(notice); return;
    }
}

void AdService::DeliverInterstitial(const AdNotice& notice) {
    auto found = interstitials_.find(notice.ad);
    if (found == interstitials_.end()) return;  // destroyed meanwhile
    InterstitialRecord& record = found->second;
    const AdId id = notice.ad;
    switch (notice.kind) {
        case AdNotice::Kind::InterstitialLoaded: {
            if (record.state != InterstitialState::Loading) return;
            record.state = InterstitialState::Loaded;
            std::shared_ptr<InterstitialAd> ad = std::move(record.loading);
            InterstitialLoadCallback done = std::move(record.done);
            // When nobody takes the ad (its listener is gone), dropping it here destroys it.
            done(ad, std::nullopt);
            return;
        }
        case AdNotice::Kind::InterstitialLoadFailed: {
            InterstitialLoadCallback done = std::move(record.done);
            std::shared_ptr<InterstitialAd> ad = std::move(record.loading);
            interstitials_.erase(found);
            backend_->DestroyInterstitial(id);
            // The handle never reached the game; it must not release an id that is already gone.
            if (ad) ad->destroyed_ = true;
            done(nullptr, AdError{notice.code, notice.text});
            return;
        }
        case AdNotice::Kind::Opened: {
            if (std::shared_ptr<InterstitialAd> ad = record.handle.lock()) ad->opened.Raise();
            return;
        }
        case AdNotice::Kind::Closed:
        case AdNotice::Kind::FailedToShow: {
            // The service's own refusals (not loaded, already shown, another on screen) leave the ad as
            // it was; a close, or the backend failing to put it on screen, spends it.
            const bool refused = notice.kind == AdNotice::Kind::FailedToShow &&
                                 (notice.code == AdErrorCode::kNotLoaded || notice.code == AdErrorCode::kAlreadyShown ||
                                  notice.code == AdErrorCode::kAnotherAdShowing);
            if (!refused) record.state = InterstitialState::Finished;
            std::shared_ptr<InterstitialAd> ad = record.handle.lock();
            if (record.released && record.state == InterstitialState::Finished) {
                interstitials_.erase(found);
                backend_->DestroyInterstitial(id);
            }
            if (!ad) return;
            if (notice.kind == AdNotice::Kind::Closed) {
                ad->closed.Raise();
            } else {
                ad->failedToShow.Raise(AdError{notice.code, notice.text});
            }
            return;
        }
        default: return;
    }
}

void AdService::DeliverBanner(const AdNotice& notice) {
    auto found = banners_.find(notice.ad);
    if (found == banners_.end()) return;
    std::shared_ptr<BannerView> banner = found->second.handle.lock();
    if (!banner) return;
    if (notice.kind == AdNotice::Kind::BannerLoaded) {
        banner->loaded_ = true;
        banner->loaded.Raise();
    } else {
        banner->loaded_ = false;
        banner->loadFailed.Raise(AdError{notice.code, notice.text});
    }
}

void AdService::LoadInterstitial(const std::string& unitId, InterstitialLoadCallback done) {
    const AdId id = nextId_++;
    InterstitialRecord record;
    record.loading = std::shared_ptr<InterstitialAd>(new InterstitialAd(*this, id, unitId));
    record.handle = record.loading;
    record.done = std::move(done);
    interstitials_.emplace(id, std::move(record));
    if (unitId.empty()) {
        PostError(AdNotice::Kind::InterstitialLoadFailed, id, AdErrorCode::kNoUnitId, "no ad unit id is set");
        return;
    }
    backend_->LoadInterstitial(id, unitId);
}

void AdService::ShowInterstitial(AdId ad) {
    auto found = interstitials_.find(ad);
    if (found == interstitials_.end()) return;
    InterstitialRecord& record = found->second;
    switch (record.state) {
        case InterstitialState::Loading:
            PostError(AdNotice::Kind::FailedToShow, ad, AdErrorCode::kNotLoaded, "the ad has not loaded yet");
            return;
        case InterstitialState::Showing:
        case InterstitialState::Finished:
            PostError(AdNotice::Kind::FailedToShow, ad, AdErrorCode::kAlreadyShown, "the ad has already been shown");
            return;
        case InterstitialState::Loaded: break;
    }
    if (IsInterstitialShowing()) {
        PostError(AdNotice::Kind::FailedToShow, ad, AdErrorCode::kAnotherAdShowing, "another ad is on screen");
        return;
    }
    record.state = InterstitialState::Showing;
    // Taken before the backend puts the ad up: it covers the screen from this moment.
    SyncInputCapture();
    backend_->ShowInterstitial(ad);
}

bool AdService::IsInterstitialLoaded(AdId ad) const {
    auto found = interstitials_.find(ad);
    return found != interstitials_.end() && found->second.state == InterstitialState::Loaded;
}

bool AdService::IsInterstitialShowing() const {
    for (const auto& [id, record] : interstitials_) {
        if (record.state == InterstitialState::Showing) return true;
    }
    return false;
}

void AdService::DestroyInterstitial(AdId ad) {
    if (interstitials_.erase(ad) == 0) return;
    backend_->DestroyInterstitial(ad);
    SyncInputCapture();
}

AdId AdService::RegisterBanner(const std::shared_ptr<BannerView>& banner) {
    const AdId id = nextId_++;
    banners_.emplace(id, BannerRecord{banner});
    return id;
}

void AdService::LoadBanner(AdId ad, const std::string& unitId, const PixelRect& rect) {
    auto found = banners_.find(ad);
    if (found == banners_.end()) return;
    if (unitId.empty()) {
        PostError(AdNotice::Kind::BannerLoadFailed, ad, AdErrorCode::kNoUnitId, "no ad unit id is set");
        return;
    }
    backend_->LoadBanner(ad, unitId, rect);
    if (std::shared_ptr<BannerView> banner = found->second.handle.lock(); banner && !banner->isVisible()) {
        backend_->SetBannerVisible(ad, false);
    }
}

void AdService::MoveBanner(AdId ad, const PixelRect& rect) {
    if (banners_.count(ad) != 0) backend_->MoveBanner(ad, rect);
}

void AdService::SetBannerVisible(AdId ad, bool visible) {
    if (banners_.count(ad) != 0) backend_->SetBannerVisible(ad, visible);
}

void AdService::DestroyBanner(AdId ad) {
    if (banners_.erase(ad) == 0) return;
    backend_->DestroyBanner(ad);
}

void AdService::Release(AdId ad) {
    if (banners_.count(ad) != 0) {
        DestroyBanner(ad);
        return;
    }
    auto found = interstitials_.find(ad);
    if (found == interstitials_.end()) return;
    if (found->second.state == InterstitialState::Showing) {
        found->second.released = true;
        return;
    }
    DestroyInterstitial(ad);
}

}  // namespace engine::ads
