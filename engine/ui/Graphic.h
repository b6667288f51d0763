#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldsFwd.h"
#include "engine/ui/CanvasDrawContext.h"

#include <memory>

namespace engine {

class Canvas;
class RectTransform;
class Renderer;

/// Base of what a canvas draws (images, raw images, texts). A graphic fills its object's rect; it is
/// drawn when its object is active and it is enabled, in the UI tree's order (parents before
/// children, earlier siblings before later ones). With `raycastTarget` it catches the pointer over its
/// rect. The object keeps a `RectTransform` (one is added when missing).
class Graphic : public Component {
public:
    bool raycastTarget = true;
    /// A shader to draw with instead of the plain picture (the iris mask); shared, see `Material`.
    std::shared_ptr<Material> material;

    /// The graphic's own colour; its alpha fades it.
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    /// A multiplier on top of the colour, set by a button's colour tint (not saved in scenes).
    Color stateTint() const { return tint_; }
    void SetStateTint(Color tint) { tint_ = tint; }

    RectTransform* rectTransform() const;
    /// The root canvas above (or on) this object, or null.
    Canvas* canvas() const;

    void Awake() override;
    /// Draws the graphic into its canvas; called by the UI system during the canvas pass.
    virtual void DrawUi(const CanvasDrawContext& context, Renderer& renderer) = 0;

protected:
    /// color x state tint, with the canvas groups' alpha.
    Color DrawColor(const CanvasDrawContext& context) const;
    /// Draws the material's shader over the rect when it has one that replaces the picture; true then.
    bool DrawWithMaterial(const CanvasDrawContext& context, Renderer& renderer);

    template <class T>
    static void DescribeGraphic(Fields<T>& fields) {
        fields.Setting("color", static_cast<Color T::*>(&Graphic::color_))
            .Setting("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget))
            .Setting("material", static_cast<std::shared_ptr<Material> T::*>(&Graphic::material));
    }

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
};

}  // namespace engine
