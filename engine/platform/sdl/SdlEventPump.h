#pragma once

#include "engine/core/System.h"

namespace engine::sdl {

/// Pumps SDL's events once per frame, at the start of the frame, just after the input system has
/// begun its frame (order -200), so that input, the window and the UI see this frame's events. The
/// engine adds it when a window is open; headless runs have no SDL video and no pump.
class SdlEventPump : public System {
public:
    int order() const override { return -190; }
    void BeginFrame(float unscaledDeltaTime) override;
};

}  // namespace engine::sdl
