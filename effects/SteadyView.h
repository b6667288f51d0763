#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

/// What reduced motion (`ComfortSettings`) makes of a camera shake: the camera's transform shakes as it
/// always does, so everything that reads it (where a press lands in the field, the player's aim) stays
/// exactly as it is and a play is the same play, but the frames are drawn from where the camera was as the
/// shake began. The component sets that place just before the frame is drawn (its `LateUpdate`, after the
/// tweens) and puts the shaken one back at the end of the frame.
///
/// Added to the shaken object by the first `HoldDuring`; without reduced motion it does nothing.
class SteadyView : public engine::Component {
public:
    /// A shake of `seconds` starts on `shaken` now. A shake that starts while one is held extends the hold
    /// and keeps the place the first one began at.
    static void HoldDuring(engine::GameObject& shaken, float seconds);

    void LateUpdate() override;
    static void Describe(engine::Fields<SteadyView>& fields);

private:
    engine::Sequence PutBackAfterDrawing(engine::Vec3 shaken);

    engine::Vec3 held_;
    float left_ = 0.0f;
};

}  // namespace game
