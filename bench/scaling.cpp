// How a frame grows with what is on the field.
// - Eggs: the shipped game headless (seed 7, 1/60 s frames, the built-in player) is run into play, then
//   kept at 10, 100 or 300 eggs alive: before every frame, eggs from the game's egg template (what
//   BallGenerator drops) are made at random points of the upper field until that many are alive. After
//   10 frames to settle, 120 frames are timed: median and worst frame. A fresh game for each count.
//   At 100 and 300 the eggs (radius 1.15 at scale 0.2) settle into a deep pile that fills the field;
//   hardly any leave it, so the top-ups make no eggs in most frames. Their hits kill the boss within
//   the timed frames, and the next boss's arrival clears every "Ball" at once: the top-up then makes
//   a whole field of eggs for the following frame. The program prints how many eggs the top-ups made
//   during the timed frames, the slowest frame's number and the Box2D contacts before it, so the worst
//   figure can be told apart as the pile's solver work or that clearing.
// - Labels: a canvas of 10, 100 or 1000 localized labels (Text filled by LanguageText) that do not
//   change, 600 frames timed, median frame.
//
//   build/release/bench/earflip_bench_scaling

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/headless/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/LabelScene.h"
#include "bench/common/MidPlay.h"
#include "bench/common/Stats.h"

namespace {

constexpr int kSettleFrames = 10;
constexpr int kEggFrames = 120;
constexpr int kLabelFrames = 600;

bool Eggs(int count) {
    using namespace benchsupport;
    MidPlay game(7);
    if (!game.RunUntilPlay(60 * 60 * 2)) {
        std::fprintf(stderr, "scaling: the play did not start\n");
        return false;
    }
    for (int i = 0; i < kSettleFrames; ++i) {
        game.TopUpEggs(count);
        game.Frame();
    }
    const b2World& world = game.engine().runtime().GetSystem<engine::PhysicsWorld>().native();
    std::vector<double> frames;
    std::vector<int> contactsBefore;
    int made = 0;
    for (int i = 0; i < kEggFrames; ++i) {
        const int alive = EggsAlive();
        game.TopUpEggs(count);
        made += std::max(0, count - alive);
        contactsBefore.push_back(world.GetContactCount());
        const Clock::time_point start = Clock::now();
        game.Frame();
        frames.push_back(MicrosecondsSince(start));
    }
    const auto slowest = static_cast<std::size_t>(std::max_element(frames.begin(), frames.end()) - frames.begin());
    std::printf(
        "%d eggs: %d alive after the last timed frame; %d made by the top-ups during the timed frames; "
        "slowest frame %zu of %d, %d contacts before it\n",
        count, EggsAlive(), made, slowest, kEggFrames, contactsBefore[slowest]);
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
