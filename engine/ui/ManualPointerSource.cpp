/*
 * Keeps one pending pointer frame that the calls edit and each read returns, clearing the press
 * and release edges afterwards.
 */
#include "engine/ui/ManualPointerSource.h"

namespace engine {

void ManualPointerSource::Move(Vec2 position) {
    next_.position = position;
    next_.present = true;
}

void ManualPointerSource::Press(Vec2 position) {
    Move(position);
    next_.held = true;
    next_.pressed = true;
}

void ManualPointerSource::Release(Vec2 position) {
    Move(position);
    next_.held = false;
    next_.released = true;
}

void ManualPointerSource::Tap(Vec2 position) {
    Press(position);
    Release(position);
    next_.held = true;  // held within the frame of the press, as Input reports a tap
}

PointerFrame ManualPointerSource::Read() {
    PointerFrame frame = next_;
    next_.pressed = false;
    // After a tap one read returns held, pressed and released together; the next returns none of
    // them, while position and presence persist.
    if (next_.released) next_.held = false;
    next_.released = false;
    return frame;
}

}  // namespace engine
