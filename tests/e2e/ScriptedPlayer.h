#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include "game/eggs/Egg.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace testsupport {

// A player who taps four times a second: standing where it was dragged to, or following the eggs.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(engine::testing::World& world) : world_(world) {}

    void DragRabbitTo(float worldX) {
        engine::Input& input = engine::Input::Current();
        const engine::Vec2 start = ScreenOf(engine::GameObject::Find("Rabbit")->transform().position());
        const engine::Vec2 end = ScreenOf({worldX, engine::GameObject::Find("Rabbit")->transform().position().y, 0});
        input.PressMouse(0, start);
        world_.Step();
        for (int i = 1; i <= 20; ++i) {
            input.MoveMouse(start + (end - start) * (static_cast<float>(i) / 20.0f));
            world_.Step();
        }
        input.ReleaseMouse(0, end);
        world_.Step();
    }

    void TapFor(float seconds) {
        TapUntil([] { return false; }, seconds);
    }

    /// Taps until `done` holds after a frame, or for at most `seconds`; returns the seconds tapped.
    float TapUntil(const std::function<bool()>& done, float seconds) {
        engine::Input& input = engine::Input::Current();
        const engine::Vec2 at = ScreenOf(engine::GameObject::Find("Rabbit")->transform().position());
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int frame = 0; frame < frames; ++frame) {
            if (frame % 15 == 0) input.PressMouse(0, at);
            if (frame % 15 == 1) input.ReleaseMouse(0, at);
            world_.Step();
            for (engine::GameObject* ball : engine::GameObject::FindGameObjectsWithTag("Ball")) {
                if (auto* egg = ball->GetComponent<game::Egg>(); egg && egg->IsColisionFlliper()) sawMarkedEgg = true;
            }
            if (done()) return static_cast<float>(frame + 1) / 60.0f;
        }
        return seconds;
    }

    /// Like `TapUntil`, but while the finger is down between taps it drags the rabbit under the lowest
    /// falling egg that no kick has marked, as a player following the eggs would.
    float ChaseAndTapUntil(const std::function<bool()>& done, float seconds) {
        engine::Input& input = engine::Input::Current();
        engine::Vec3 press;
        engine::Vec2 pointer;
        float pressRabbitX = 0.0f;
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int frame = 0; frame < frames; ++frame) {
            const engine::Vec3 rabbit = engine::GameObject::Find("Rabbit")->transform().position();
            if (frame % 15 == 0) {
                press = rabbit;
                pressRabbitX = rabbit.x;
                pointer = ScreenOf(press);
                input.PressMouse(0, pointer);
            } else if (frame % 15 < 13) {
                const float aim = LowestEggX(rabbit).value_or(pressRabbitX);
                pointer = ScreenOf({press.x + (aim - pressRabbitX), press.y, 0.0f});
                input.MoveMouse(pointer);
            } else if (frame % 15 == 13) {
                input.ReleaseMouse(0, pointer);
            }
            world_.Step();
            for (engine::GameObject* ball : engine::GameObject::FindGameObjectsWithTag("Ball")) {
                if (auto* egg = ball->GetComponent<game::Egg>(); egg && egg->IsColisionFlliper()) sawMarkedEgg = true;
            }
            if (done()) return static_cast<float>(frame + 1) / 60.0f;
        }
        return seconds;
    }

    bool sawMarkedEgg = false;

private:
    /// The x of the lowest unmarked egg still above the rabbit's ears, within the rabbit's area.
    static std::optional<float> LowestEggX(engine::Vec3 rabbit) {
        std::optional<float> x;
        float lowest = 0.0f;
        for (engine::GameObject* ball : engine::GameObject::FindGameObjectsWithTag("Ball")) {
            const auto* egg = ball->GetComponent<game::Egg>();
            const engine::Vec3 at = ball->transform().position();
            if (!egg || egg->IsColisionFlliper() || at.y < rabbit.y + 1.0f || (x && at.y >= lowest)) continue;
            x = std::clamp(at.x, -2.2f, 2.2f);
            lowest = at.y;
        }
        return x;
    }
    static engine::Vec2 ScreenOf(engine::Vec3 world) {
        return static_cast<engine::Vec2>(engine::Camera::main()->WorldToScreenPoint(world));
    }
    engine::testing::World& world_;
};

/// Clicks a UI button where it is drawn on the screen: press and release on its centre.
inline void ClickButton(engine::testing::World& world, const engine::GameObject& button) {
    const engine::Canvas* canvas = button.GetComponentInParent<engine::Canvas>();
    const engine::Vec2 at = canvas->LocalToScreenPoint(button.transform(), {0.0f, 0.0f});
    engine::Input::Current().PressMouse(0, at);
    world.Step();
    engine::Input::Current().ReleaseMouse(0, at);
    world.Step();
}

}  // namespace testsupport
