/*
 * Runs the countdown that limits a play. Start fills the distance, and each Update takes the
 * frame's time off it, refreshes the label and slider, switches on the objects whose threshold has
 * been passed and, at zero, hands the loss to GameController. The remaining distance is also the
 * end mark: once it is at or below zero, Update returns at once, so the loss is not handled again.
 */
#include "game/flow/DistanceManager.h"

#include "engine/core/Culture.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include "game/flow/GameController.h"
#include "game/player/PlayerDamageController.h"
#include "storage/AESHelper.h"

namespace game {

ENGINE_COMPONENT(DistanceManager)

void ThresholdObject::Describe(engine::Fields<ThresholdObject>& fields) {
    fields.Setting("thresholdDistance", &ThresholdObject::thresholdDistance)
        .Setting("targetObject", &ThresholdObject::targetObject);
}

void DistanceManager::Describe(engine::Fields<DistanceManager>& fields) {
    fields.Setting("startingDistance", &DistanceManager::startingDistance)
        .Setting("isTimeCount", &DistanceManager::isTimeCount)
        .Setting("damageController", &DistanceManager::damageController)
        .Setting("distanceText", &DistanceManager::distanceText)
        .Setting("distanceSlider", &DistanceManager::distanceSlider)
        .Setting("thresholdObjects", &DistanceManager::thresholdObjects)
        .Private("currentDistance", &DistanceManager::currentDistance);
}

void DistanceManager::Start() {
    currentDistance = startingDistance;
    if (engine::Slider* slider = distanceSlider.Get()) {
        // The range is set to the whole distance first, so the value that follows shows as a full
        // slider.
        slider->maxValue = startingDistance;
        slider->SetValue(currentDistance);
    }
    UpdateDistanceText();
}

void DistanceManager::Update() {
    if (!isTimeCount || currentDistance <= 0.0f) return;
    float step = engine::Time::deltaTime();
    // Damage time scales the frame's step: with a factor of 3, a frame of 0.02 s takes off 0.06 m.
    if (damageController->IsDamageTime()) step *= damageController->DamageDistanceMultiplier();
    currentDistance -= step;
    UpdateDistanceText();
    for (const ThresholdObject& threshold : thresholdObjects) {
        // The comparison is strict: with a threshold of 50, exactly 50 m left switches nothing on
        // yet, while 49.98 m does.
        if (currentDistance >= threshold.thresholdDistance) continue;
        // Activating an active object changes nothing; nothing here deactivates one.
        if (engine::GameObject* target = threshold.targetObject.Get()) target->SetActive(true);
    }
    if (currentDistance <= 0.0f) HandleLoss();
}

void DistanceManager::UpdateDistanceText() {
    // The last step may overshoot, as 0.01 - 0.02 gives -0.01. The display then shows 0, while
    // currentDistance keeps the raw value.
    const float shown = currentDistance <= 0.0f ? 0.0f : currentDistance;
    if (engine::Text* label = distanceText.Get()) label->text = engine::Culture::FormatFixed(shown, 0) + " m";
    if (engine::Slider* slider = distanceSlider.Get()) slider->SetValue(shown);
}

void DistanceManager::HandleLoss() {
    engine::Log::Info("プレイヤーの負けです！");
    // Stored before the loss presentation starts, because that sequence saves the store when it
    // changes the state to GameOver.
    AESHelper::SetEncryptedBool("gameClear", false);
    // The flag as read back from the store, named: a bare "False" in the log says nothing.
    engine::Log::Info("[DistanceManager] gameClear = " +
                      engine::ToText(AESHelper::GetEncryptedBool("gameClear", false)));
    GameController::Instance()->GameOverAnimation();
}

}  // namespace game
