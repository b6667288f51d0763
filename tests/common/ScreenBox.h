#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

namespace testsupport {

/// A rectangle on the screen, in output pixels, with the name of what it holds.
struct ScreenBox {
    std::string name;
    float left = 0.0f;
    float low = 0.0f;  // the smaller y
    float right = 0.0f;
    float high = 0.0f;  // the larger y

    /// Inside `outer`, within half a pixel.
    bool Inside(const ScreenBox& outer) const {
        return left >= outer.left - 0.5f && right <= outer.right + 0.5f && low >= outer.low - 0.5f &&
               high <= outer.high + 0.5f;
    }
    /// Sharing more than half a pixel with `other` in both directions.
    bool Overlaps(const ScreenBox& other) const {
        return left < other.right - 0.5f && other.left < right - 0.5f && low < other.high - 0.5f &&
               other.low < high - 0.5f;
    }
    std::string Describe() const {
        return name + " [" + std::to_string(left) + ", " + std::to_string(low) + " .. " + std::to_string(right) + ", " +
               std::to_string(high) + "]";
    }
};

/// A rect of `object`'s local space on the screen.
inline ScreenBox OnScreen(const engine::GameObject& object, const std::string& name, const engine::Rect& local) {
    const engine::Canvas* canvas = object.GetComponentInParent<engine::Canvas>();
    const engine::Vec2 a = canvas->LocalToScreenPoint(object.transform(), {local.x, local.y});
    const engine::Vec2 b =
        canvas->LocalToScreenPoint(object.transform(), {local.x + local.width, local.y + local.height});
    return {name, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

/// The element's rect on the screen.
inline ScreenBox BoxOf(const engine::GameObject& object) {
    return OnScreen(object, object.name(), object.GetComponent<engine::RectTransform>()->rect());
}

/// Where a drawn label's lines land on the screen: its last rasterised block, placed in its rect by its
/// alignment as the label draws it.
inline ScreenBox LinesOf(const engine::Text& text) {
    const engine::Rect box = text.rectTransform()->rect();
    const engine::Vec2 size = text.renderedSize();
    const int column = static_cast<int>(text.alignment) % 3;
    const int row = static_cast<int>(text.alignment) / 3;
    const float x = column == 0   ? box.x
                    : column == 1 ? box.x + (box.width - size.x) * 0.5f
                                  : box.x + box.width - size.x;
    const float y = row == 0 ? box.y + box.height - size.y : row == 1 ? box.y + (box.height - size.y) * 0.5f : box.y;
    return OnScreen(text.gameObject(), text.gameObject().name() + " \"" + text.text + "\"", {x, y, size.x, size.y});
}

}  // namespace testsupport
