#pragma once

// The shipped game as the executable starts it (the start-up scene, headless, a fixed seed and frame
// time, the built-in player on), run in this process up to a moment of busy play: the game scene in
// `Main` with at least `eggs` eggs alive and a boss dashing. The benchmarks then time the frames that
// follow. Its data folder is a fresh temporary one, removed at the end.

#include "engine/app/Engine.h"
#include "engine/app/Options.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"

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
        // Play after play, so a search for the busiest moment is not cut short by the end of the first.
        const char* argv[] = {"earflip",    "--headless",     "--autoplay", "--autoplay-plays", "0",
                              "--seed",     seedText.c_str(), "--window",   window.c_str(),     "--data-dir",
                              data_.c_str()};
        std::string error;
        std::optional<engine::Options> options = engine::Options::Parse(11, argv, error);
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

    /// Makes eggs from the game's egg template (`Prefabs/Egg`, what BallGenerator drops; `Prefabs/Ball` is
    /// the boss weak points' continuous ball) until `eggs` are alive, at
    /// random points of the upper field, at rest. Calls outside the timed frames keep a play that
    /// spawns fewer eggs than a busy one at that many.
    void TopUpEggs(int eggs) {
        if (!eggPrefab_) {
            std::string error;
            eggPrefab_ = engine::LoadPrefab("Prefabs/Egg", error);
            if (!eggPrefab_) {
                std::fprintf(stderr, "bench: %s\n", error.c_str());
                std::exit(2);
            }
        }
        for (int alive = EggsAlive(); alive < eggs; ++alive) {
            engine::Instantiate(eggPrefab_,
                                {engine::Random::Range(-2.5f, 2.5f), engine::Random::Range(2.0f, 6.0f), 0.0f});
        }
    }

    void RunFrames(long long count) {
        for (long long i = 0; i < count; ++i) Frame();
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
    std::shared_ptr<const engine::Prefab> eggPrefab_;
    long long frames_ = 0;
};

/// The busiest moment of a run of `seed`: the first frame (counted from boot) at which play is on with
/// `eggs` eggs alive and a boss dashing, or else, within `maxFrames`, the frame with the most eggs alive
/// while a boss dashes. The run is the same for the same seed, so a fresh game run to that frame is in
/// that state again. Sets `eggsThen` to the eggs alive at that frame; 0 when a boss never dashed.
inline long long BusiestFrame(std::uint32_t seed, const std::string& window, int eggs, int maxFrames, int& eggsThen) {
    MidPlay game(seed, window);
    long long best = 0;
    eggsThen = 0;
    for (int i = 0; i < maxFrames; ++i) {
        game.Frame();
        if (!InPlay() || !BossDashing()) continue;
        const int alive = EggsAlive();
        if (alive > eggsThen) {
            eggsThen = alive;
            best = game.frames();
        }
        if (alive >= eggs) break;
    }
    return best;
}

/// A game of `seed` run to its busiest moment (see BusiestFrame), with a line saying what it found, and
/// topped up to `eggs` eggs (a play of the shipped difficulty rarely has more than ten at once).
inline std::unique_ptr<MidPlay> BusyGame(std::uint32_t seed, const std::string& window = "540x960", int eggs = 30) {
    int eggsThen = 0;
    const long long frame = BusiestFrame(seed, window, eggs, 60 * 60 * 10, eggsThen);
    if (frame == 0) {
        std::fprintf(stderr, "bench: no boss dashed in 10 minutes of play\n");
        std::exit(1);
    }
    auto game = std::make_unique<MidPlay>(seed, window);
    game->RunFrames(frame);
    std::printf("busy play at frame %lld: %d eggs alive (the first run saw %d), a boss %s", frame, EggsAlive(),
                eggsThen, BossDashing() ? "dashing" : "not dashing");
    game->TopUpEggs(eggs);
    game->Frame();
    std::printf("; topped up to %d eggs, and so kept before each measured frame\n", eggs);
    return game;
}

}  // namespace benchsupport
