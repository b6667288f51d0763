#pragma once

#include "engine/ads/AdCallback.h"
#include "engine/ads/AdTypes.h"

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
};

}  // namespace engine::ads
