/*
 * Holds the screen size; `SetSize` checks each dimension separately, so (0, 720) changes only the
 * height.
 */
#include "engine/core/Screen.h"

namespace engine {
namespace {
int gWidth = 540;
int gHeight = 960;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }

void Screen::SetSize(int width, int height) {
    if (width > 0) gWidth = width;
    if (height > 0) gHeight = height;
}

}  // namespace engine
