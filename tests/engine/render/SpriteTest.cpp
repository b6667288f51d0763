/*
 * Checks how sprite art is found, sized, shared and described in scenes. Loading goes from an
 * asset path without an extension to a texture, and the sprite adds pixels per unit and a pivot on
 * top of it. The first test uses shipped art; the others write small images into a temporary asset
 * root, which a world must be given through its options before anything is loaded. Failures are
 * read from the error string or, for scenes, from the world's log.
 */
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/common/TempFolder.h"

namespace engine {
namespace {

// The shipped egg art is a 60 x 76 SVG.
TEST(Sprite, LoadsShippedSvgArtWithItsPixelSizeWithoutARenderer) {
    testing::World world;
    std::string error;
    auto egg = Sprite::Load("art/egg", error);
    ASSERT_TRUE(egg) << error;
    ASSERT_TRUE(egg->texture());
    EXPECT_EQ(egg->texture()->width(), 60);
    EXPECT_EQ(egg->texture()->height(), 76);
    // With no options given, a sprite has 100 pixels per unit and a centred pivot, so 60 x 76
    // pixels measure 0.6 x 0.76 units.
    EXPECT_FLOAT_EQ(egg->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(egg->pivot(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(egg->size().x, 0.6f);
    EXPECT_FLOAT_EQ(egg->size().y, 0.76f);

    // Shared per path and options; other options are another sprite over the same texture.
    EXPECT_EQ(Sprite::Load("art/egg", error), egg);
    auto finer = Sprite::Load("art/egg", error, {200.0f, {0.5f, 0.0f}});
    ASSERT_TRUE(finer);
    EXPECT_NE(finer, egg);
    // Compares pointers: changing the options must not load the image a second time.
    EXPECT_EQ(finer->texture(), egg->texture());
    // 76 pixels at 200 per unit.
    EXPECT_FLOAT_EQ(finer->size().y, 0.38f);
}

// A scratch asset root with art written by the test.
class ArtFolder : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(root_ / "art"); }
    // SVGs are filled red and PNGs green, so a pixel's colour tells which of the two was loaded.
    void WriteSvg(const std::string& name, int width, int height) {
        std::ofstream(root_ / "art" / (name + ".svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
            << "\"><rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#ff0000\"/></svg>";
    }
    void WritePng(const std::string& name, int width, int height) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 255, 0, 255));
        // A fatal assertion returns from this helper only, not from the calling test, and needs
        // the function to return void.
        ASSERT_EQ(IMG_SavePNG(surface, (root_ / "art" / (name + ".png")).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    // Points the world at the scratch folder, so "art/both" resolves to the images written by the
    // test.
    testing::WorldOptions Options() const {
        testing::WorldOptions options;
        options.assetRoot = root_;
        return options;
    }

    testsupport::TempFolder temp_{"art"};
    const std::filesystem::path& root_ = temp_.path();
};

TEST_F(ArtFolder, PrefersTheSvgAndFallsBackToThePng) {
    // Both images share a name but differ in size as well as colour, so a mix-up shows in either
    // check.
    WriteSvg("both", 10, 20);
    WritePng("both", 30, 40);
    WritePng("bitmap", 7, 9);
    testing::World world(Options());
    std::string error;

    auto both = Texture::Load("art/both", error);
    ASSERT_TRUE(both) << error;
    EXPECT_EQ(both->width(), 10);
    EXPECT_EQ(both->height(), 20);
    EXPECT_EQ(both->PixelAt(5, 5), Color(1, 0, 0, 1));

    auto bitmap = Texture::Load("art/bitmap", error);
    ASSERT_TRUE(bitmap) << error;
    EXPECT_EQ(bitmap->width(), 7);
    EXPECT_EQ(bitmap->height(), 9);
    EXPECT_EQ(bitmap->PixelAt(3, 3), Color(0, 1, 0, 1));

    EXPECT_FALSE(Texture::Load("art/missing", error));
    // With neither format present, the error names the SVG path, the one that is preferred.
    EXPECT_NE(error.find("art/missing.svg"), std::string::npos) << error;
}

TEST_F(ArtFolder, AFolderWhereArtShouldBeIsRefusedBeforeAnythingOpensIt) {
    // A folder with the name of an SVG: a check for existence alone would accept it.
    std::filesystem::create_directories(root_ / "art" / "hollow.svg");
    testing::World world(Options());
    std::string error;
    EXPECT_FALSE(Texture::Load("art/hollow", error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    // The system cuts a name at a NUL character, which lands this one on the art folder itself.
    error.clear();
    // The explicit length of 6 keeps the NUL and the x after it; without it the string would end
    // at "art/".
    EXPECT_FALSE(Texture::Load(std::string("art/\0x", 6), error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
}

TEST_F(ArtFolder, SceneSpriteFieldsReadOptionsAndReportBadOnes) {
    WriteSvg("block", 50, 100);
    testing::World world(Options());
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [{"name": "Block", "components": [
        {"type": "SpriteRenderer", "sprite": {"sprite": "art/block", "pixelsPerUnit": 50, "pivot": [0, 1]}}]}]})"))
        << world.LogText();
    auto* renderer = GameObject::Find("Block")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(renderer->sprite);
    // 50 x 100 pixels at 50 per unit give 1 x 2 units.
    EXPECT_EQ(renderer->sprite->size(), Vec2(1.0f, 2.0f));
    EXPECT_EQ(renderer->sprite->pivot(), Vec2(0.0f, 1.0f));

    // field is the raw JSON value put after "sprite": in the scene, and expected is a piece of the
    // error it must log.
    struct BadCase {
        const char* field;
        const char* expected;
    };
    const BadCase cases[] = {
        {R"({"sprite": "art/nothing"})", "art/nothing.svg"},
        {R"({"sprite": "art/block", "scale": 2})", "unknown key 'scale'"},
        {R"({"sprite": "art/block", "pixelsPerUnit": 0})", "pixelsPerUnit"},
        {R"("art/block")", "expected {\"sprite\""},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.field);
        // Without this, a message logged by an earlier case could satisfy the checks of this one.
        world.ClearLogs();
        const std::string scene =
            std::string(R"({"objects": [{"name": "Bad", "components": [{"type": "SpriteRenderer", "sprite": )") +
            c.field + "}]}]}";
        EXPECT_FALSE(world.LoadSceneText(scene));
        EXPECT_TRUE(world.HasLog(LogLevel::Error, c.expected)) << world.LogText();
        // Besides the cause, each error has to name the component and field, so an author can find
        // the bad entry.
        EXPECT_TRUE(world.HasLog(LogLevel::Error, "SpriteRenderer.sprite")) << world.LogText();
    }
}

}  // namespace
}  // namespace engine
