#pragma once

#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Sprite;

/// A sprite stretched over its rect (a plain colour without a sprite). `Filled` shows only the part
/// `fillAmount` (0..1) from the left edge, cropping the picture rather than squeezing it. Scene settings:
/// sprite, color, raycastTarget, material, imageType ("Simple" or "Filled"), fillAmount.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };

    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    float fillAmount = 1.0f;

    /// Sizes the rect to the sprite's pixels (at 100 pixels per unit one canvas unit per pixel).
    void SetNativeSize();

    void DrawUi(const CanvasDrawContext& context, Renderer& renderer) override;
    static void Describe(Fields<Image>& fields);
};

template <>
struct EnumNames<Image::Type> {
    static constexpr std::array<std::pair<std::string_view, Image::Type>, 2> values{{
        {"Simple", Image::Type::Simple},
        {"Filled", Image::Type::Filled},
    }};
};

}  // namespace engine
