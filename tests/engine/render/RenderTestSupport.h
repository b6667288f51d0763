#pragma once

#include "engine/core/Screen.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace engine::testing {

/// Sets the screen size for one test and puts the previous one back.
class ScreenSizeScope {
public:
    ScreenSizeScope(int width, int height) : width_(Screen::width()), height_(Screen::height()) {
        Screen::SetSize(width, height);
    }
    ~ScreenSizeScope() { Screen::SetSize(width_, height_); }

private:
    int width_;
    int height_;
};

/// A world drawing into SDL's software renderer on a memory surface the size of the screen.
class OffscreenWorld {
public:
    OffscreenWorld(int width = 540, int height = 960) : screen_(width, height) {
        std::string error;
        renderer_ = sdl::SdlRenderer::Offscreen(width, height, error);
        EXPECT_TRUE(renderer_) << error;
        world_.runtime().GetSystem<RenderSystem>().SetRenderer(renderer_.get());
    }
    ~OffscreenWorld() { world_.runtime().GetSystem<RenderSystem>().SetRenderer(nullptr); }

    World& world() { return world_; }
    sdl::SdlRenderer& renderer() { return *renderer_; }
    /// The last presented picture.
    std::shared_ptr<Texture> Picture() { return renderer_->ReadPixels(); }

private:
    ScreenSizeScope screen_;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    // Declared last so its scene, and the textures it holds, go before the renderer.
    World world_;
};

inline bool Near(Color a, Color b, float tolerance = 2.5f / 255.0f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

inline std::string Describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

}  // namespace engine::testing
