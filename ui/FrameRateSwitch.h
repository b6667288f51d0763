#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

/// Shows `readout` (an object carrying a `DebugFrameRateUI` and its text) while the player's "show frame
/// rate" switch is on (`ComfortSettings::ShowFrameRate`), and hides it while it is off. It lives in the
/// start-up scene for the whole run, so the readout stays over every scene once switched on.
class FrameRateSwitch : public engine::Component {
public:
    engine::Ref<engine::GameObject> readout;

    void Awake() override;
    void Update() override;
    static void Describe(engine::Fields<FrameRateSwitch>& fields);
};

}  // namespace game
