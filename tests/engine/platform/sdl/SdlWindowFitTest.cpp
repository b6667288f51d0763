#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {
namespace {

// A window asked for larger than the display's usable area opens as large as fits, of the same shape,
// inside that area; one that fits, to the last pixel, keeps its size. Sizes are taken relative to the
// display the video driver reports, so the cases hold on any display.
TEST(SdlWindowFit, AWindowTooLargeForTheScreenShrinksToItKeepingItsShape) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Rect area;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &area), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_GT(area.w, 100);
    ASSERT_GT(area.h, 100);

    struct Case {
        const char* name;
        int width;
        int height;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"half the area", area.w / 2, area.h / 2, true},
        {"the whole area", area.w, area.h, true},
        {"one pixel too wide", area.w + 1, area.h, false},
        {"one pixel too tall", area.w, area.h + 1, false},
        {"a tall phone screen, 1080x2400 scaled to be taller than the area", area.h * 9 / 20, area.h * 5 / 4, false},
        {"a wide strip", area.w * 3, area.h / 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<std::string> lines;
        Log::SetStderrEnabled(false);
        const Log::SinkId sink = Log::AddSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        WindowOptions options;
        options.width = c.width;
        options.height = c.height;
        std::string error;
        std::unique_ptr<SdlWindow> window = SdlWindow::Open(options, error);
        Log::RemoveSink(sink);
        Log::SetStderrEnabled(true);
        ASSERT_TRUE(window) << error;
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
        SDL_GetWindowSize(window->handle(), &width, &height);
        SDL_GetWindowPosition(window->handle(), &x, &y);
        int fitLines = 0;
        for (const std::string& line : lines) fitLines += line.find("does not fit the screen") != std::string::npos;
        if (c.fits) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            EXPECT_EQ(fitLines, 0);
        } else {
            EXPECT_LE(width, area.w);
            EXPECT_LE(height, area.h);
            EXPECT_TRUE(width == area.w || height == area.h) << width << "x" << height << ": as large as fits";
            // The same shape, to the rounding of one pixel.
            EXPECT_NEAR(static_cast<double>(width) * c.height / c.width, height, 1.0) << width << "x" << height;
            EXPECT_EQ(fitLines, 1);
        }
        EXPECT_GE(x, area.x);
        EXPECT_GE(y, area.y);
        EXPECT_LE(x + width, area.x + area.w);
        EXPECT_LE(y + height, area.y + area.h);
        window.reset();
    }
    Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace engine::sdl
