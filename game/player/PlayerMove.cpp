/*
 * Turns mouse, touch, keyboard and gamepad input into kicks of the flippers and movement of the
 * rabbit. Update gates by time scale and game state, then Move handles the input in a fixed order:
 * mouse, kick keys, touches, axes, and last the clamp to the box between `pointA` and `pointB`.
 * PressAt records where a press began, which DragWith and the swipe threshold rely on. Every kick
 * request goes through ExecuteKick, where damage time and the cooldown can refuse it. In toggle
 * mode `isEarsOpen` is the one open-or-closed state for all flippers.
 */
#include "game/player/PlayerMove.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/player/Flipper.h"
#include "game/player/PlayerDamageController.h"

#include <algorithm>

namespace game {

ENGINE_COMPONENT(PlayerMove)

namespace {

// A press on one of the HUD's buttons (the pause button) is the button's: no kick and no steering.
bool PressTakenByButton() {
    const engine::UiSystem* ui = engine::Runtime::Current().FindSystem<engine::UiSystem>();
    const engine::Selectable* pressed = ui ? ui->pressed() : nullptr;
    return pressed && pressed->IsInteractable() && dynamic_cast<const engine::Button*>(pressed) != nullptr;
}

}  // namespace

void PlayerMove::Describe(engine::Fields<PlayerMove>& fields) {
    fields.Setting("rb", &PlayerMove::rb)
        .Setting("_collider", &PlayerMove::_collider)
        .Setting("moveSpeed", &PlayerMove::moveSpeed)
        .Setting("distanceManager", &PlayerMove::distanceManager)
        .Setting("thresholdDistance", &PlayerMove::thresholdDistance)
        .Setting("heightOffset", &PlayerMove::heightOffset)
        .Setting("audioSource", &PlayerMove::audioSource)
        .Setting("flipper", &PlayerMove::flipper)
        .Setting("pointA", &PlayerMove::pointA)
        .Setting("pointB", &PlayerMove::pointB)
        .Setting("swipeThreshold", &PlayerMove::swipeThreshold)
        .Setting("kickCooldown", &PlayerMove::kickCooldown)
        .Setting("flippers", &PlayerMove::flippers)
        .Setting("enableToggleMode", &PlayerMove::enableToggleMode)
        .Setting("enableSwipeMovement", &PlayerMove::enableSwipeMovement)
        .Setting("damageController", &PlayerMove::damageController)
        .Private("mainCamera", &PlayerMove::mainCamera)
        .Private("isSwiping", &PlayerMove::isSwiping)
        .Private("touchStartWorldPos", &PlayerMove::touchStartWorldPos)
        .Private("isEarsOpen", &PlayerMove::isEarsOpen)
        .Private("lastTouchPosition", &PlayerMove::lastTouchPosition)
        .Private("_lastKickTime", &PlayerMove::_lastKickTime);
}

void PlayerMove::Start() { mainCamera = engine::Camera::main(); }

void PlayerMove::Update() {
    // A game standing still (time scale 0: the quit dialog is open) takes no taps or drags; the press
    // that answers the dialog must not kick or move the rabbit once the play goes on.
    if (engine::Time::timeScale() == 0.0f) return;
    engine::Ref<GameController> controller = GameController::Instance();
    // No controller counts as `Opening`, so the rabbit stands still.
    const GameState state = controller ? controller->gameState() : GameState::Opening;
    // In normal play the pad's south button kicks where the rabbit is; elsewhere (the results, the
    // game-over screen) it clicks the button under the pointer.
    engine::Input::SetGamepadSouthClicks(state != GameState::Main);
    if (state != GameState::Main && state != GameState::Ending) {
        rb->SetVelocity({0.0f, 0.0f});
        return;
    }
    // The rabbit goes on moving in the win presentation but no longer pushes anything.
    if (state == GameState::Ending) _collider->SetIsTrigger(true);
    if (engine::Input::GetKeyDown(engine::KeyCode::U)) engine::Log::Info("[PlayerMove] Update is running");
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) {
        if (DistanceManager* meter = distanceManager.Get()) {
            engine::Log::Info(engine::Format("DistanceManager: currentDistance={0}, threshold={1}",
                                             meter->currentDistance, thresholdDistance));
        } else {
            engine::Log::Warning("[PlayerMove] distanceManager is not set; there is no distance to show");
        }
    }
    Move();
}

