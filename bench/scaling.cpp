// How a frame grows with what is on the field.
// - Eggs: the shipped game headless (seed 7, 1/60 s frames, the built-in player) is run into play, then
//   10, 100 or 300 eggs are made from the game's egg template (what BallGenerator drops) at random
//   points of the field; the next 60 frames (one second: every egg still falling) are timed. Median and
//   worst frame, and the eggs still alive at the end. A fresh game for each count.
// - Labels: a canvas of 10, 100 or 1000 localized labels (Text filled by LanguageText) that do not
//   change, 600 frames timed, median frame.
//
//   build/release/bench/earflip_bench_scaling

#include "engine/core/Random.h"
#include "engine/platform/headless/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/LabelScene.h"
#include "bench/common/MidPlay.h"
#include "bench/common/Stats.h"

namespace {

constexpr int kEggFrames = 60;
constexpr int kLabelFrames = 600;

bool Eggs(int count) {
    using namespace benchsupport;
    MidPlay game(7);
    if (!game.RunUntilPlay(60 * 60 * 2)) {
        std::fprintf(stderr, "scaling: the play did not start\n");
        return false;
    }
    std::string error;
    std::shared_ptr<const engine::Prefab> egg = engine::LoadPrefab("Prefabs/Ball", error);
    if (!egg) {
        std::fprintf(stderr, "scaling: %s\n", error.c_str());
        return false;
    }
    for (int i = 0; i < count; ++i) {
        engine::Instantiate(egg, {engine::Random::Range(-3.0f, 3.0f), engine::Random::Range(-1.0f, 6.5f), 0.0f});
    }
    std::vector<double> frames;
    for (int i = 0; i < kEggFrames; ++i) {
        const Clock::time_point start = Clock::now();
        game.Frame();
        frames.push_back(MicrosecondsSince(start));
    }
    std::printf("%d eggs made: %d eggs alive after %d frames\n", count, EggsAlive(), kEggFrames);
    const std::string key = "eggs_" + std::to_string(count);
    Result((key + "_median_us").c_str(), Median(frames), "us");
    Result((key + "_max_us").c_str(), Maximum(frames), "us");
    return true;
}

bool Labels(int count) {
    using namespace benchsupport;
    engine::testing::World world;
    engine::headless::NullRenderer renderer;
    world.runtime().GetSystem<engine::RenderSystem>().SetRenderer(&renderer);
    if (!world.LoadSceneText(LabelScene(count, 0))) return false;
    game::AESHelper::SetEncryptedInt("langID", 1);
    world.Step(3);
    std::vector<double> frames;
    for (int i = 0; i < kLabelFrames; ++i) {
        const Clock::time_point start = Clock::now();
        world.Step(1);
        frames.push_back(MicrosecondsSince(start));
    }
    Result(("labels_" + std::to_string(count) + "_median_us").c_str(), Median(frames), "us");
    world.runtime().GetSystem<engine::RenderSystem>().SetRenderer(nullptr);
    return true;
}

}  // namespace

int main() {
    for (int count : {10, 100, 300}) {
        if (!Eggs(count)) return 1;
    }
    for (int count : {10, 100, 1000}) {
        if (!Labels(count)) return 1;
    }
    return 0;
}
