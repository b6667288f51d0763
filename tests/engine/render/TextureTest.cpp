/*
 * Checks that SVG textures know their size at load but produce pixels only when these are first
 * read. hasPixels() is looked at before and after a read to see when that happens, so the order of
 * calls in each test matters. Shipped art is compared byte for byte with a direct rasterisation,
 * and small images written to a temporary asset root cover single pixels and art without a stated
 * size.
 */
#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/SurfacePixels.h"
#include "engine/testing/World.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/common/TempFolder.h"

namespace engine {
namespace {

// Rasterised straight from the file, the way art was read before its pixels were deferred.
std::vector<std::uint8_t> RasteriseFile(const std::filesystem::path& file, int& width, int& height) {
    SDL_RWops* source = SDL_RWFromFile(file.string().c_str(), "rb");
    SDL_Surface* surface = source ? IMG_LoadSVG_RW(source) : nullptr;
    // IMG_LoadSVG_RW does not close the stream it reads from, so that is done here.
    if (source) SDL_RWclose(source);
    std::vector<std::uint8_t> rgba = detail::CopySurfacePixels(surface, width, height);
    SDL_FreeSurface(surface);
    return rgba;
}

TEST(Texture, ShippedArtLoadsWithoutPixelsAndRasterisesLaterToWhatTheFileGivesAtOnce) {
    testing::World world;
    const std::filesystem::path art = Runtime::Current().AssetPath("art");
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(art)) {
        if (entry.path().extension() != ".svg") continue;
        const std::string path = "art/" + entry.path().stem().string();
        std::string error;
        auto texture = Texture::Load(path, error);
        ASSERT_TRUE(texture) << error;
        // Has to come before pixels() or PixelAt(), since reading either one rasterises the art.
        // Asking for width and height needs no pixels.
        EXPECT_FALSE(texture->hasPixels()) << path;
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> expected = RasteriseFile(entry.path(), width, height);
        EXPECT_EQ(texture->width(), width) << path;
        EXPECT_EQ(texture->height(), height) << path;
        // Compared inside EXPECT_TRUE so that a failure prints the path instead of two whole pixel
        // arrays.
        EXPECT_TRUE(texture->pixels() == expected) << path;
        EXPECT_TRUE(texture->hasPixels()) << path;
        ++checked;
    }
    // Without this, a folder holding no SVG files would let the test pass with nothing compared.
    EXPECT_GT(checked, 0);
}

class ScratchArt : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(temp_.path() / "art"); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the text is flushed and closed by the end of this
        // statement, before any load.
        std::ofstream(temp_.path() / "art" / (name + ".svg"), std::ios::binary) << text;
    }
    testing::WorldOptions Options() const {
        testing::WorldOptions options;
        options.assetRoot = temp_.path();
        return options;
    }
    testsupport::TempFolder temp_{"texture"};
};

TEST_F(ScratchArt, ReadingOnePixelRasterisesAndTheFileNoLongerMatters) {
    Write("flag",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
          "<rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" fill=\"#ff0000\"/>"
          "<rect x=\"2\" y=\"0\" width=\"2\" height=\"2\" fill=\"#0000ff\"/></svg>");
    testing::World world(Options());
    std::string error;
    auto flag = Texture::Load("art/flag", error);
    ASSERT_TRUE(flag) << error;
    ASSERT_FALSE(flag->hasPixels());
    // The text was read at load: art changed or gone on disk afterwards does not reach the pixels.
    std::filesystem::remove(temp_.path() / "art" / "flag.svg");
    // Columns 0 and 1 are red, 2 and 3 blue. Column 4 is just past the right edge, where a read
    // gives the clear colour.
    EXPECT_EQ(flag->PixelAt(0, 1), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(flag->PixelAt(3, 0), Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(flag->PixelAt(4, 0), Color::Clear());
    EXPECT_TRUE(flag->hasPixels());
}

TEST_F(ScratchArt, ArtSizedOnlyByItsViewBoxIsRasterisedAtLoadAtTheRasterisersSize) {
    Write("boxed",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 7 5\">"
          "<rect width=\"7\" height=\"5\" fill=\"#00ff00\"/></svg>");
    testing::World world(Options());
    std::string error;
    auto boxed = Texture::Load("art/boxed", error);
    ASSERT_TRUE(boxed) << error;
    // With no width and height attributes to take the size from, the pixels are already there
    // after loading.
    EXPECT_TRUE(boxed->hasPixels());
    EXPECT_EQ(boxed->width(), 7);
    EXPECT_EQ(boxed->height(), 5);
    // The last column and row of the 7 x 5 image, so the fill is shown to reach the far corner.
    EXPECT_EQ(boxed->PixelAt(6, 4), Color(0.0f, 1.0f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace engine
