#pragma once

#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Texture;

/// A texture stretched over its rect (a plain colour without one); `uvRect` picks the part shown
/// (0..1, top-left origin).
class RawImage : public Graphic {
public:
    std::shared_ptr<const Texture> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void DrawUi(const CanvasDrawContext& context, Renderer& renderer) override;
    static void Describe(Fields<RawImage>& fields);
};

}  // namespace engine
