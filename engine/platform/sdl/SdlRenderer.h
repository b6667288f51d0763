#pragma once

#include "engine/platform/sdl/detail/FontLibrary.h"
#include "engine/platform/sdl/detail/TilePixels.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace engine::sdl {

/// The SDL 2 renderer backend: on a window (accelerated with vsync where the driver offers it, else
/// SDL's software renderer), or offscreen on a memory surface with SDL's software renderer. The
/// offscreen form needs no video subsystem, so tests, benchmarks and headless screenshots use it with
/// no display. Text is rasterised with SDL_ttf. With SDL's software renderer an upright textured quad
/// drawn at another size than its texture region is drawn from tiles of the stretched picture, made
/// once for the visible part and kept while they are drawn, so a steady frame rescales nothing. On the
/// offscreen target the tiles, upright and rotated sprites and translucent or turned fills are drawn by
/// blitters of our own straight into the target's pixels (SDL's own coverage and blends, to within one
/// step of a channel), so a steady frame allocates nothing; a clear, or an opaque fill of the whole
/// target, waits and is skipped when an opaque fill or opaque stretched picture over the whole target
/// comes next. Main thread only.
class SdlRenderer final : public Renderer {
public:
    /// A renderer for an open window; null with `error` set when SDL refuses. The window must outlive it.
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, bool vsync, std::string& error);
    /// An offscreen target of `width` x `height` pixels, cleared to transparent black.
    static std::unique_ptr<SdlRenderer> Offscreen(int width, int height, std::string& error);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    PixelSize outputSize() const override;
    void Clear(Color color) override;
    void SetClipRect(const PixelRect* rect) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    std::shared_ptr<Texture> RasterizeText(const TextRequest& request) override;
    /// Makes the file's missing folders, encodes the picture in memory and replaces `file` through
    /// `WriteFileAtomically`, so the file holds either its old picture or the whole new one.
    bool SavePng(const std::string& file, std::string& error) override;
    void Present() override;

    /// The picture drawn so far this frame, read back from the target; null when the read fails.
    std::shared_ptr<Texture> ReadPixels();
    /// Whether presenting waits for the display's refresh.
    bool vsync() const { return vsync_; }
    SDL_Renderer* handle() const { return renderer_; }

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool vsync);
    /// The backend copy of a texture, created on first use.
    void* Upload(const Texture& texture);
    SDL_Surface* ReadSurface();
    /// Draws an upright quad of one colour whose texture region is drawn at another size from tiles of
    /// the stretched (and maybe mirrored) picture; false when the quad is not one (rotated, mixed
    /// colours, drawn unscaled) so the caller draws it as triangles.
    bool DrawScaledTiles(const Texture& texture, std::span<const Vertex> vertices, std::span<const int> indices);

    /// One tile of a texture region stretched to a size, the texture named by its serial.
    struct TileKey {
        std::uint64_t texture = 0;
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 0.0f;
        float v1 = 0.0f;
        std::uint32_t tint = 0;  // RGBA bytes
        int toWidth = 0;
        int toHeight = 0;
        bool mirrorX = false;
        bool mirrorY = false;
        int column = 0;
        int row = 0;
        bool operator==(const TileKey&) const = default;
    };
    struct TileKeyHash {
        std::size_t operator()(const TileKey& key) const;
    };
    struct Tile {
        detail::TilePixels pixels;
        SDL_Texture* texture = nullptr;  // SDL's copy, made only when drawing through SDL (a window)
        std::uint64_t lastFrame = 0;
    };
    /// The tile of `key`, made (into a spare tile when there is one) on first use; null when SDL refuses.
    const Tile* FindTile(const Texture& texture, const TileKey& key);

    /// Fills an upright whole-pixel rectangle of one colour: opaque without blending, translucent
    /// blended straight into the offscreen target; false when the quad is not one (or, translucent,
    /// there is no offscreen target).
    bool FillRectFast(std::span<const Vertex> vertices, std::span<const int> indices);
    /// Fills a quad of one colour whose sides are not upright (a turned particle) straight into the
    /// offscreen target, covering and blending the pixels SDL's triangles would; false when the quad is
    /// not one or there is no offscreen target.
    bool FillTurnedQuad(std::span<const Vertex> vertices, std::span<const int> indices);
    /// Draws a quad of one colour that is a parallelogram on screen and in the texture (a rotated or
    /// sheared sprite) straight into the offscreen target: nearest texel, tinted, blended as SDL blends;
    /// false when the quad is not one or there is no offscreen target.
    bool BlitAffineQuad(const Texture& texture, std::span<const Vertex> vertices, std::span<const int> indices);
    /// Carries out a clear that `Clear` left pending, before anything else touches the target.
    void FlushClear();
    /// Whether pictures are drawn straight into the offscreen target's pixels rather than through SDL.
    bool DrawsDirectly() const;
    /// The part of the target drawing may reach: the clip rectangle within the target.
    PixelRect VisibleRect() const;

    static constexpr int kTile = 256;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;  // the offscreen target, owned; null for a window
    bool vsync_;
    /// Textures hold a weak copy of this to know whether their backend copy may still be freed.
    std::shared_ptr<int> life_;
    detail::FontLibrary fonts_;
    std::vector<SDL_Vertex> scratch_;
    bool software_ = false;
    std::optional<PixelRect> clip_;
    /// A clear (or an opaque fill of the whole target, which is the same) not yet carried out on the
    /// offscreen target: dropped when an opaque fill or an opaque stretched picture over the whole
    /// target comes first, since nothing of it would show.
    std::optional<Color> pendingClear_;
    using TileMap = std::unordered_map<TileKey, Tile, TileKeyHash>;
    /// Tiles drawn this frame or the last; older ones go, with their map entries, to `spareTiles_` at
    /// `Present`.
    TileMap tiles_;
    std::vector<TileMap::node_type> spareTiles_;
};

}  // namespace engine::sdl
