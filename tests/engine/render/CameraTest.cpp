#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1.0e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1.0e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1.0e-3f);
}

struct ConversionCase {
    const char* name;
    int screenWidth;
    int screenHeight;
    Rect viewport;  // screen pixels; a zero width keeps the full screen
    Vec3 world;
    Vec3 screen;
};

// Camera at (1, 2, -10) with orthographic size 5: the view is 10 units tall, so a 960-pixel-tall
// viewport has 96 pixels per unit and a 720-pixel one 72. Screen z is the distance in front of it.
const ConversionCase kConversions[] = {
    {"full screen, camera centre", 540, 960, {}, {1, 2, 0}, {270, 480, 10}},
    {"full screen, origin", 540, 960, {}, {0, 0, 0}, {270 - 96, 480 - 192, 10}},
    {"full screen, top-right corner", 540, 960, {}, {1 + 2.8125f, 2 + 5, 5}, {540, 960, 15}},
    {"pillarboxed 9:16 in a wide window", 600, 960, {30, 0, 540, 960}, {0, 0, 0}, {30 + 270 - 96, 480 - 192, 10}},
    {"letterboxed 9:16 in a tall window", 540, 1080, {0, 60, 540, 960}, {1, 7, -4}, {270, 60 + 960, 6}},
    {"short viewport", 540, 960, {0, 120, 540, 720}, {0, 0, 0}, {270 - 72, 120 + 360 - 144, 10}},
};

TEST(Camera, ConvertsBetweenWorldAndScreenWithAndWithoutAViewport) {
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(c.name);
        testing::ScreenSizeScope screen(c.screenWidth, c.screenHeight);
        testing::World world;
        GameObject& object = world.CreateObject("Camera");
        object.transform().SetPosition({1, 2, -10});
        Camera& camera = object.AddComponent<Camera>();
        if (c.viewport.width > 0.0f) camera.SetPixelRect(c.viewport);

        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen);
        ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world);
    }
}

TEST(Camera, ViewportCornersAreTheEdgesOfTheView) {
    testing::ScreenSizeScope screen(540, 1080);
    testing::World world;
    GameObject& object = world.CreateObject("Camera");
    object.transform().SetPosition({1, 2, -10});
    Camera& camera = object.AddComponent<Camera>();
    camera.SetPixelRect({0, 60, 540, 960});

    // A 9:16 view 10 units tall is 5.625 wide.
    ExpectNear(camera.ViewportToWorldPoint({0, 0, 10}), {1 - 2.8125f, 2 - 5, 0});
    ExpectNear(camera.ViewportToWorldPoint({1, 1, 10}), {1 + 2.8125f, 2 + 5, 0});
    ExpectNear(camera.ViewportToScreenPoint({0.5f, 0.5f, 0}), {270, 60 + 480, 0});
    ExpectNear(camera.ScreenToViewportPoint({0, 60, 0}), {0, 0, 0});
    // The viewport is kept as a fraction of the screen, so it follows a resize.
    Screen::SetSize(1080, 2160);
    const Rect pixels = camera.pixelRect();
    EXPECT_FLOAT_EQ(pixels.y, 120.0f);
    EXPECT_FLOAT_EQ(pixels.height, 1920.0f);
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCameraElseTheFirstCamera) {
    testing::World world;
    Camera& untagged = world.CreateObject("Plain").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &untagged);

    GameObject& taggedObject = world.CreateObject("Main");
    taggedObject.SetTag("MainCamera");
    Camera& tagged = taggedObject.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &tagged);

    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &untagged);
    untagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
