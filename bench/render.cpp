// Frame cost of drawing: 500 sprites (turning at random angles) and 50 text labels into an offscreen
// 540 x 960 target, 1000 frames per run; "ms/frame" is the wall time of one whole engine frame.
// - Software: SDL's software renderer on a memory surface (what tests and headless screenshots use);
//   turned sprites go through SDL's per-pixel triangle rasteriser, which dominates.
// - Gpu: SDL's accelerated renderer on a hidden window (needs a display, e.g. under xvfb-run; skipped
//   without one). Its picture is never presented to the screen.
// - NullRenderer: the same frame with no drawing, the engine's own share.
//
//   earflip_bench_render
//   earflip_bench_render --benchmark_filter=Software
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/headless/NullRenderer.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kSprites = 500;
constexpr int kLabels = 50;
constexpr int kFrames = 1000;

// Chooses the renderer in BuildStage; the scene built on top is the same for all three.
enum class Backend { Software, Gpu, Null };

// Owns everything a run needs. The labels and movers are borrowed pointers into the world's
// objects, so they must not outlive it.
struct Stage {
    // Filled only for the Gpu backend, whose renderer draws through this window and so has to go
    // first.
    std::unique_ptr<engine::sdl::SdlWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::testing::World> world;
    std::vector<engine::Text*> labels;
    std::vector<engine::Transform*> movers;

    ~Stage() {
        world->runtime().GetSystem<engine::RenderSystem>().SetRenderer(nullptr);
        world.reset();  // the scene's textures go before the renderer holding their copies
        renderer.reset();
        window.reset();
    }
};

// Creates the renderer before the world, then fills the scene with a camera, the sprites and the
// labels, and runs one frame.
std::unique_ptr<Stage> BuildStage(Backend backend) {
    engine::Screen::SetSize(540, 960);
    auto stage = std::make_unique<Stage>();
    std::string error;
    if (backend == Backend::Software) {
        stage->renderer = engine::sdl::SdlRenderer::Offscreen(540, 960, error);
    } else if (backend == Backend::Gpu) {
        engine::sdl::WindowOptions options;
        options.hidden = true;
        stage->window = engine::sdl::SdlWindow::Open(options, error);
        // Without vsync: presenting would otherwise wait for a display refresh.
        if (stage->window) stage->renderer = engine::sdl::SdlRenderer::ForWindow(stage->window->handle(), false, error);
    } else {
        stage->renderer = std::make_unique<engine::headless::NullRenderer>();
    }
    if (!stage->renderer) return nullptr;
    // Set a second time so that the world starts at 540 x 960 whatever opening a window or a
    // renderer did to the screen size.
    engine::Screen::SetSize(540, 960);
    stage->world = std::make_unique<engine::testing::World>();
    engine::testing::World& world = *stage->world;
    // Hands over a plain pointer; the Stage keeps ownership, so the renderer has to stay alive for
    // as long as it is set here.
    world.runtime().GetSystem<engine::RenderSystem>().SetRenderer(stage->renderer.get());

    engine::GameObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<engine::Camera>();

    const char* const art[] = {"art/egg", "art/ear_left", "art/ear_right", "art/rabbit_head", "art/boss_blob"};
    for (int i = 0; i < kSprites; ++i) {
        std::string loadError;
        engine::GameObject& object = world.CreateObject("Sprite");
        object.transform().SetPosition({engine::Random::Range(-2.8f, 2.8f), engine::Random::Range(-5.0f, 5.0f), 0});
        object.transform().SetRotationZ(engine::Random::Range(0.0f, 360.0f));
        object.transform().SetLocalScale({0.5f, 0.5f, 1});
        auto& sprite = object.AddComponent<engine::SpriteRenderer>();
        // The five pictures are used 100 times each. As 5 and 7 share no factor, each picture
        // turns up in all seven sorting orders, so neighbours in draw order are a mix of pictures.
        sprite.sprite = engine::Sprite::Load(art[i % 5], loadError);
        sprite.sortingOrder = i % 7;
        // Every tenth sprite turns during the run, 50 in all. Multiples of ten are also multiples
        // of five, so the movers are all "art/egg".
        if (i % 10 == 0) stage->movers.push_back(&object.transform());
    }

    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    for (int i = 0; i < kLabels; ++i) {
        engine::GameObject& object = world.CreateObject("Label");
        object.transform().SetParent(&canvas.transform(), false);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.sizeDelta = {500, 80};
        // Two staggered columns: even labels at x -270, odd ones at 270, each 36 lower than the
        // one before, from y 900 down to -864 for label 49.
        rect.SetAnchoredPosition({(i % 2 == 0 ? -270.0f : 270.0f), 900.0f - 36.0f * static_cast<float>(i)});
        auto& text = object.AddComponent<engine::Text>();
        // Half the labels are Japanese and half Latin, and the numbers run from 1000 to 2813
        // without repeating, so no two labels start with the same string.
        text.text = (i % 2 == 0 ? "スコア " : "SCORE ") + std::to_string(1000 + i * 37);
        text.fontSize = 40;
        text.alignment = engine::TextAnchor::MiddleCenter;
        stage->labels.push_back(&text);
    }
    // One untimed frame, so that work done only the first time a scene is drawn stays out of the
    // measurement.
    world.Step(1);
    return stage;
}

