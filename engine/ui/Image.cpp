#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UiQuad.h"

namespace engine {

ENGINE_COMPONENT(Image)

void Image::Describe(Fields<Image>& fields) {
    // "type" names the component in a scene entry, so the image type is "imageType" there.
    fields.Setting("sprite", &Image::sprite)
        .Setting("imageType", &Image::type)
        .Setting("fillAmount", &Image::fillAmount);
    DescribeGraphic(fields);
    fields.Call("SetNativeSize", &Image::SetNativeSize);
}

void Image::SetNativeSize() {
    RectTransform* rect = rectTransform();
    if (!sprite || !rect) return;
    // A canvas unit is one pixel of a sprite made at 100 pixels per unit.
    const float scale = 100.0f / sprite->pixelsPerUnit();
    rect->anchorMax = rect->anchorMin;
    rect->sizeDelta = {sprite->rect().width * scale, sprite->rect().height * scale};
}

void Image::DrawUi(const CanvasDrawContext& context, Renderer& renderer) {
    if (DrawWithMaterial(context, renderer)) return;
    const Color color = DrawColor(context);
    const RectTransform* rect = rectTransform();
    if (color.a <= 0.0f || !rect) return;
    Rect local = rect->rect();
    Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
    if (type == Type::Filled) {
        const float fill = Mathf::Clamp01(fillAmount);
        if (fill <= 0.0f) return;
        local.width *= fill;
        uv.width *= fill;
    }
    const Texture* texture = sprite ? sprite->texture().get() : nullptr;
    detail::DrawLocalQuad(renderer, context.PixelBasis(transform()), local, texture, color, uv);
}

}  // namespace engine
