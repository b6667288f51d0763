#pragma once

#include "engine/ads/AdCallback.h"
#include "engine/ads/AdTypes.h"

#include <string>

namespace engine::ads {

/// The Marquo advertising SDK's entry points. Ads themselves are `InterstitialAd` and `BannerView`.
/// Everything answers on the main loop (see `AdService`).
class Marquo {
public:
    /// Starts the service (once per run; later calls only wait for it) and calls `done` with the
    /// status on a later frame.
    static void Initialize(AdCallback<const InitializationStatus&> done);
    /// The width of the screen's safe area in pixels: what a full-width banner may take.
    static int GetSafeAreaWidth();
    /// The word our ads show to mark themselves as ads (the banner strip, the full-screen card):
    /// kDefaultAdLabel until the game sets another, e.g. in the player's language. Takes effect on the
    /// next drawn frame, also for an ad on screen.
    static void SetAdLabel(const std::string& label);
    static const std::string& AdLabel();
};

}  // namespace engine::ads
