/*
 * Puts a drawable on the render system's list when enabled and takes it off when disabled, which
 * does nothing if no render system is found.
 */
#include "engine/render/Drawable.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/detail/Serial.h"

namespace engine {

Drawable::Drawable() : serial_(detail::NextCreationSerial()) {}

void Drawable::OnEnable() { Runtime::Current().GetSystem<RenderSystem>().AddDrawable(*this); }

void Drawable::OnDisable() {
    if (auto* system = Runtime::Current().FindSystem<RenderSystem>()) system->RemoveDrawable(*this);
}

}  // namespace engine
