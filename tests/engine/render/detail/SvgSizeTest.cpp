/*
 * Checks ReadSvgPixelSize on literal SVG texts: one table lists documents whose exact size must
 * come back, the other lists documents that must yield no size. Between them they draw the line at
 * a root svg element whose width and height are both quoted whole numbers, with 1 and 16384
 * accepted, 0 and 16385 not.
 */
#include "engine/render/detail/SvgSize.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::detail {
namespace {

TEST(SvgSize, ReadsPlainWholePixelSizesFromTheRootElementOnly) {
    struct Case {
        const char* document;
        int width;
        int height;
    };
    // The rows vary what may surround the size: a declaration, a doctype, a byte order mark,
    // single quotes, spaces round the equals sign, line breaks, either attribute order. The inner
    // rect's 900 must not replace the root's 12.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="76" viewBox="0 0 60 76"><rect/></svg>)", 60, 76},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<svg width='12px' height = \"7\"><rect width=\"900\"/></svg>", 12,
         7},
        {"\xEF\xBB\xBF<svg\n  height=\"16384\"\n  width=\"1\"/>", 1, 16384},
    };
    for (const Case& c : cases) {
        const auto size = ReadSvgPixelSize(c.document);
        ASSERT_TRUE(size) << c.document;
        EXPECT_EQ(size->width, c.width) << c.document;
        EXPECT_EQ(size->height, c.height) << c.document;
    }
}

// Each of these has a size only the rasteriser can tell (or none), so the art is rasterised at load.
TEST(SvgSize, LeavesEveryOtherDocumentToTheRasteriser) {
    // A comment, an entity declaration or a nested svg is enough for no answer, even where the
    // root's own size is plain.
    const char* const documents[] = {
        R"(<svg viewBox="0 0 60 76"></svg>)",
        R"(<svg width="60" viewBox="0 0 60 76"></svg>)",
        R"(<svg width="2.5" height="4"></svg>)",
        R"(<svg width="10mm" height="10mm"></svg>)",
        R"(<svg width="100%" height="100%"></svg>)",
        R"(<svg width="0" height="4"></svg>)",
        R"(<svg width="16385" height="4"></svg>)",
        R"(<svg width="4" height="4" width="8"></svg>)",
        R"(<svg width="4" height="4"><svg width="8" height="8"/></svg>)",
        R"(<!-- <svg width="1" height="1"> --><svg width="4" height="4"></svg>)",
        R"(<!DOCTYPE svg [<!ENTITY w "4">]><svg width="4" height="4"></svg>)",
        R"(<svg width="4" height="4)",
        R"(<svg width=4 height=4></svg>)",
        R"(<svgx width="4" height="4"></svgx>)",
        "",
    };
    for (const char* document : documents) EXPECT_FALSE(ReadSvgPixelSize(document)) << document;
}

}  // namespace
}  // namespace engine::detail
