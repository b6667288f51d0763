/*
 * Builds the mapping from a camera's world to output pixels, and tests boxes against its clip.
 * Screen coordinates have a bottom-left origin and output a top-left one, so y is flipped here,
 * and both axes are scaled by output size over Screen size.
 */
#include "engine/render/RenderView.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace engine {
namespace {

float OutputPerScreenX(PixelSize output) {
    return static_cast<float>(output.width) / static_cast<float>(Screen::width());
}
float OutputPerScreenY(PixelSize output) {
    return static_cast<float>(output.height) / static_cast<float>(Screen::height());
}

}  // namespace

bool RenderView::Overlaps(Vec2 min, Vec2 max) const {
    // Boxes that merely touch the clip's edge count as overlapping.
    return max.x >= static_cast<float>(clip.x) && min.x <= static_cast<float>(clip.x + clip.width) &&
           max.y >= static_cast<float>(clip.y) && min.y <= static_cast<float>(clip.y + clip.height);
}

PixelRect RenderView::ScreenToOutput(const Rect& screen, PixelSize output) {
    const float sx = OutputPerScreenX(output);
    const float sy = OutputPerScreenY(output);
    const float screenHeight = static_cast<float>(Screen::height());
    // Round the edges, not the size, so that neighbouring viewports share their border pixel.
    const int x0 = static_cast<int>(std::lround(screen.x * sx));
    // At scale 0.5, viewports 0..333 and 333..666 share the edge 166.5, rounded to 167 for both:
    // widths 167 and 166, with no gap or overlap.
    const int x1 = static_cast<int>(std::lround((screen.x + screen.width) * sx));
    const int y0 = static_cast<int>(std::lround((screenHeight - screen.y - screen.height) * sy));
    const int y1 = static_cast<int>(std::lround((screenHeight - screen.y) * sy));
    return {x0, y0, x1 - x0, y1 - y0};
}

RenderView RenderView::ForCamera(const Camera& camera, PixelSize output) {
    const float sx = OutputPerScreenX(output);
    const float sy = OutputPerScreenY(output);
    const Rect viewport = camera.pixelRect();
    const float unit = camera.pixelsPerUnit();
    const Vec3 eye = camera.transform().position();
    const float screenHeight = static_cast<float>(Screen::height());
    RenderView view;
    view.scaleX = unit * sx;
    view.scaleY = unit * sy;
    // Chosen so that the eye lands in the viewport's centre: with width 800, eye.x 2, unit 100 and
    // sx 1, origin.x is 200, and world x 2 maps to 200 + 200 = 400.
    view.origin = {(viewport.x + viewport.width * 0.5f - eye.x * unit) * sx,
                   (screenHeight - viewport.y - viewport.height * 0.5f + eye.y * unit) * sy};
    view.clip = ScreenToOutput(viewport, output);
    return view;
}

}  // namespace engine
