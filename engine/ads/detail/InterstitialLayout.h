#pragma once

#include "engine/render/Renderer.h"

namespace engine::ads::detail {

/// Where the parts of the simulated interstitial go on a screen, in screen pixels with the origin at the
/// top-left corner: the card is centred, four fifths of the width and two fifths of the height; the
/// close button is a square at the card's top-right corner, inset by a quarter of its side.
struct InterstitialLayout {
    PixelRect screen;
    PixelRect card;
    PixelRect closeButton;
    /// Pixel size of the "広告" title and of the countdown figures.
    int titleSize = 0;
    int countdownSize = 0;

    static InterstitialLayout For(int screenWidth, int screenHeight);
};

}  // namespace engine::ads::detail
