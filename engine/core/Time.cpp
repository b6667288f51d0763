/*
 * Forwards the clock to the current `Runtime`, so no time state lives here; only the fixed step is
 * a constant.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {

float Time::deltaTime() { return Runtime::Current().deltaTime(); }
float Time::unscaledDeltaTime() { return Runtime::Current().unscaledDeltaTime(); }
// Narrowing to float costs precision as the clock grows: near 100000 s, steps are about 0.008 s.
// `timeAsDouble` avoids this.
float Time::time() { return static_cast<float>(Runtime::Current().time()); }
double Time::timeAsDouble() { return Runtime::Current().time(); }
float Time::unscaledTime() { return static_cast<float>(Runtime::Current().unscaledTime()); }
std::int64_t Time::frameCount() { return Runtime::Current().frameCount(); }
float Time::realtimeSinceStartup() { return Runtime::Current().realtimeSinceStartup(); }
float Time::timeScale() { return Runtime::Current().timeScale(); }
void Time::SetTimeScale(float scale) { Runtime::Current().SetTimeScale(scale); }
float Time::fixedDeltaTime() { return 0.02f; }

}  // namespace engine
