#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace engine {
class Image;
class Material;
class Transform;
}  // namespace engine

namespace game {

/// Ends a scene, once, the first time its object is active: gives `maskImage` the material and drives
/// its "_Alpha" linearly over `transitionDuration` seconds (from 1 to 0 when `isFadeOut`, the iris
/// closing; from 0 to 1 otherwise), then shows `gameoverObject`, when set, until a press or 3 s, and
/// loads `nextScene`. While `targetObject` is set the mask's centre follows it on the screen every
/// frame. Scene changers only switch on an object holding a `Transition`.
class Transition : public engine::Component {
public:
    /// How long the game-over object stays at most, in seconds.
    static constexpr float kGameoverWaitSeconds = 3.0f;

    /// The mask's shader material, with its float "_Alpha"; shared with whatever else draws it.
    std::shared_ptr<engine::Material> _transitionMaterial;
    engine::Ref<engine::Image> maskImage;
    float transitionDuration = 1.0f;
    bool isFadeOut = true;
    engine::Ref<engine::Transform> targetObject;
    engine::SceneReference nextScene;
    engine::Ref<engine::GameObject> gameoverObject;

    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<Transition>& fields);

private:
    engine::Sequence BeginTransition();
    engine::Sequence Animate(std::shared_ptr<engine::Material> material, float time, bool fadeOut);
    /// True in the frame the primary mouse button went down or the first finger landed.
    static bool PressedThisFrame();
};

}  // namespace game
