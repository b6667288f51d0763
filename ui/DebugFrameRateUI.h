#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

/// Sets the application's target frame rate when it starts (it stays in force after this scene ends)
/// and shows the measured frame rate, 1 / the last frame's unscaled duration with one decimal ("59.8"),
/// in `_text` every frame.
class DebugFrameRateUI : public engine::Component {
public:
    engine::Ref<engine::Text> _text;
    int _targetFrameRate = 60;

    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<DebugFrameRateUI>& fields);
};

}  // namespace game
