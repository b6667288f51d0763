/*
 * Checks that a requested screenshot becomes a PNG of the right frame and size, and that requests
 * which cannot be met leave no file. Each request is made before a frame is stepped and takes
 * effect while that frame runs, so the tests step first and then look at the file or the log. The
 * last test goes through the engine's command line instead. All output goes into a temporary
 * folder owned by the fixture.
 */
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/headless/NullRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/detail/SurfacePixels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/common/TempFolder.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// Gives each test its own temporary folder. folder_ is a reference into temp_, so temp_ has to be
// declared first.
class Capture : public ::testing::Test {
protected:
    /// The PNG's pixels, or null when it cannot be read.
    static std::shared_ptr<Texture> ReadPng(const std::filesystem::path& file) {
        SDL_Surface* surface = IMG_Load(file.c_str());
        if (!surface) return nullptr;
        int width = 0;
        int height = 0;
        // The pixels are copied out before the surface is freed, so the texture does not depend on
        // SDL's memory.
        auto rgba = detail::CopySurfacePixels(surface, width, height);
        SDL_FreeSurface(surface);
        return std::make_shared<Texture>(width, height, std::move(rgba));
    }

    testsupport::TempFolder temp_{"capture"};
    const std::filesystem::path& folder_ = temp_.path();
};

TEST_F(Capture, WritesThePictureOfTheFrameItWasAskedInAtTheTargetSize) {
    testing::OffscreenWorld target(270, 480);
    testing::World& world = target.world();
    GameObject& object = world.CreateObject("Camera");
    Camera& camera = object.AddComponent<Camera>();
    camera.backgroundColor = Color::Red();
    // The test does not create the "shots" folder, so saving also has to cope with a missing
    // parent folder.
    const std::string file = (folder_ / "shots" / "frame2.png").string();
    // The callback runs before the frame is drawn, so a request made in it for frame 2 captures
    // frame 2 itself. The lambda holds references to file and camera, which both outlive the
    // Step() call.
    world.OnBeforeFrame([&](std::int64_t frame) {
        if (frame == 2) ScreenCapture::CaptureScreenshot(file);
        // From frame 3 on the picture is another colour: the file must hold frame 2.
        if (frame == 3) camera.backgroundColor = Color::Blue();
    });
    world.Step(3);

    auto png = ReadPng(file);
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->width(), 270);
    EXPECT_EQ(png->height(), 480);
    EXPECT_TRUE(testing::Near(png->PixelAt(135, 240), Color::Red())) << testing::Describe(png->PixelAt(135, 240));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "screenshot saved")) << world.LogText();
}

TEST_F(Capture, ATargetWithoutPixelsReportsInsteadOfWriting) {
    testing::World world;
    const std::string file = (folder_ / "none.png").string();
    // No renderer is attached yet, which is a different failure from the one below: a warning
    // here, an error for a renderer without pixels.
    ScreenCapture::CaptureScreenshot(file);
    world.Step(1);
    EXPECT_TRUE(world.HasLog(LogLevel::Warning, "no renderer")) << world.LogText();

    headless::NullRenderer renderer;
    world.runtime().GetSystem<RenderSystem>().SetRenderer(&renderer);
    ScreenCapture::CaptureScreenshot(file);
    world.Step(1);
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "keeps no pixels")) << world.LogText();
    EXPECT_FALSE(std::filesystem::exists(file));
    // Detached before the locals are destroyed, since the renderer goes before the world that
    // points at it.
    world.runtime().GetSystem<RenderSystem>().SetRenderer(nullptr);
}

TEST_F(Capture, HeadlessEngineTakesScreenshotsWithoutADisplay) {
    const std::string shot = (folder_ / "boot.png").string();
    const std::string late = (folder_ / "late.png").string();
    const std::string data = (folder_ / "data").string();
    // The option's value is a frame number, a colon and the output path.
    const std::string first = "2:" + shot;
    const std::string second = "9:" + late;
    const char* argv[] = {"earflip",      "--headless", "--frames", "3",
                          "--data-dir",   data.c_str(), "--scene",  "Assets/Scenes/Placeholder",
                          "--screenshot", first.c_str()};
    EXPECT_EQ(Engine::Main(static_cast<int>(std::size(argv)), argv, "Assets/Scenes/Placeholder"), 0);

    auto png = ReadPng(shot);
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->width(), Screen::width());
    EXPECT_EQ(png->height(), Screen::height());

    // A frame 9 would never come in a run of three: the command line is refused before anything runs.
    const char* lateArgv[] = {"earflip",    "--headless", "--frames",     "3",
                              "--data-dir", data.c_str(), "--screenshot", second.c_str()};
    EXPECT_EQ(Engine::Main(static_cast<int>(std::size(lateArgv)), lateArgv, "Assets/Scenes/Placeholder"),
              Engine::kExitUsage);
    EXPECT_FALSE(std::filesystem::exists(late));
}

}  // namespace
}  // namespace engine
