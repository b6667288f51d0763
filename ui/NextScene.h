#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// Moves the player to another scene: at once when it starts (`isStart`), or when its button is
/// pressed. A press may first ask the ad manager for an interstitial (`showAdBeforeTransition`); the
/// scene then loads from the manager's callback, which comes at once when no ad is due or ready. With
/// `enableOPSkip` the press follows the first-run rule of the opening: the first time it loads
/// `nextScene` (the opening) and sets "hasSeenOP", saved at once; every later time `skipScene`.
class NextScene : public engine::Component {
public:
    static constexpr const char* KEY_HAS_SEEN_OP = "hasSeenOP";

    engine::SceneReference nextScene;
    engine::SceneReference skipScene;
    bool isStart = false;
    bool enableOPSkip = false;
    bool showAdBeforeTransition = false;

    void PushButton();

    void Start() override;
    static void Describe(engine::Fields<NextScene>& fields);

private:
    void LoadTargetScene();
};

}  // namespace game