// Runs the timed loop on a fresh stage. The figure covers the whole loop body, so turning the
// sprites and building the new strings count as well as the engine's frame.
void RunFrames(benchmark::State& state, const char* name, Backend backend, bool changingText) {
    auto stage = BuildStage(backend);
    if (!stage) {
        state.SkipWithError("no renderer for this run (the GPU run needs a display)");
        return;
    }
    int frame = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++frame;
        // Turns by 3 degrees a frame, so the movers' angles differ from one frame to the next and
        // come round again after 120 frames.
        for (engine::Transform* mover : stage->movers) mover->SetRotationZ(mover->localRotationZ() + 3.0f);
        if (changingText) {
            // Takes labels 0, 10, 20, 30 and 40. All five get the same string, such as "スコア 17" in
            // frame 17, and it is new in each frame. It is set before Step so that this frame
            // draws it.
            for (std::size_t i = 0; i < stage->labels.size(); i += 10) {
                stage->labels[i]->text = "スコア " + std::to_string(frame);
            }
        }
        stage->world->Step(1);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const double perFrame = ms / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = perFrame;
    // Taken as the renderer reports it after the loop, with nothing subtracted for the untimed
    // frame in BuildStage.
    state.counters["rasterizations"] = static_cast<double>(stage->renderer->stats().textRasterizations);
    std::printf("%s: %.3f ms/frame over %lld frames\n", name, perFrame, static_cast<long long>(state.iterations()));
}

void BM_SoftwareStaticLabels(benchmark::State& state) {
    RunFrames(state, "software, static labels", Backend::Software, false);
}
// Differs from the static run only in the changing text, so the gap between their times is what
// five new strings a frame cost.
void BM_SoftwareFiveLabelsChangingEveryFrame(benchmark::State& state) {
    RunFrames(state, "software, 5 labels changing", Backend::Software, true);
}
void BM_GpuStaticLabels(benchmark::State& state) {
    RunFrames(state, "gpu (hidden window), static labels", Backend::Gpu, false);
}
// Subtracting this time from another backend's gives roughly what the drawing itself costs.
void BM_NullRendererSameScene(benchmark::State& state) { RunFrames(state, "null renderer", Backend::Null, false); }

}  // namespace

// With the count fixed, the framework makes no trial runs to find one, so RunFrames prints one
// line per repetition, and the sprites turn equally far in each benchmark.
BENCHMARK(BM_SoftwareStaticLabels)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFiveLabelsChangingEveryFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpuStaticLabels)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NullRendererSameScene)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
