/*
 * Sets the application's target frame rate once at the start, then writes the measured rate into a
 * label on each update.
 */
#include "ui/DebugFrameRateUI.h"

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"

namespace game {

ENGINE_COMPONENT(DebugFrameRateUI)

void DebugFrameRateUI::Describe(engine::Fields<DebugFrameRateUI>& fields) {
    fields.Setting("_text", &DebugFrameRateUI::_text).Setting("_targetFrameRate", &DebugFrameRateUI::_targetFrameRate);
}

void DebugFrameRateUI::Start() { engine::Application::SetTargetFrameRate(_targetFrameRate); }

void DebugFrameRateUI::Update() {
    engine::Text* label = _text.Get();
    if (!label) return;
    // The rate of this one frame, not an average: 0.02 seconds gives "50.0". Unscaled time keeps
    // slow motion out of it.
    label->text = engine::Format("{0:F1}", 1.0f / engine::Time::unscaledDeltaTime());
}

}  // namespace game
