#include "engine/ui/InputPointerSource.h"

#include "engine/input/Input.h"

namespace engine {

PointerFrame InputPointerSource::Read() {
    PointerFrame frame;
    frame.position = Input::mousePosition().xy();
    // Input keeps the last place of a mouse that left the window; under a capture (a full-screen ad)
    // the pointer is not over the game at all, so nothing under it highlights.
    frame.present = !Input::isCaptured();
    frame.held = Input::GetMouseButton(0);
    frame.pressed = Input::GetMouseButtonDown(0);
    frame.released = Input::GetMouseButtonUp(0);
    return frame;
}

}  // namespace engine
