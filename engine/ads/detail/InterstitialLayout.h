#pragma once

#include "engine/render/Renderer.h"

namespace engine::ads::detail {

/// Where the parts of the simulated interstitial go, in screen pixels with the origin at the top-left
/// corner. The dimming covers the whole screen; everything else is laid out inside the game area (the
/// part of the screen the game is drawn in), like the game's own UI: the card is centred in it, four
/// fifths of its width and two fifths of its height; the close button is a square at the card's
/// top-right corner, inset by a quarter of its side; the label sits in the upper three fifths of the card,
/// clear of the button and centred, the countdown in the band below, each drawn centred in its box and
/// shrunk when it would not fit.
struct InterstitialLayout {
    PixelRect screen;
    PixelRect area;
    PixelRect card;
    PixelRect closeButton;
    PixelRect titleBox;
    PixelRect countdownBox;
    /// Pixel size of the label and of the countdown figures.
    int titleSize = 0;
    int countdownSize = 0;

    /// `gameArea` is clipped to the screen; an empty one (or one wholly off the screen) stands for the
    /// whole screen.
    static InterstitialLayout For(int screenWidth, int screenHeight, PixelRect gameArea);
};

}  // namespace engine::ads::detail
