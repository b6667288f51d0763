#pragma once

#include "engine/ads/AdTypes.h"
#include "engine/input/InputCapture.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <string>
#include <utility>

namespace engine::ads {

/// What a backend reports to the ad service. The service queues it and hands it to the game on the main
/// loop, once per frame (see `AdService`).
struct AdNotice {
    enum class Kind {
        Initialized,             // `ready`, `text` = the status text
        InterstitialLoaded,      // `ad`
        InterstitialLoadFailed,  // `ad`, `code`, `text`
        Opened,                  // `ad`: the interstitial covers the screen
        Closed,                  // `ad`: the player may go on
        FailedToShow,            // `ad`, `code`, `text`
        BannerLoaded,            // `ad`
        BannerLoadFailed,        // `ad`, `code`, `text`
    };
    Kind kind = Kind::Initialized;
    AdId ad = 0;
    int code = 0;
    std::string text;
    bool ready = false;
};

/// The advertising network behind the ad service: the simulated one the game ships with, or the
/// scriptable one of the tests. The service keeps each ad's state and calls a backend only for what
/// is valid in that state (a show only for a loaded interstitial nobody has shown, one at a time); the
/// backend answers every request with notices through `Post`, never by calling back at once, so the
/// game always hears back on a later delivery. Main thread only.
class AdBackend {
public:
    using PostFunction = std::function<void(AdNotice)>;

    virtual ~AdBackend() = default;

    /// Set by the service when it takes the backend; notices posted before are lost.
    void SetPost(PostFunction post) { post_ = std::move(post); }

    /// Posts `Initialized` when done.
    virtual void Initialize() = 0;
    /// Posts `InterstitialLoaded` or `InterstitialLoadFailed` for `ad`.
    virtual void LoadInterstitial(AdId ad, const std::string& unitId) = 0;
    /// Covers the screen with the loaded `ad`: posts `Opened` and later `Closed`, or `FailedToShow`.
    virtual void ShowInterstitial(AdId ad) = 0;
    /// Forgets `ad`, taking it off the screen at once without any notice.
    virtual void DestroyInterstitial(AdId ad) = 0;
    /// Posts `BannerLoaded` or `BannerLoadFailed`. `rect` is where the banner goes, in screen pixels
    /// with the origin at the top-left corner.
    virtual void LoadBanner(AdId ad, const std::string& unitId, const PixelRect& rect) = 0;
    /// Moves `ad` (loaded or still loading) to `rect`, keeping what it shows; no notice follows.
    virtual void MoveBanner(AdId ad, const PixelRect& rect) = 0;
    /// A loaded, visible banner is on screen.
    virtual void SetBannerVisible(AdId ad, bool visible) = 0;
    virtual void DestroyBanner(AdId ad) = 0;

    /// Once per frame, before the service delivers its queue; `unscaledDeltaTime` in seconds. While an
    /// interstitial is on screen the service holds the game's input (the game sees none of it), and
    /// `input` reads the player's presses for the ad's own controls; otherwise `input` reads nothing.
    virtual void Update(float /*unscaledDeltaTime*/, const InputCapture& /*input*/) {}
    /// Draws what is on screen, above the scene and its canvases (the render system's overlay pass).
    virtual void Draw(Renderer& /*renderer*/) {}

    /// The word that marks an ad as one on screen, for a backend that draws its own ads (set through
    /// `Marquo::SetAdLabel`).
    void SetLabel(std::string label) { label_ = std::move(label); }
    const std::string& label() const { return label_; }

protected:
    void Post(AdNotice notice) const {
        if (post_) post_(std::move(notice));
    }

private:
    PostFunction post_;
    std::string label_ = kDefaultAdLabel;
};

}  // namespace engine::ads
