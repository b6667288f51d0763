#pragma once

#include "engine/ads/AdEvent.h"
#include "engine/ads/AdSize.h"
#include "engine/ads/AdTypes.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace engine::ads {

class AdService;

/// A banner strip on the screen, drawn by the ad service above the game in screen pixels. Its place is
/// fixed when it is created, from the screen size of that moment; a size change of the screen does not
/// move it by itself: its owner places it anew (`Place`). It is visible unless hidden, and shows as soon
/// as it has loaded.
///
/// Events are raised on the main loop (see `AdService`): `loaded`, or `loadFailed` with the error.
/// Dropping the last handle destroys it.
class BannerView {
public:
    /// A banner of `size` at a predefined place.
    static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, AdPosition position);
    /// A banner of `size` whose top-left corner is at `x`, `y`: screen pixels, origin at the top-left
    /// corner of the screen, y growing downwards.
    static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, int x, int y);

    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    /// Moves it to a new place and size, e.g. after the screen changed size, keeping what it has loaded
    /// (no new load, no event). The same place and size again changes nothing.
    void Place(AdSize size, int x, int y);
    void Place(AdSize size, AdPosition position);

    /// Loads (or reloads) its content; `loaded` or `loadFailed` follows (an empty unit id fails with
    /// `AdErrorCode::kNoUnitId`).
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    /// Takes it off the screen for good; no event of it comes any more.
    void Destroy();

    int GetWidthInPixels() const { return rect_.width; }
    int GetHeightInPixels() const { return rect_.height; }
    /// Screen pixels, origin at the top-left corner.
    const PixelRect& rect() const { return rect_; }
    bool isVisible() const { return visible_; }
    /// Its last load succeeded.
    bool isLoaded() const { return loaded_; }
    AdId id() const { return id_; }
    const std::string& unitId() const { return unitId_; }

    AdEvent<> loaded;
    AdEvent<const AdError&> loadFailed;

private:
    friend class AdService;
    BannerView(std::string unitId, PixelRect rect);
    static std::shared_ptr<BannerView> Register(std::shared_ptr<BannerView> banner);
    AdService* Service() const;

    AdService* service_ = nullptr;
    std::weak_ptr<const void> token_;
    AdId id_ = 0;
    std::string unitId_;
    PixelRect rect_;
    bool visible_ = true;
    bool loaded_ = false;
    bool destroyed_ = false;
};

}  // namespace engine::ads