// The south-button switch belongs to Input and not to this object, so a rabbit disabled in `Main`
// would otherwise leave the button unable to click.
void PlayerMove::OnDisable() { engine::Input::SetGamepadSouthClicks(true); }

engine::Vec3 PlayerMove::ScreenToWorld(engine::Vec3 screenPosition) const {
    return mainCamera->ScreenToWorldPoint(screenPosition);
}

void PlayerMove::Move() {
    using engine::Input;
    const float h = Input::GetAxis("Horizontal");
    const float v = Input::GetAxis("Vertical");
    const float depth = transform().position().z;

    const bool onButton = PressTakenByButton();
    if (Input::GetMouseButtonDown(0) && !onButton) {
        ExecuteKick();
        PressAt(Input::mousePosition());
    }
    if (Input::GetMouseButton(0) && !onButton) {
        const engine::Vec3 world = ScreenToWorld(Input::mousePosition());
        // The pointer's z is replaced by the rabbit's depth, as PressAt does for the start point,
        // so the distance is measured in the plane. Once true, `isSwiping` holds until the next
        // press or release, even if the pointer comes back.
        if (engine::Vec3::Distance(touchStartWorldPos, {world.x, world.y, depth}) > swipeThreshold) isSwiping = true;
        if (!enableSwipeMovement)
            FollowToward(world);
        else if (isSwiping)
            DragWith(world);
    }
    // Not held back by `onButton`: a release must end the swipe and close open ears wherever the
    // pointer is.
    if (Input::GetMouseButtonUp(0)) Release();
    // A key's kick has no press point: the rabbit stays put (the arrow keys and WASD move it).
    if (Input::GetKeyDown(engine::KeyCode::Space) || Input::GetKeyDown(engine::KeyCode::GamepadSouth)) ExecuteKick();

    const int touchCount = onButton ? 0 : Input::touchCount();
    for (int i = 0; i < touchCount; ++i) {
        const engine::Touch touch = Input::GetTouch(i);
        const engine::Vec3 screen{touch.position.x, touch.position.y, 0.0f};
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                ExecuteKick();
                PressAt(screen);
                break;
            // Unlike the mouse, a touch needs the threshold in both modes and is measured again on
            // each move, so a finger back near its start moves nothing until it leaves again.
            case engine::TouchPhase::Moved: {
                const engine::Vec3 world = ScreenToWorld(screen);
                const engine::Vec2 planar{world.x - touchStartWorldPos.x, world.y - touchStartWorldPos.y};
                if (planar.Magnitude() > swipeThreshold) {
                    isSwiping = true;
                    if (enableSwipeMovement)
                        DragWith(world);
                    else
                        FollowToward(world);
                }
                break;
            }
            case engine::TouchPhase::Stationary: break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled: Release(); break;
        }
    }

    const float dt = engine::Time::deltaTime();
    transform().Translate({h * moveSpeed * dt, v * moveSpeed * dt, 0.0f});

    // Runs after all the movement above, so it bounds each kind of input. std::clamp needs its low
    // bound first, and min and max give that whichever point lies left or lower: x values of 3 and
    // -3 give -3 to 3.
    const engine::Vec3 a = pointA->position();
    const engine::Vec3 b = pointB->position();
    engine::Vec3 position = transform().position();
    position.x = std::clamp(position.x, std::min(a.x, b.x), std::max(a.x, b.x));
    position.y = std::clamp(position.y, std::min(a.y, b.y), std::max(a.y, b.y));
    transform().SetPosition(position);
}

