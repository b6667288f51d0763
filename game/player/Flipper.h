#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace engine {
class HingeJoint2D;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

/// One ear (or leg) flipper: a hinge whose motor is always on and is driven either toward the active
/// end at `motorSpeed` or back to rest at -`motorSpeed`; the hinge's own limits stop it at each end.
///
/// Order within a frame: physics contacts (eggs read `IsMotorActive()` and `IsAnimating()` there), then
/// every `Update` (this flipper's own rule drives the motor from direct input, else back to rest), then
/// the sequences waiting for the next frame (a running kick re-activates the motor there). So a kick
/// holds the motor active for every physics step until it ends, while an `OpenEarsContinuous()` hold
/// lasts only until this flipper's next `Update` unless direct input keeps it.
class Flipper : public engine::Component {
public:
    engine::Ref<engine::HingeJoint2D> hingeJoint2D;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::shared_ptr<const engine::Sprite> normalSprite;
    std::shared_ptr<const engine::Sprite> activatedSprite;
    /// When set, `Update` holds the flipper active while Space, the right or the left mouse button is held.
    bool enableDirectInput = false;
    /// Degrees per second toward the active end; the rest direction uses its negation.
    float motorSpeed = -1000.0f;
    /// Maximum motor torque (N·m), the same in both directions.
    float maxMotorTorque = 10000.0f;
    /// Seconds that a kick holds the motor active.
    float kickDuration = 0.15f;

    /// The motor was last driven toward the active end.
    bool IsMotorActive() const { return _isMotorActive; }
    /// A kick is running or the ears are held open.
    bool IsAnimating() const { return _isAnimating; }
    float GetMotorSpeed() const { return motorSpeed; }
    /// Takes effect at the next motor update.
    void SetMotorSpeed(float speed) { motorSpeed = speed; }

    /// Starts a kick: a new sequence each call whose first step runs before this returns; earlier kicks
    /// keep running.
    void ExecuteKick();
    /// Stops every kick and holds the flipper active (until the next `Update`, see above).
    void OpenEarsContinuous();
    /// Stops every kick and returns the flipper to rest; logs "[<name>] CloseEars()".
    void CloseEars();

    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    static void Describe(engine::Fields<Flipper>& fields);

private:
    void ActivateMotor();
    void DeactivateMotor();
    void ShowSprite(const std::shared_ptr<const engine::Sprite>& sprite);
    engine::Sequence KickSequence();

    bool _isMotorActive = false;
    bool _isAnimating = false;
};

}  // namespace game
