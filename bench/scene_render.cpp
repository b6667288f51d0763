// Drawing the shipped game scene at 1080 x 1920. The game runs headless on a 1080 x 1920 screen (seed
// 7, 1/60 s frames, the built-in player) into busy play with a boss dashing, kept at 30 eggs alive
// (MidPlay.h); then 120 whole
// frames are timed drawing with each renderer in turn:
// - software: SDL's software renderer on a 1080 x 1920 memory surface (what headless screenshots use);
// - window: SDL's renderer for a hidden 1080 x 1920 window, without vsync. It needs a display (run it
//   under xvfb-run); without one it is skipped. It prints which SDL renderer it got and, for OpenGL,
//   the GL_RENDERER string: under Xvfb there is no GPU, so that is Mesa's software rasteriser
//   (llvmpipe), not hardware.
//
//   build/release/bench/earflip_bench_scene_render
//   xvfb-run -a -s "-screen 0 1280x2048x24" build/release/bench/earflip_bench_scene_render

#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/MidPlay.h"
#include "bench/common/Stats.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kEggs = 30;
constexpr int kFrames = 120;

double MillisecondsPerFrame(benchsupport::MidPlay& game, engine::Renderer& renderer) {
    auto& render = game.engine().runtime().GetSystem<engine::RenderSystem>();
    render.SetRenderer(&renderer);
    game.Frame();  // the textures' first upload to this renderer
    std::vector<double> frames;
    for (int i = 0; i < kFrames; ++i) {
        game.TopUpEggs(kEggs);
        const benchsupport::Clock::time_point start = benchsupport::Clock::now();
        game.Frame();
        frames.push_back(benchsupport::MicrosecondsSince(start) / 1000.0);
    }
    render.SetRenderer(game.engine().renderer());
    return benchsupport::Median(frames);
}

}  // namespace

int main() {
    using namespace benchsupport;
    std::unique_ptr<MidPlay> busy = BusyGame(7, std::to_string(kWidth) + "x" + std::to_string(kHeight), kEggs);
    MidPlay& game = *busy;
    std::string error;
    std::unique_ptr<engine::sdl::SdlRenderer> software = engine::sdl::SdlRenderer::Offscreen(kWidth, kHeight, error);
    if (!software) {
        std::fprintf(stderr, "scene_render: no offscreen target: %s\n", error.c_str());
        return 1;
    }
    Result("render_software_ms", MillisecondsPerFrame(game, *software), "ms");

    engine::sdl::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.resizable = false;
    std::unique_ptr<engine::sdl::SdlWindow> window = engine::sdl::SdlWindow::Open(options, error);
    std::unique_ptr<engine::sdl::SdlRenderer> windowed;
    if (window) windowed = engine::sdl::SdlRenderer::ForWindow(window->handle(), false, error);
    if (windowed) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(windowed->handle(), &info);
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(windowed->handle(), &w, &h);
        std::printf("window renderer: SDL \"%s\" (%s), video driver %s, %d x %d\n", info.name,
                    (info.flags & SDL_RENDERER_ACCELERATED) != 0 ? "accelerated" : "software",
                    SDL_GetCurrentVideoDriver(), w, h);
        if (std::string(info.name).rfind("opengl", 0) == 0) {
            // The renderer's GL context is current: its GL_RENDERER string names what really draws.
            using GetString = const unsigned char* (*)(unsigned int);
            constexpr unsigned int kGlRenderer = 0x1F01;
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
            std::printf("GL renderer: %s\n", name ? reinterpret_cast<const char*>(name) : "(unknown)");
        }
        Result("render_window_ms", MillisecondsPerFrame(game, *windowed), "ms");
    } else {
        std::printf("window renderer: skipped, no window (%s)\n", error.c_str());
    }
    // The scene's textures go before the renderers that hold their copies, those before the window.
    game.engine().Finish();
    return 0;
}