void PlayerMove::PressAt(engine::Vec3 screenPosition) {
    touchStartWorldPos = ScreenToWorld(screenPosition);
    touchStartWorldPos.z = transform().position().z;
    isSwiping = false;
    lastTouchPosition = {touchStartWorldPos.x, touchStartWorldPos.y};
}

// The step is a fraction of what remains, so the rabbit slows as it nears the target. With a
// `heightOffset` of 1 and the camera at y 0, a pointer at -4 aims for -2 and one at 2 aims for 1.
void PlayerMove::FollowToward(engine::Vec3 world) {
    const float ceiling = mainCamera->transform().position().y;
    const engine::Vec3 current = transform().position();
    // The offset goes in before the ceiling and again after it: a low pointer puts the rabbit two offsets
    // above it, and the rabbit never rises above the camera's height plus one offset.
    const engine::Vec3 target{world.x, std::min(world.y + heightOffset, ceiling) + heightOffset, current.z};
    // Clamped so a long frame lands on the target and not past it: a `moveSpeed` of 5 gives 0.1 at
    // 0.02 s, while 1.5 at 0.3 s becomes 1.
    const float t = engine::Mathf::Clamp01(moveSpeed * engine::Time::deltaTime());
    transform().SetPosition(current + (target - current) * t);
}

// Moves by the pointer's travel since the last call, so the rabbit keeps its distance from the
// pointer. On the first drag `lastTouchPosition` still holds the press point, so the travel spent
// reaching the threshold is made up in one step.
void PlayerMove::DragWith(engine::Vec3 world) {
    transform().Translate({world.x - lastTouchPosition.x, world.y - lastTouchPosition.y, 0.0f});
    lastTouchPosition = {world.x, world.y};
}

void PlayerMove::Release() {
    if (enableSwipeMovement && enableToggleMode && isEarsOpen) CloseEarsForLaunch();
    isSwiping = false;
}

void PlayerMove::LogMissingFlippers() const {
    engine::Log::Error("Flippers array is null! Set the flippers of PlayerMove on '" + gameObject().name() +
                       "' in the scene.");
}

// Damage time and cooldown are checked before any state changes. A refused kick leaves
// `_lastKickTime` alone, so repeated taps do not lengthen the wait: with a cooldown of 0.5, a kick
// at 1.0 and tries at 1.2 and 1.4, the next is taken from 1.5.
void PlayerMove::ExecuteKick() {
    if (damageController->IsDamageTime()) return;
    const float now = engine::Time::time();
    if (now - _lastKickTime < kickCooldown) return;
    _lastKickTime = now;

    if (enableToggleMode) {
        ToggleEars();
    } else if (flippers.empty()) {
        LogMissingFlippers();
    } else {
        for (const engine::Ref<Flipper>& entry : flippers) {
            if (Flipper* ear = entry.Get())
                ear->ExecuteKick();
            else
                engine::Log::Warning("Flipper is null in array!");
        }
    }

    engine::AudioSource* source = audioSource.Get();
    // `flipper` is the sound clip here, not one of `flippers`. A kick while the source is still
    // playing adds no second sound.
    if (source && flipper && !source->isPlaying()) source->PlayOneShot(flipper);
}

void PlayerMove::ToggleEars() {
    const bool wasOpen = isEarsOpen;
    isEarsOpen = !isEarsOpen;
    if (flippers.empty()) {
        LogMissingFlippers();
        return;
    }
    for (const engine::Ref<Flipper>& entry : flippers) {
        Flipper* ear = entry.Get();
        if (!ear) continue;
        if (wasOpen)
            ear->CloseEars();
        else
            ear->OpenEarsContinuous();
    }
}

// Closes and never toggles, and skips ExecuteKick's checks, so a release during damage time or
// cooldown still closes the ears.
void PlayerMove::CloseEarsForLaunch() {
    if (flippers.empty()) {
        LogMissingFlippers();
        return;
    }
    for (const engine::Ref<Flipper>& entry : flippers) {
        if (Flipper* ear = entry.Get()) ear->CloseEars();
    }
    isEarsOpen = false;
}

}  // namespace game
