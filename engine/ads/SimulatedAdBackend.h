#pragma once

#include "engine/ads/AdBackend.h"
#include "engine/ads/detail/InterstitialLayout.h"
#include "engine/render/Renderer.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::ads {

/// The ad service the game ships with: no network, every ad is our own placeholder. It answers after
/// short delays of unscaled time, shows an interstitial as a full-screen overlay (the screen dimmed, a
/// card reading the ad label, "広告" unless the game set another, with a countdown of the seconds left
/// and a close button) and draws loaded, visible banners as strips at their pixel places, marked with
/// the same label. The card is laid out in the game area, the main camera's viewport (see `GameArea`),
/// so it keeps to the game's own shape on any window, and follows a resize on the next frame.
///
/// An interstitial on screen closes when the player presses its close button (mouse button 0 or a
/// finger landing on it) or by itself kAutoCloseSeconds after it was shown, so a headless run goes on
/// unattended. It reads those presses through the service's capture of the input, so neither they nor
/// any other press made while it is up reach the game. Any non-empty unit id fills.
class SimulatedAdBackend : public AdBackend {
public:
    static constexpr float kInitializeSeconds = 0.1f;
    static constexpr float kLoadSeconds = 0.5f;
    static constexpr float kAutoCloseSeconds = 5.0f;
    /// The status text of a finished initialisation.
    static constexpr const char* kStatusText = "Marquo simulated service: ready";

    static constexpr Color kDimColor{0.0f, 0.0f, 0.0f, 0.8f};
    static constexpr Color kCardColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color kTextColor{0.15f, 0.15f, 0.15f, 1.0f};
    static constexpr Color kCloseColor{0.25f, 0.25f, 0.25f, 1.0f};
    static constexpr Color kBannerColor{0.92f, 0.92f, 0.92f, 1.0f};
    static constexpr Color kBannerEdgeColor{0.6f, 0.6f, 0.6f, 1.0f};

    SimulatedAdBackend();
    ~SimulatedAdBackend() override;

    void Initialize() override;
    void LoadInterstitial(AdId ad, const std::string& unitId) override;
    void ShowInterstitial(AdId ad) override;
    void DestroyInterstitial(AdId ad) override;
    void LoadBanner(AdId ad, const std::string& unitId, const PixelRect& rect) override;
    void MoveBanner(AdId ad, const PixelRect& rect) override;
    void SetBannerVisible(AdId ad, bool visible) override;
    void DestroyBanner(AdId ad) override;
    void Update(float unscaledDeltaTime, const InputCapture& input) override;
    void Draw(Renderer& renderer) override;

    /// The interstitial on screen, or 0.
    AdId showing() const { return showing_; }
    /// Whole seconds left before the one on screen closes by itself, as its countdown shows them.
    int SecondsLeft() const;
    /// The part of the screen the game is drawn in: the main camera's viewport, its edges rounded to
    /// the whole pixels the camera draws into (as the canvases do); the whole screen without a camera.
    /// Screen pixels, origin at the top-left corner.
    PixelRect GameArea() const;
    /// Where the interstitial's parts go on the current screen (see `detail::InterstitialLayout`).
    detail::InterstitialLayout Layout() const;
    /// The close button on the current screen: screen pixels, origin at the top-left corner.
    PixelRect CloseButtonRect() const;
    /// Banners that are loaded and visible, as they are drawn.
    std::vector<PixelRect> VisibleBanners() const;

private:
    struct Banner {
        PixelRect rect;
        bool loaded = false;
        bool visible = true;
    };
    struct Scheduled {
        double due;
        AdNotice notice;
    };

    void Schedule(float delay, AdNotice notice);
    void Close();
    bool ClosePressed(const InputCapture& input) const;
    void DrawInterstitial(Renderer& renderer, float sx, float sy);
    /// Centred in `box` (target pixels), shrunk to fit it when the rasterised text is larger.
    void DrawText(Renderer& renderer, const std::string& text, int pixelSize, const PixelRect& box, Color color);

    double time_ = 0.0;
    std::vector<Scheduled> scheduled_;
    std::map<AdId, bool> loadedInterstitials_;
    AdId showing_ = 0;
    double shownAt_ = 0.0;
    std::map<AdId, Banner> banners_;
    // Rasterised labels, by text and size, for the renderer that made them.
    const Renderer* textRenderer_ = nullptr;
    std::map<std::pair<std::string, int>, std::shared_ptr<Texture>> texts_;
};

}  // namespace engine::ads
