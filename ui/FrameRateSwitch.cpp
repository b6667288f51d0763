/*
 * Compares the readout's active state with the comfort setting every frame and switches the object
 * only when the two differ.
 */
#include "ui/FrameRateSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

#include "ui/ComfortSettings.h"

namespace game {

ENGINE_COMPONENT(FrameRateSwitch)

void FrameRateSwitch::Describe(engine::Fields<FrameRateSwitch>& fields) {
    fields.Setting("readout", &FrameRateSwitch::readout);
}

void FrameRateSwitch::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    // Applied here too, so the readout matches the setting before its first regular update.
    Update();
}

void FrameRateSwitch::Update() {
    engine::GameObject* shown = readout.Get();
    const bool on = ComfortSettings::ShowFrameRate();
    if (shown && shown->activeSelf() != on) shown->SetActive(on);
}

}  // namespace game
