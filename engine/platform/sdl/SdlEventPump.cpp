/*
 * Runs PumpEvents once per BeginFrame; the frame time plays no part.
 */
#include "engine/platform/sdl/SdlEventPump.h"

#include "engine/platform/sdl/SdlEvents.h"

namespace engine::sdl {

void SdlEventPump::BeginFrame(float /*unscaledDeltaTime*/) { PumpEvents(); }

}  // namespace engine::sdl
