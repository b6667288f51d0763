#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class BoxCollider2D;
class Camera;
class Rigidbody2D;
}  // namespace engine

namespace game {

class DistanceManager;
class Flipper;
class PlayerDamageController;

/// The rabbit's controls. Every frame of `Main` or `Ending` it turns mouse, touch and keyboard input into
/// movement inside the rectangle spanned by `pointA` and `pointB`, and kick requests to `flippers`; in
/// every other state it holds `rb` still. A press (left mouse button or a finger landing) is a kick
/// request; holding and moving steers, by pulling toward the pointer (follow mode) or by the pointer's own
/// displacement once it has left the press point by more than `swipeThreshold` (drag mode). All pointers
/// share one press point: fingers are not told apart. A press that a HUD button takes (the pause
/// button) is that button's alone: it neither kicks nor steers. Space and a gamepad's south button are kick
/// requests too, with no press point: the rabbit stays where it is (during `Main` the pad's button is
/// read as its own key, not as a click at the pointer; in every other state it clicks again).
class PlayerMove : public engine::Component {
public:
    engine::Ref<engine::Rigidbody2D> rb;
    /// Made a trigger every frame of `Ending`.
    engine::Ref<engine::BoxCollider2D> _collider;
    /// Follow-mode smoothing rate (1/s) and keyboard speed (world units per second).
    float moveSpeed = 5.0f;
    /// Read only by the D debug key.
    engine::Ref<DistanceManager> distanceManager;
    /// Printed by the D debug key.
    float thresholdDistance = 0.0f;
    /// World units added to the pointer's height in follow mode, inside the ceiling and again after it.
    float heightOffset = 1.0f;
    engine::Ref<engine::AudioSource> audioSource;
    /// The kick sound; not started while `audioSource` still plays something.
    std::shared_ptr<const engine::AudioClip> flipper;
    /// Opposite corners of the rabbit's rectangle, in either order; read anew every frame.
    engine::Ref<engine::Transform> pointA;
    engine::Ref<engine::Transform> pointB;
    /// World units the pointer must travel from its press point (strictly more) to count as a swipe.
    float swipeThreshold = 0.5f;
    /// Minimum seconds between two accepted kick requests.
    float kickCooldown = 0.02f;
    /// The flippers a kick request drives, in order. An empty list counts as not set.
    std::vector<engine::Ref<Flipper>> flippers;
    /// A kick request opens or closes the ears instead of firing a timed kick.
    bool enableToggleMode = false;
    /// Drag mode when set, follow mode when clear.
    bool enableSwipeMovement = true;
    /// Kick requests are dropped while its damage time runs.
    engine::Ref<PlayerDamageController> damageController;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Describe(engine::Fields<PlayerMove>& fields);

private:
    void Move();
    void ExecuteKick();
    void ToggleEars();
    void CloseEarsForLaunch();
    void PressAt(engine::Vec3 screenPosition);
    void Release();
    void FollowToward(engine::Vec3 world);
    void DragWith(engine::Vec3 world);
    void LogMissingFlippers() const;
    engine::Vec3 ScreenToWorld(engine::Vec3 screenPosition) const;

    /// The scene's main camera, taken at start.
    engine::Ref<engine::Camera> mainCamera;
    bool isSwiping = false;
    /// World position of the current press, at the rabbit's depth.
    engine::Vec3 touchStartWorldPos;
    bool isEarsOpen = false;
    engine::Vec2 lastTouchPosition;
    /// Frame time (seconds) of the last accepted kick request; -1 accepts the first one of the play.
    float _lastKickTime = -1.0f;
};

}  // namespace game
