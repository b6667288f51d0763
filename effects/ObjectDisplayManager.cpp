/*
 * Plays a list of show, hold and hide steps as nested coroutines. `Start` launches
 * `ManageDisplaySequence`, which awaits `PlayTransition`, which in turn awaits `Fade` or
 * `ScaleTransition`; the next step waits until the inner one has finished. The active switch is
 * made on entry for appearing types and at the end for disappearing ones. Targets can be destroyed
 * while a coroutine is suspended, so the transitions test their references again after each frame.
 */
#include "effects/ObjectDisplayManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"

#include <string>

namespace game {

ENGINE_COMPONENT(ObjectDisplayManager)

namespace {

void SetActiveIfSet(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void ObjectDisplayManager::DisplayObjectSetting::Describe(engine::Fields<DisplayObjectSetting>& fields) {
    fields.Setting("targetObject", &DisplayObjectSetting::targetObject)
        .Setting("appearTransition", &DisplayObjectSetting::appearTransition)
        .Setting("appearDuration", &DisplayObjectSetting::appearDuration)
        .Setting("displayTime", &DisplayObjectSetting::displayTime)
        .Setting("disappearTransition", &DisplayObjectSetting::disappearTransition)
        .Setting("disappearDuration", &DisplayObjectSetting::disappearDuration);
}

void ObjectDisplayManager::Describe(engine::Fields<ObjectDisplayManager>& fields) {
    fields.Setting("displaySettings", &ObjectDisplayManager::displaySettings)
        .Setting("shouldLoop", &ObjectDisplayManager::shouldLoop)
        .Private("currentIndex", &ObjectDisplayManager::currentIndex);
}

void ObjectDisplayManager::Start() {
    if (!displaySettings.empty()) StartSequence(ManageDisplaySequence());
}

engine::Sequence ObjectDisplayManager::ManageDisplaySequence() {
    // The count is read once and `currentIndex` is not reset, so play begins at whatever entry the
    // index holds.
    const int count = static_cast<int>(displaySettings.size());
    while (currentIndex < count) {
        // This reference lives across the awaits below, so `displaySettings` must not be resized
        // while the sequence runs: a reallocation would leave it dangling.
        const DisplayObjectSetting& entry = displaySettings[static_cast<std::size_t>(currentIndex)];
        if (entry.appearTransition == TransitionType::None) {
            SetActiveIfSet(entry.targetObject.Get(), true);
        } else {
            co_await PlayTransition(entry.targetObject, entry.appearTransition, entry.appearDuration);
        }
        co_await engine::WaitForSeconds(entry.displayTime);
        if (entry.disappearTransition == TransitionType::None) {
            SetActiveIfSet(entry.targetObject.Get(), false);
        } else {
            co_await PlayTransition(entry.targetObject, entry.disappearTransition, entry.disappearDuration);
        }
        // With three entries, index 2 becomes (2 + 1) % 3 = 0 when looping; otherwise it becomes
        // 3, which ends the loop.
        currentIndex = shouldLoop ? (currentIndex + 1) % count : currentIndex + 1;
    }
}

engine::Sequence ObjectDisplayManager::PlayTransition(engine::Ref<engine::GameObject> targetObject,
                                                      TransitionType transitionType, float duration) {
    // The type alone decides the direction, not the side it is used on. `FadeOut` as an appear
    // transition therefore runs from 1 to 0 and switches the object off before `displayTime`
    // begins.
    switch (transitionType) {
        case TransitionType::FadeIn: co_await Fade(targetObject, 0.0f, 1.0f, duration, true); break;
        case TransitionType::FadeOut: co_await Fade(targetObject, 1.0f, 0.0f, duration, false); break;
        case TransitionType::CutIn:
            co_await ScaleTransition(targetObject, engine::Vec3::Zero(), engine::Vec3::One(), duration, true);
            break;
        case TransitionType::CutOut:
            co_await ScaleTransition(targetObject, engine::Vec3::One(), engine::Vec3::Zero(), duration, false);
            break;
        default: break;
    }
}

// The reference is taken by value, so the coroutine frame holds its own copy across suspensions.
engine::Sequence ObjectDisplayManager::Fade(engine::Ref<engine::GameObject> targetObject, float startAlpha,
                                            float endAlpha, float duration, bool setActiveAtStart) {
    engine::GameObject* target = targetObject.Get();
    if (!target) co_return;
    engine::Ref<engine::Image> image = target->GetComponent<engine::Image>();
    if (!image) {
        engine::Log::Error("フェード対象オブジェクト '" + target->name() +
                           "' にImageコンポーネントがありません！フェード処理をスキップします。");
        // Without an image there is nothing to fade, but the object still gets the active state
        // the fade would have ended in, at once and without waiting for `duration`.
        if (setActiveAtStart) {
            target->SetActive(true);
        } else if (engine::Mathf::Approximately(endAlpha, 0.0f)) {
            target->SetActive(false);
        }
        co_return;
    }
    if (setActiveAtStart) target->SetActive(true);
    // The colour is read once and written back whole, so a change made to red, green or blue
    // during the fade is overwritten.
    engine::Color color = image->color();
    float elapsed = 0.0f;
    // A duration of zero or less skips the loop, which also avoids the division, and goes straight
    // to the end alpha.
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        color.a = startAlpha + (endAlpha - startAlpha) * engine::Mathf::Clamp01(elapsed / duration);
        image->SetColor(color);
        co_await engine::NextFrame();
        if (!image) co_return;  // the faded object was destroyed meanwhile
    }
    color.a = endAlpha;
    image->SetColor(color);
    // The target is tested again because the loop's check covers the image alone.
    if (engine::Mathf::Approximately(endAlpha, 0.0f) && targetObject) targetObject->SetActive(false);
}

engine::Sequence ObjectDisplayManager::ScaleTransition(engine::Ref<engine::GameObject> targetObject,
                                                       engine::Vec3 startScale, engine::Vec3 endScale, float duration,
                                                       bool setActiveAtStart) {
    if (!targetObject) co_return;
    if (setActiveAtStart) targetObject->SetActive(true);
    // The object's own scale is not remembered: a `CutIn` ends at scale one whatever it was
    // before.
    targetObject->transform().SetLocalScale(startScale);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        targetObject->transform().SetLocalScale(
            engine::Vec3::Lerp(startScale, endScale, engine::Mathf::Clamp01(elapsed / duration)));
        co_await engine::NextFrame();
        // Without this test the next pass would dereference a target destroyed during the frame.
        if (!targetObject) co_return;
    }
    targetObject->transform().SetLocalScale(endScale);
    const engine::Vec3 gap = endScale - engine::Vec3::Zero();
    // Compares the squared length of the end scale, so the limit is a length of 1e-5. An end scale
    // of one gives 3 and stays on; zero gives 0 and is switched off.
    if (gap.x * gap.x + gap.y * gap.y + gap.z * gap.z < 1e-10f) targetObject->SetActive(false);
}

}  // namespace game
