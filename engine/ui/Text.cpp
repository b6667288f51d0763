#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UiQuad.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Text)

void Text::Describe(Fields<Text>& fields) {
    fields.Setting("text", &Text::text)
        .Setting("fontSize", &Text::fontSize)
        .Setting("alignment", &Text::alignment)
        .Setting("bold", &Text::bold)
        .Setting("wrap", &Text::wrap)
        .Setting("shrinkToFit", &Text::shrinkToFit);
    DescribeGraphic(fields);
}

void Text::DrawUi(const CanvasDrawContext& context, Renderer& renderer) {
    const RectTransform* rect = rectTransform();
    if (!rect) return;
    const Rect box = rect->rect();
    const float unit = context.pixelsPerUnit();
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;

    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * unit)));
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(std::lround(box.width * unit))) : 0;
    const TextLineAlign align = column == 0   ? TextLineAlign::Left
                                : column == 1 ? TextLineAlign::Center
                                              : TextLineAlign::Right;
    // Compared in place: copying the text into a key each frame would allocate for every long label.
    const bool same = hasKey_ && key_.pixelSize == pixelSize && key_.bold == bold && key_.wrapWidth == wrapWidth &&
                      key_.align == align && key_.shrinkToFit == shrinkToFit && key_.text == text;
    if (!same) {
        // A failed rasterisation (no font, empty text) is remembered too, so it is not retried every frame.
        key_.text = text;
        key_.pixelSize = pixelSize;
        key_.bold = bold;
        key_.wrapWidth = wrapWidth;
        key_.align = align;
        key_.shrinkToFit = shrinkToFit;
        hasKey_ = true;
        texture_ = key_.text.empty()
                       ? nullptr
                       : renderer.RasterizeText({key_.text, key_.pixelSize, key_.bold, key_.wrapWidth, key_.align});
        // A pixel is kept free, so the line's anti-aliased edge stays inside the rect.
        const int fitWidth = static_cast<int>(std::floor(box.width * unit)) - 1;
        if (shrinkToFit && texture_ && texture_->width() > fitWidth && fitWidth > 0) {
            // Glyph widths grow with the size but not exactly in proportion: step down until it fits.
            int size = key_.pixelSize * fitWidth / texture_->width();
            const int smallest = std::max(1, key_.pixelSize / 2);
            for (; size >= smallest; --size) {
                std::shared_ptr<Texture> smaller =
                    renderer.RasterizeText({key_.text, size, key_.bold, key_.wrapWidth, key_.align});
                if (!smaller) break;
                texture_ = std::move(smaller);
                if (texture_->width() <= fitWidth) break;
            }
        }
        renderedSize_ = texture_ ? Vec2{texture_->width() / unit, texture_->height() / unit} : Vec2{};
    }
    if (!texture_) return;
    const Color color = DrawColor(context);
    if (color.a <= 0.0f) return;

    const float width = static_cast<float>(texture_->width()) / unit;
    const float height = static_cast<float>(texture_->height()) / unit;
    renderedSize_ = {width, height};
    float x = box.x;
    if (column == 1) x = box.x + (box.width - width) * 0.5f;
    if (column == 2) x = box.x + box.width - width;
    float y = box.y + box.height - height;  // upper
    if (row == 1) y = box.y + (box.height - height) * 0.5f;
    if (row == 2) y = box.y;

    detail::Basis toPixels = context.PixelBasis(transform());
    // An upright, unscaled label lands on whole pixels so its glyphs stay crisp.
    const bool upright = std::fabs(toPixels.axisX.y) < 1.0e-4f && std::fabs(toPixels.axisY.x) < 1.0e-4f &&
                         std::fabs(toPixels.axisX.x - unit) < 1.0e-3f * unit;
    if (upright) {
        const Vec2 topLeft = toPixels.Apply({x, y + height});
        toPixels.origin += Vec2{std::round(topLeft.x) - topLeft.x, std::round(topLeft.y) - topLeft.y};
    }
    detail::DrawLocalQuad(renderer, toPixels, {x, y, width, height}, texture_.get(), color);
}

}  // namespace engine
