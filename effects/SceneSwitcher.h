#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

namespace game {

/// One page of a picture-story cutscene: its objects and the times, in seconds after the page is
/// shown, at which its speech bubbles and then its written sound effects pop up.
struct SceneElement {
    /// The page's root; hidden whenever another page is shown.
    engine::Ref<engine::GameObject> sceneObject;
    /// Switched on with the page (and hidden with it only if it lies under `sceneObject`).
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> character;
    std::vector<engine::Ref<engine::GameObject>> speechBubbles;
    std::vector<engine::Ref<engine::GameObject>> soundEffectsImages;
    /// One time per speech bubble; at least as many entries as bubbles.
    std::vector<float> speechTiming;
    /// One time per sound-effect image; at least as many entries as images.
    std::vector<float> soundTiming;

    static void Describe(engine::Fields<SceneElement>& fields);
};

/// Plays the pages of a cutscene on a timer, with no input, from the moment it starts. Page i stays
/// `sceneTimes[i]` seconds. The last page is shown twice: once in its turn and once more from its
/// start (its bubbles and sound effects hidden and replayed) when its time has run out; after its
/// time has run the second time `transitionObject` is switched on. The whole cutscene so lasts the sum
/// of the page times plus the last page's time once more. Sound effects never come before the page's
/// last bubble, whatever their timing.
class SceneSwitcher : public engine::Component {
public:
    std::vector<SceneElement> scenes;
    /// Seconds per page, by page index; at least as many entries as pages.
    std::vector<float> sceneTimes;
    /// The page now shown (run-time state).
    int currentSceneIndex = 0;
    /// Set once the index has run past the last page (run-time state).
    bool isLastSceneReached = false;
    /// Switched on when the cutscene is over; it holds the transition to the next scene. Without one
    /// the cutscene stays on its last page.
    engine::Ref<engine::GameObject> transitionObject;

    void Start() override;
    static void Describe(engine::Fields<SceneSwitcher>& fields);

private:
    void ShowScene(int index);
    void HideAllScenes();
    engine::Sequence NextSceneAfterDelay(float delay);
    engine::Sequence ShowSpeechAndSoundEffects(int index);
    /// `sceneTimes[index]`; a missing entry is a scene-setup fault, logged and read as 0.
    float SceneTime(int index) const;
};

}  // namespace game
