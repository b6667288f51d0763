#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

class Texture;

/// A size in output pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

/// A rectangle in output pixels, origin at the top-left corner of the target (rows grow downwards).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

/// One corner of a triangle: a position in output pixels (top-left origin), a colour that multiplies the
/// texture (or is the fill when there is none) and texture coordinates 0..1 (top-left origin).
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

/// Horizontal placement of the lines of a wrapped text block.
enum class TextLineAlign { Left, Center, Right };

/// What a text rasterisation is asked for. The text comes out white on transparent, so a colour is a
/// tint applied when it is drawn.
struct TextRequest {
    std::string text;  // UTF-8; '\n' starts a new line
    int pixelSize = 14;
    bool bold = false;
    /// Lines wrap at this width in pixels; 0 keeps each line whole.
    int wrapWidth = 0;
    TextLineAlign align = TextLineAlign::Left;
};

/// What a renderer has done since it was created; tests and benchmarks read it.
struct RenderStats {
    std::uint64_t frames = 0;         // Present calls
    std::uint64_t geometryCalls = 0;  // DrawGeometry calls
    std::uint64_t triangles = 0;
    std::uint64_t textRasterizations = 0;
    std::uint64_t textureUploads = 0;  // textures created in the backend
    std::uint64_t scaledTiles = 0;     // tiles of a texture region stretched to the size it is drawn at
};

/// The drawing backend: an SDL renderer on a window or an offscreen surface, or the headless null
/// renderer. Everything draws through `DrawGeometry` in output pixels; the render system works out the
/// placement. Main thread only. A renderer may outlive or die before the textures it has drawn: each
/// texture keeps the backend's copy of itself and frees it only while its renderer lives.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// The size of the target in pixels (the window's drawable size for a window).
    virtual PixelSize outputSize() const = 0;
    /// Fills the whole target, ignoring the clip rectangle.
    virtual void Clear(Color color) = 0;
    /// Limits drawing to `rect`; null lifts the limit.
    virtual void SetClipRect(const PixelRect* rect) = 0;
    /// Draws triangles (three indices each) blended over the target with straight alpha. A null texture
    /// fills with the vertex colours.
    virtual void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                              std::span<const int> indices) = 0;
    /// Rasterises a text block into a new texture (white glyphs with coverage in alpha), or null when no
    /// font is available or the text is empty. Counts `stats().textRasterizations`.
    virtual std::shared_ptr<Texture> RasterizeText(const TextRequest& request) = 0;
    /// Writes what has been drawn since the last `Present` to a PNG file. False, with `error` set, when
    /// the backend keeps no pixels or the file cannot be written.
    virtual bool SavePng(const std::string& file, std::string& error) = 0;
    /// Shows the frame (a window) or ends it (offscreen targets).
    virtual void Present() = 0;

    const RenderStats& stats() const { return stats_; }

    /// A quad from four corners in output pixels, in the order top-left, top-right, bottom-right,
    /// bottom-left of the texture region `uv` (x, y, width, height in 0..1, top-left origin).
    void DrawQuad(const Texture* texture, const Vec2 (&corners)[4], Color color, const Rect& uv = {0, 0, 1, 1});
    /// An axis-aligned filled rectangle in output pixels.
    void FillRect(const PixelRect& rect, Color color);

protected:
    RenderStats stats_;
};

}  // namespace engine
