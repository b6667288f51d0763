#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// The difficulty buttons of the title. Starting stores Normal (1) as "difficultyNum", so leaving the
/// title without a choice plays Normal. A button stores its level first and then sends the player on:
/// into the opening the very first time (setting "hasSeenOP" and saving the store at once, so that a
/// player who quits during the opening has still seen it), into the game every later time. Buttons of a
/// stage without an opening clear `enableOPSkip`: they always go into their stage and leave "hasSeenOP"
/// alone, so the opening still comes the first time the player picks a stage that has one.
class SaveDifficulty : public engine::Component {
public:
    static constexpr const char* KEY_HAS_SEEN_OP = "hasSeenOP";

    /// Holds the transition into the opening.
    engine::Ref<engine::GameObject> transitionObject_First;
    /// Holds the transition into the game.
    engine::Ref<engine::GameObject> transitionObject_Second;
    /// Setting. Apply the first-run opening rule above; when false a button activates
    /// `transitionObject_Second` and neither reads nor writes "hasSeenOP".
    bool enableOPSkip = true;

    /// `levelnum`: 1 Normal, 0 Easy.
    void pushButton(int levelnum);

    void Start() override;
    static void Describe(engine::Fields<SaveDifficulty>& fields);
};

}  // namespace game
