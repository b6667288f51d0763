#include "engine/ui/CanvasDrawContext.h"

#include "engine/core/Transform.h"

namespace engine {

detail::Basis CanvasDrawContext::PixelBasis(const Transform& element) const {
    // Every step is affine, so three mapped points give the whole map.
    const detail::Basis world = detail::Basis::Of(element);
    auto map = [&](Vec2 local) { return view.ToPixels(canvasBasis.Inverse(world.Apply(local))); };
    const Vec2 origin = map({0.0f, 0.0f});
    return {origin, map({1.0f, 0.0f}) - origin, map({0.0f, 1.0f}) - origin};
}

}  // namespace engine
