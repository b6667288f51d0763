/*
 * Plays a picture story with two kinds of sequence side by side: one waits out a page's time and
 * moves on, the other pops up that page's bubbles and sound effects. Start shows page 0 and begins
 * the first wait; a wait that ends shows the next page and starts the following wait, until
 * `isLastSceneReached` is set and the transition object comes on instead. With page times 2, 3 and
 * 4 the pages come at about 0, 2 and 5 s, the replay at 9 s and the transition at 13 s.
 */
#include "effects/SceneSwitcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"

#include <string>

namespace game {

ENGINE_COMPONENT(SceneSwitcher)

namespace {

// A reference that yields no object is passed over, so a page may leave out a background, a
// character or a single bubble.
void SetActiveIfSet(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* target = object.Get()) target->SetActive(active);
}

// Seconds since the page came up, on the clock the waits use.
float Since(double start) { return static_cast<float>(engine::Time::timeAsDouble() - start); }

}  // namespace

void SceneElement::Describe(engine::Fields<SceneElement>& fields) {
    fields.Setting("sceneObject", &SceneElement::sceneObject)
        .Setting("background", &SceneElement::background)
        .Setting("character", &SceneElement::character)
        .Setting("speechBubbles", &SceneElement::speechBubbles)
        .Setting("soundEffectsImages", &SceneElement::soundEffectsImages)
        .Setting("speechTiming", &SceneElement::speechTiming)
        .Setting("soundTiming", &SceneElement::soundTiming);
}

void SceneSwitcher::Describe(engine::Fields<SceneSwitcher>& fields) {
    fields.Setting("scenes", &SceneSwitcher::scenes)
        .Setting("sceneTimes", &SceneSwitcher::sceneTimes)
        .Private("currentSceneIndex", &SceneSwitcher::currentSceneIndex)
        .Private("isLastSceneReached", &SceneSwitcher::isLastSceneReached)
        .Setting("transitionObject", &SceneSwitcher::transitionObject);
}

void SceneSwitcher::Start() {
    ShowScene(0);
    StartSequence(NextSceneAfterDelay(SceneTime(0)));
}

void SceneSwitcher::ShowScene(int index) {
    if (index < 0 || index >= static_cast<int>(scenes.size())) return;
    HideAllScenes();
    const SceneElement& page = scenes[static_cast<std::size_t>(index)];
    SetActiveIfSet(page.sceneObject, true);
    SetActiveIfSet(page.background, true);
    SetActiveIfSet(page.character, true);
    // Needed above all for the replay of the last page, whose bubbles and images are still
    // switched on from its first showing.
    for (const auto& bubble : page.speechBubbles) SetActiveIfSet(bubble, false);
    for (const auto& image : page.soundEffectsImages) SetActiveIfSet(image, false);
    StartSequence(ShowSpeechAndSoundEffects(index));
}

void SceneSwitcher::HideAllScenes() {
    for (const SceneElement& page : scenes) SetActiveIfSet(page.sceneObject, false);
}

engine::Sequence SceneSwitcher::NextSceneAfterDelay(float delay) {
    co_await engine::WaitForSeconds(delay);
    if (!isLastSceneReached) {
        ++currentSceneIndex;
        // With three pages the index goes 0, 1, 2, then 3, which is set back to 2 for the replay.
        // With no pages it becomes -1, which ShowScene ignores and SceneTime reads as 0, so the
        // transition still comes on.
        if (currentSceneIndex >= static_cast<int>(scenes.size())) {
            currentSceneIndex = static_cast<int>(scenes.size()) - 1;
            // Set before the next wait starts, so that when that wait ends it skips this branch
            // and switches on the transition.
            isLastSceneReached = true;
        }
        ShowScene(currentSceneIndex);
        StartSequence(NextSceneAfterDelay(SceneTime(currentSceneIndex)));
        co_return;
    }
    SetActiveIfSet(transitionObject, true);
}

engine::Sequence SceneSwitcher::ShowSpeechAndSoundEffects(int index) {
    // Each wait is measured from the page's start, so a late bubble pushes nothing after it further
    // back than its own time; one whose time has passed comes on the next frame.
    const double start = engine::Time::timeAsDouble();
    // The reference is held across the waits below, so `scenes` must not be resized while a page
    // plays.
    const SceneElement& page = scenes[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < page.speechBubbles.size(); ++i) {
        // A bubble with no time of its own counts as due at 0, so it follows the one before it
        // without a further delay.
        const float at = i < page.speechTiming.size() ? page.speechTiming[i] : 0.0f;
        co_await engine::WaitForSeconds(at - Since(start));
        SetActiveIfSet(page.speechBubbles[i], true);
    }
    // Starts only after the last bubble is out: with that bubble at 4 s, an image timed at 2 s
    // gets a wait of -2 and comes right after it.
    for (std::size_t i = 0; i < page.soundEffectsImages.size(); ++i) {
        const float at = i < page.soundTiming.size() ? page.soundTiming[i] : 0.0f;
        co_await engine::WaitForSeconds(at - Since(start));
        SetActiveIfSet(page.soundEffectsImages[i], true);
    }
    if (isLastSceneReached) engine::Log::Info("最後のシーンの待機時間が終わりました");
}

float SceneSwitcher::SceneTime(int index) const {
    if (index >= 0 && index < static_cast<int>(sceneTimes.size())) return sceneTimes[static_cast<std::size_t>(index)];
    engine::Log::Error("[SceneSwitcher] sceneTimes has no entry for page " + std::to_string(index) +
                       "; give every page a time. The page is left at once.");
    return 0.0f;
}

}  // namespace game
