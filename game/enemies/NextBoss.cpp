/*
 * Prepares the scene for the next boss and offers the steps that complete the change. Start does
 * the clearing, tinting and muting at once and launches the entrance sequence; the registered
 * calls then zoom the camera, start the new music and swap the boss objects when invoked from
 * outside. Both zoom calls share StartZoom, which checks the camera and the motion setting before
 * ZoomCamera writes the size frame by frame.
 */
#include "game/enemies/NextBoss.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"

#include "effects/Easing.h"
#include "game/flow/GameController.h"
#include "ui/ComfortSettings.h"

namespace game {

ENGINE_COMPONENT(NextBoss)

namespace {
// (255, 131, 138): the field turns red while the next boss comes in.
constexpr engine::Color kDangerTint{1.0f, 131.0f / 255.0f, 138.0f / 255.0f, 1.0f};
constexpr float kTintSeconds = 2.0f;
constexpr int kZoomFlashCount = 3;
constexpr float kZoomDecayFactor = 0.5f;
}  // namespace

void NextBoss::Describe(engine::Fields<NextBoss>& fields) {
    fields.Setting("nextBossObject", &NextBoss::nextBossObject)
        .Setting("camera", &NextBoss::camera)
        .Setting("zoomTime", &NextBoss::zoomTime)
        .Setting("selectedEasing", &NextBoss::selectedEasing)
        .Setting("bgmObject", &NextBoss::bgmObject)
        .Setting("nextBgmObject", &NextBoss::nextBgmObject)
        .Setting("bgImage", &NextBoss::bgImage)
        .Call("zoomOutCamera", &NextBoss::zoomOutCamera)
        .Call("zoomInCamera", &NextBoss::zoomInCamera)
        .Call("nextBoss", &NextBoss::nextBoss)
        .Call("PlayNextBGM", &NextBoss::PlayNextBGM);
}

void NextBoss::Start() {
    engine::DestroyObjectsWithTag("Chicken");
    engine::DestroyObjectsWithTag("Ball");
    if (engine::SpriteRenderer* background = bgImage.Get())
        engine::Tween::ColorTo(*background, kDangerTint, kTintSeconds);
    if (engine::GameObject* next = nextBossObject.Get()) next->SetActive(false);
    // The fallback is stored, so later zooms use the camera that was main at this moment.
    if (!camera) camera = engine::Camera::main();
    if (engine::GameObject* music = bgmObject.Get()) music->SetActive(false);
    // By now the field is cleared and the old music is off, so a missing controller costs the
    // entrance alone.
    if (GameController* controller = GameController::Instance().Get()) {
        StartSequence(controller->BossAppearing());
    } else {
        engine::Log::Error("[NextBoss] no GameController in the scene; the boss entrance is skipped.");
    }
}

// Zooming out or in depends on the target alone, as both calls run the same code: from a size of
// 5, a target of 8 shows more of the field and 3 shows less.
void NextBoss::zoomOutCamera(float targetSize) { StartZoom(targetSize); }

void NextBoss::zoomInCamera(float targetSize) { StartZoom(targetSize); }

void NextBoss::StartZoom(float targetSize) {
    engine::Camera* zoomed = camera.Get();
    // Tested before the motion setting, so a missing camera is reported even when zooms are turned
    // off.
    if (!zoomed) {
        engine::Log::Error("[NextBoss] no camera to zoom on " + gameObject().name() + ".");
        return;
    }
    // Reduced motion leaves the camera's size alone: the field neither pulls away nor rushes back.
    if (ComfortSettings::ReduceMotion()) return;
    StartSequence(ZoomCamera(zoomed->orthographicSize, targetSize, zoomTime, selectedEasing));
}

engine::Sequence NextBoss::ZoomCamera(float startSize, float targetSize, float duration, EasingType easingType) {
    float elapsed = 0.0f;
    // The camera is fetched anew each frame because it may go away between frames; the time runs
    // on regardless. A linear zoom from 5 to 8 over 1 s stands at 6.5 after half a second.
    while (elapsed < duration) {
        if (engine::Camera* zoomed = camera.Get())
            zoomed->orthographicSize = Easing::UseEasing(startSize, targetSize, elapsed, duration, easingType,
                                                         kZoomFlashCount, kZoomDecayFactor);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // Lands on the exact target, which the loop stops short of, and is the only write when the
    // duration is 0.
    if (engine::Camera* zoomed = camera.Get()) zoomed->orthographicSize = targetSize;
}

void NextBoss::nextBoss() {
    if (engine::GameObject* next = nextBossObject.Get()) next->SetActive(true);
    // Comes last because it ends this object's sequences: a zoom still running stays at the size
    // it has reached.
    gameObject().SetActive(false);
}

void NextBoss::PlayNextBGM() {
    // Start has already muted the old music, so neither track plays from this pair of objects
    // until this call.
    if (engine::GameObject* music = nextBgmObject.Get()) music->SetActive(true);
}

}  // namespace game
