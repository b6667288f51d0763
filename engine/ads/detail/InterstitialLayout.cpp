#include "engine/ads/detail/InterstitialLayout.h"

#include <algorithm>

namespace engine::ads::detail {

InterstitialLayout InterstitialLayout::For(int screenWidth, int screenHeight) {
    InterstitialLayout layout;
    layout.screen = {0, 0, screenWidth, screenHeight};
    const int cardWidth = screenWidth * 4 / 5;
    const int cardHeight = screenHeight * 2 / 5;
    layout.card = {(screenWidth - cardWidth) / 2, (screenHeight - cardHeight) / 2, cardWidth, cardHeight};
    // Big enough for a thumb even on a small window.
    const int side = std::max(32, screenWidth / 10);
    const int inset = side / 4;
    layout.closeButton = {layout.card.x + layout.card.width - inset - side, layout.card.y + inset, side, side};
    layout.titleSize = std::max(12, cardWidth / 6);
    layout.countdownSize = std::max(10, cardWidth / 12);
    return layout;
}

}  // namespace engine::ads::detail
