/*
 * Supplies what UI graphics share: a RectTransform added when missing, the lookup of their canvas,
 * the final colour and an iris mask drawing path.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/detail/IrisMask.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    for (Transform* t = &transform(); t; t = t->parent()) {
        // There is no break here: a later match replaces an earlier one, so the outermost active
        // canvas wins.
        if (Canvas* here = t->GetComponent<Canvas>(); here && here->isActiveAndEnabled()) found = here;
    }
    return found;
}

Color Graphic::DrawColor(const CanvasDrawContext& context) const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * context.alpha};
}

bool Graphic::DrawWithMaterial(const CanvasDrawContext& context, Renderer& renderer) {
    if (!material || material->shader() != "IrisMask") return false;
    const RectTransform* rect = rectTransform();
    // Without a rect nothing is drawn, yet the result is true, as after a drawn mask; false is
    // kept for other materials.
    if (!rect) return true;
    detail::DrawIrisMask(renderer, context.PixelBasis(transform()), rect->rect(), material->GetFloat("_Alpha"),
                         DrawColor(context));
    return true;
}

}  // namespace engine
