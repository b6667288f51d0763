#pragma once

#include "engine/ads/AdBackend.h"
#include "engine/ads/AdCallback.h"
#include "engine/ads/AdTypes.h"
#include "engine/core/System.h"
#include "engine/input/InputCapture.h"
#include "engine/render/Renderer.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine::ads {

class BannerView;
class InterstitialAd;

/// The Marquo advertising service of one runtime: it owns the backend, keeps the state of every ad, and
/// hands every answer of the backend to the game on the main loop.
///
/// Delivery. Backends post notices into a queue (from any thread). Once per frame, at the start of the
/// frame (order kOrder: after input and the UI have read the pointer, before physics and every
/// `Update`), the backend gets its `Update` and then the notices queued so far are delivered in the
/// order they were posted: completions and events run there, and nowhere else. A notice posted while
/// the queue is being delivered waits for the next frame, so no request is ever answered inside the
/// call that made it. Callbacks are `AdCallback`s: one whose owner is gone does nothing.
///
/// Backend. The service starts with the default backend, the simulated one (`SimulatedAdBackend`), for
/// the game and for test worlds alike; tests that need exact control swap in `TestAdBackend` with
/// `UseBackend`. Rendering: one pass at `RenderSystem::kOverlayPass` lets the backend draw, after the
/// scene's cameras and canvases, so what it draws stays on top and is no scene object.
///
/// Input. While an interstitial covers the screen (from its show until its close, a failed show or its
/// destruction is handled) the service holds a capture of the runtime's `Input`: the game and its UI see
/// no press, key or touch, and the backend reads the player's input through that capture in `Update`.
/// What the player held when the ad went away stays hidden from the game until it lifts (see `Input`),
/// so the press that closed the ad never completes a click under it.
///
/// The ad handles (`InterstitialAd`, `BannerView`) make their requests through the methods under
/// "Requests of the handles"; game code uses the handles and `Marquo`.
class AdService : public System {
public:
    static constexpr int kOrder = -50;

    AdService();
    ~AdService() override;

    int order() const override { return kOrder; }

    /// The current runtime's service, created on first use.
    static AdService& Current();
    /// The current runtime's service, or null when there is no runtime or it made none.
    static AdService* Find();

    AdBackend& backend() { return *backend_; }
    /// Replaces the backend. Every ad of the old one is forgotten (its handles go quiet), with the
    /// queued notices and the initialisation: meant for the start of a test. The ad label carries over.
    void SetBackend(std::unique_ptr<AdBackend> backend);
    template <class T, class... Args>
    T& UseBackend(Args&&... args) {
        auto backend = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *backend;
        SetBackend(std::move(backend));
        return ref;
    }

    /// Queues a notice for the next delivery. Any thread.
    void Post(AdNotice notice);
    /// Notices waiting for delivery.
    std::size_t PendingCount() const;

    /// Asks the backend to initialise (only the first time) and calls `done` with the status on a
    /// delivery: the next one after initialisation ends, or after this call when it already has.
    void Initialize(AdCallback<const InitializationStatus&> done);
    bool isInitialized() const { return status_.has_value(); }

    void BeginFrame(float unscaledDeltaTime) override;

    using InterstitialLoadCallback = AdCallback<std::shared_ptr<InterstitialAd>, const std::optional<AdError>&>;

    // Requests of the handles.
    void LoadInterstitial(const std::string& unitId, InterstitialLoadCallback done);
    void ShowInterstitial(AdId ad);
    bool IsInterstitialLoaded(AdId ad) const;
    /// Whether an interstitial covers the screen (shown, not yet closed).
    bool IsInterstitialShowing() const;
    void DestroyInterstitial(AdId ad);
    AdId RegisterBanner(const std::shared_ptr<BannerView>& banner);
    void LoadBanner(AdId ad, const std::string& unitId, const PixelRect& rect);
    void MoveBanner(AdId ad, const PixelRect& rect);
    void SetBannerVisible(AdId ad, bool visible);
    void DestroyBanner(AdId ad);
    /// The last handle of `ad` is gone: a banner goes at once, an interstitial on screen when it closes.
    void Release(AdId ad);
    /// Tests false once this service is gone; handles keep it to know whether they may call.
    std::weak_ptr<const void> token() const { return token_; }

private:
    enum class InterstitialState { Loading, Loaded, Showing, Finished };
    struct InterstitialRecord {
        InterstitialState state = InterstitialState::Loading;
        // Held here until the load completes: the game has no handle before then.
        std::shared_ptr<InterstitialAd> loading;
        std::weak_ptr<InterstitialAd> handle;
        InterstitialLoadCallback done;
        bool released = false;
    };
    struct BannerRecord {
        std::weak_ptr<BannerView> handle;
    };

    void Deliver(const AdNotice& notice);
    void DeliverInterstitial(const AdNotice& notice);
    void DeliverBanner(const AdNotice& notice);
    void PostError(AdNotice::Kind kind, AdId ad, int code, std::string message);
    void Forget();
    /// Holds the input while an interstitial is showing and gives it back once none is.
    void SyncInputCapture();

    std::unique_ptr<AdBackend> backend_;
    mutable std::mutex queueMutex_;
    std::vector<AdNotice> queue_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    AdId nextId_ = 1;
    std::map<AdId, InterstitialRecord> interstitials_;
    std::map<AdId, BannerRecord> banners_;
    std::vector<AdCallback<const InitializationStatus&>> initWaiters_;
    std::optional<InitializationStatus> status_;
    bool initStarted_ = false;
    InputCapture inputCapture_;
};

}  // namespace engine::ads
