/*
 * Draws a texture, or whatever a replacing material supplies, over the object's rect, tinted by
 * the graphic's colour.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UiQuad.h"

namespace engine {

ENGINE_COMPONENT(RawImage)

void RawImage::Describe(Fields<RawImage>& fields) {
    fields.Setting("texture", &RawImage::texture);
    DescribeGraphic(fields);
}

void RawImage::DrawUi(const CanvasDrawContext& context, Renderer& renderer) {
    // A material that replaces the picture ends the draw here, before the alpha check, so texture
    // and uvRect go unused.
    if (DrawWithMaterial(context, renderer)) return;
    const Color color = DrawColor(context);
    const RectTransform* rect = rectTransform();
    if (color.a <= 0.0f || !rect) return;
    detail::DrawLocalQuad(renderer, context.PixelBasis(transform()), rect->rect(), texture.get(), color, uvRect);
}

}  // namespace engine
