#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include "effects/EasingType.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace game {

/// The handover between two bosses, on the succession object a dying boss activates in its place. As it
/// starts it clears the field (objects tagged "Chicken", then "Ball"), tints `bgImage` towards red over
/// 2 s, hides `nextBossObject`, silences the beaten stage's music (`bgmObject`) and runs the
/// controller's boss entrance (5 s of `BossAppear`) on itself. The rest is the scene's: a `Timeline` on
/// the same object calls the zooms, `PlayNextBGM` and finally `nextBoss`, after the entrance and the
/// zooms are over (an earlier `nextBoss` cuts the entrance short and leaves the play in `BossAppear`).
class NextBoss : public engine::Component {
public:
    /// The following boss's group; shown by `nextBoss()`.
    engine::Ref<engine::GameObject> nextBossObject;
    /// The orthographic camera zoomed; the main camera when unset.
    engine::Ref<engine::Camera> camera;
    /// Seconds of every zoom.
    float zoomTime = 1.0f;
    EasingType selectedEasing = EasingType::Linear;
    engine::Ref<engine::GameObject> bgmObject;
    engine::Ref<engine::GameObject> nextBgmObject;
    engine::Ref<engine::SpriteRenderer> bgImage;

    /// Both zoom from the camera's present size to `targetSize` over `zoomTime` along `selectedEasing`.
    /// A zoom started while another runs does not stop it: both write the size until the earlier ends.
    /// With reduced motion (`ComfortSettings`) neither zooms.
    void zoomOutCamera(float targetSize);
    void zoomInCamera(float targetSize);
    /// Shows `nextBossObject` and hides this object for good, which ends its sequences.
    void nextBoss();
    void PlayNextBGM();

    void Start() override;
    static void Describe(engine::Fields<NextBoss>& fields);

private:
    void StartZoom(float targetSize);
    engine::Sequence ZoomCamera(float startSize, float targetSize, float duration, EasingType easingType);
};

}  // namespace game
