#pragma once

// The shipped game as the executable starts it (the start-up scene, headless, a fixed seed and frame
// time, the built-in player on), run in this process up to a moment of busy play: the game scene in
// `Main` with at least `eggs` eggs alive and a boss dashing. The benchmarks then time the frames that
// follow. Its data folder is a fresh temporary one, removed at the end.

#include "engine/app/Engine.h"
#include "engine/app/Options.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

#include "game/enemies/MoveWithinArea.h"
#include "game/flow/GameController.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace benchsupport {

inline constexpr const char* kStartUpScene = "Assets/Scenes/Build/First/Boot";
inline constexpr float kFrameTime = 1.0f / 60.0f;

/// The eggs in play (objects tagged "Ball" with a body).
inline int EggsAlive() {
    int eggs = 0;
    for (engine::GameObject* ball : engine::GameObject::FindGameObjectsWithTag("Ball")) {
        if (ball->GetComponent<engine::Rigidbody2D>()) ++eggs;
    }
    return eggs;
}

inline bool BossDashing() {
    for (engine::GameObject* boss : engine::GameObject::FindGameObjectsWithTag("Boss")) {
        const auto* mover = boss->GetComponent<game::MoveWithinArea>();
        if (mover && mover->isDashMovement) return true;
    }
    return false;
}

inline bool InPlay() {
    game::GameController* controller = game::GameController::Instance().Get();
    return controller && controller->gameState() == game::GameState::Main;
}

class MidPlay {
public:
    /// Boots the game; `window` is the headless screen size ("540x960" as the game's default).
    explicit MidPlay(std::uint32_t seed, const std::string& window = "540x960") {
        char pattern[] = "/tmp/earflip-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) data_ = made;
        const std::string seedText = std::to_string(seed);
        const char* argv[] = {"earflip",  "--headless",   "--autoplay", "--seed",     seedText.c_str(),
                              "--window", window.c_str(), "--data-dir", data_.c_str()};
        std::string error;
        std::optional<engine::Options> options = engine::Options::Parse(9, argv, error);
        if (!options) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::exit(2);
        }
        engine_ = std::make_unique<engine::Engine>(*options);
        if (!engine_->StartDisplay() || !engine_->Boot(kStartUpScene)) {
            std::fprintf(stderr, "bench: the game did not start\n");
            std::exit(2);
        }
    }
    ~MidPlay() {
        engine_.reset();
        std::error_code ec;
        if (!data_.empty()) std::filesystem::remove_all(data_, ec);
    }
    MidPlay(const MidPlay&) = delete;
    MidPlay& operator=(const MidPlay&) = delete;

    void Frame() {
        engine_->runtime().RunFrame(kFrameTime);
        ++frames_;
    }

    /// Runs frames until play is on with `eggs` eggs alive and a boss dashing; false when that does
    /// not happen within `maxFrames`.
    bool RunUntilBusy(int eggs, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            if (InPlay() && BossDashing() && EggsAlive() >= eggs) return true;
        }
        return false;
    }

    /// Runs frames until play is on (the title and opening behind).
    bool RunUntilPlay(int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            if (InPlay()) return true;
        }
        return false;
    }

    engine::Engine& engine() { return *engine_; }
    long long frames() const { return frames_; }

private:
    std::string data_;
    std::unique_ptr<engine::Engine> engine_;
    long long frames_ = 0;
};

}  // namespace benchsupport
