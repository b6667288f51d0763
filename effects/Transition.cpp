/*
 * Animates a mask's material, optionally holds a game-over object on screen, then loads the next
 * scene. Start launches that chain as one sequence, while Update separately keeps the mask centred
 * on its target each frame, during the game-over wait too.
 */
#include "effects/Transition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace game {

ENGINE_COMPONENT(Transition)

void Transition::Describe(engine::Fields<Transition>& fields) {
    fields.Setting("_transitionMaterial", &Transition::_transitionMaterial)
        .Setting("maskImage", &Transition::maskImage)
        .Setting("transitionDuration", &Transition::transitionDuration)
        .Setting("isFadeOut", &Transition::isFadeOut)
        .Setting("targetObject", &Transition::targetObject)
        .Setting("nextScene", &Transition::nextScene)
        .Setting("gameoverObject", &Transition::gameoverObject);
}

void Transition::Start() { StartSequence(BeginTransition()); }

void Transition::Update() {
    engine::Transform* target = targetObject.Get();
    engine::Image* mask = maskImage.Get();
    if (!target || !mask) return;
    const engine::Camera* camera = engine::Camera::main();
    const engine::Canvas* canvas = mask->canvas();
    if (!camera || !canvas) return;
    // The iris opens round the mask's pivot, so putting the pivot on the object's screen point centres
    // the opening on it.
    const engine::Vec3 screen = camera->WorldToScreenPoint(target->position());
    // The point goes from screen to canvas coordinates and from there to world space, because the
    // mask is placed by its world position.
    const engine::Vec2 local = canvas->ScreenToCanvasPoint({screen.x, screen.y});
    const engine::Vec3 world = canvas->transform().TransformPoint({local.x, local.y, 0.0f});
    // The mask keeps its own z; only x and y follow the target.
    const float depth = mask->transform().position().z;
    mask->transform().SetPosition({world.x, world.y, depth});
}

engine::Sequence Transition::BeginTransition() { co_await Animate(_transitionMaterial, transitionDuration, isFadeOut); }

engine::Sequence Transition::Animate(std::shared_ptr<engine::Material> material, float time, bool fadeOut) {
    if (engine::Image* mask = maskImage.Get()) {
        mask->material = material;
    } else {
        engine::Log::Error("[Transition] maskImage is not set; the scene changes with no mask.");
    }
    if (!material) engine::Log::Error("[Transition] _transitionMaterial is not set; the mask is not animated.");
    float current = 0.0f;
    // With a time of 1 s and frames of 0.4 s, a fade-out sets 1, 0.6 and 0.2, then leaves at 1.2.
    // A time of 0 skips the loop, so nothing is divided by it.
    while (current < time) {
        if (material) material->SetFloat("_Alpha", fadeOut ? 1.0f - current / time : current / time);
        co_await engine::EndOfFrame();
        current += engine::Time::deltaTime();
    }
    // The loop ends without setting the final value, so it is set here exactly, however the frames
    // fell.
    if (material) material->SetFloat("_Alpha", fadeOut ? 0.0f : 1.0f);

    if (engine::GameObject* gameover = gameoverObject.Get()) {
        gameover->SetActive(true);
        const double shownAt = engine::Time::timeAsDouble();
        // `shownAt` is captured by reference, which holds because it lives in this sequence for as
        // long as the wait does.
        co_await engine::WaitUntil([&shownAt] {
            return engine::Time::timeAsDouble() - shownAt >= kGameoverWaitSeconds || PressedThisFrame();
        });
        // The reference is looked up again, since the object may have gone during the wait.
        if (gameoverObject) gameoverObject->SetActive(false);
    }

    // Without a scene to load the sequence ends here and the current scene stays, with the mask at
    // its final value.
    if (nextScene.empty()) {
        engine::Log::Warning("nextScene is null! Cannot load scene.");
        co_return;
    }
    engine::SceneManager::LoadScene(nextScene.path);
}

bool Transition::PressedThisFrame() {
    if (engine::Input::GetMouseButtonDown(0)) return true;
    // The count is tested first, so touch 0 is read only when there is one.
    return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
}

}  // namespace game
