#include "engine/ads/detail/InterstitialLayout.h"

#include <algorithm>

namespace engine::ads::detail {
namespace {

PixelRect Clipped(PixelRect rect, const PixelRect& screen) {
    const int x0 = std::max(rect.x, screen.x);
    const int y0 = std::max(rect.y, screen.y);
    const int x1 = std::min(rect.x + rect.width, screen.x + screen.width);
    const int y1 = std::min(rect.y + rect.height, screen.y + screen.height);
    if (x1 <= x0 || y1 <= y0) return screen;
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

InterstitialLayout InterstitialLayout::For(int screenWidth, int screenHeight, PixelRect gameArea) {
    InterstitialLayout layout;
    layout.screen = {0, 0, screenWidth, screenHeight};
    layout.area = Clipped(gameArea, layout.screen);
    const PixelRect& area = layout.area;
    const int cardWidth = area.width * 4 / 5;
    const int cardHeight = area.height * 2 / 5;
    layout.card = {area.x + (area.width - cardWidth) / 2, area.y + (area.height - cardHeight) / 2, cardWidth,
                   cardHeight};
    // Big enough for a thumb even on a small window, yet always on the card.
    const int side = std::max(1, std::min(std::max(32, area.width / 10), std::min(cardWidth, cardHeight) / 3));
    const int inset = side / 4;
    const int cardRight = layout.card.x + cardWidth;
    const int cardBottom = layout.card.y + cardHeight;
    layout.closeButton = {cardRight - inset - side, layout.card.y + inset, side, side};
    // The label's band keeps clear of the button on the right and as far from the left edge, so the
    // label stays centred on the card.
    const int margin = 2 * inset + side;
    const int split = layout.card.y + cardHeight * 3 / 5;
    layout.titleBox = {layout.card.x + margin, layout.closeButton.y, std::max(1, cardWidth - 2 * margin),
                       std::max(1, split - layout.closeButton.y)};
    layout.countdownBox = {layout.card.x + inset, split, cardWidth - 2 * inset,
                           std::max(1, cardBottom - inset - split)};
    layout.titleSize = std::max(1, std::min(cardWidth / 6, layout.titleBox.height * 2 / 3));
    layout.countdownSize = std::max(1, std::min(cardWidth / 12, layout.countdownBox.height / 2));
    return layout;
}

}  // namespace engine::ads::detail
