#include "engine/platform/sdl/SdlRenderer.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/detail/PixelBlend.h"
#include "engine/platform/sdl/detail/TriangleFill.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/SurfacePixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace engine::sdl {
namespace {

// The grid vertex positions are snapped to: 1/16 of a pixel, too fine to see.
constexpr float kSubpixels = 16.0f;

Uint8 ToByte(float channel) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(channel) * 255.0f)); }

void DestroyTexture(void* handle) { SDL_DestroyTexture(static_cast<SDL_Texture*>(handle)); }

// A PNG is encoded into memory first, so the file can be replaced atomically: a screenshot taken again
// under the same name, or a crash while writing, never leaves half a picture behind.
struct MemoryFile {
    std::string bytes;
    std::size_t position = 0;
};

MemoryFile& MemoryOf(SDL_RWops* stream) { return *static_cast<MemoryFile*>(stream->hidden.unknown.data1); }

Sint64 SDLCALL MemorySize(SDL_RWops* stream) { return static_cast<Sint64>(MemoryOf(stream).bytes.size()); }

Sint64 SDLCALL MemorySeek(SDL_RWops* stream, Sint64 offset, int whence) {
    MemoryFile& file = MemoryOf(stream);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(file.position);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(file.bytes.size());
    if (base + offset < 0) return SDL_SetError("seek before the start of the picture");
    file.position = static_cast<std::size_t>(base + offset);
    return base + offset;
}

size_t SDLCALL MemoryRead(SDL_RWops* /*stream*/, void* /*data*/, size_t /*size*/, size_t /*count*/) { return 0; }

size_t SDLCALL MemoryWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    MemoryFile& file = MemoryOf(stream);
    const std::size_t total = size * count;
    if (file.position + total > file.bytes.size()) file.bytes.resize(file.position + total);
    std::memcpy(file.bytes.data() + file.position, data, total);
    file.position += total;
    return count;
}

int SDLCALL MemoryClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

/// Encodes `surface` as PNG bytes; false, with `error` set, when SDL_image cannot.
bool EncodePng(SDL_Surface* surface, std::string& bytes, std::string& error) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        error = std::string("SDL_AllocRW: ") + SDL_GetError();
        return false;
    }
    MemoryFile file;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = MemorySize;
    stream->seek = MemorySeek;
    stream->read = MemoryRead;
    stream->write = MemoryWrite;
    stream->close = MemoryClose;
    stream->hidden.unknown.data1 = &file;
    // freedst: the stream is closed (and freed) whether the encoding succeeds or not.
    if (IMG_SavePNG_RW(surface, stream, 1) != 0) {
        error = std::string("IMG_SavePNG: ") + IMG_GetError();
        return false;
    }
    bytes = std::move(file.bytes);
    return true;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool vsync)
    : renderer_(renderer), surface_(surface), vsync_(vsync), life_(std::make_shared<int>(0)) {
    // Untextured geometry ignores vertex alpha unless the draw blend mode is BLEND.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    // Textures still alive must not free their copies after SDL_DestroyRenderer has.
    life_.reset();
    for (const auto& entry : tiles_) SDL_DestroyTexture(entry.second.texture);
    for (const TileMap::node_type& spare : spareTiles_) SDL_DestroyTexture(spare.mapped().texture);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, bool vsync, std::string& error) {
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
        Log::Warning(std::string("[Render] no accelerated renderer (") + SDL_GetError() + "); using the software one");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = std::string("SDL_CreateRenderer failed: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const bool hasVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::Info(std::string("[Render] renderer ") + (info.name ? info.name : "?") + (hasVsync ? " with vsync" : ""));
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr, hasVsync));
}

std::unique_ptr<SdlRenderer> SdlRenderer::Offscreen(int width, int height, std::string& error) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("SDL_CreateRGBSurfaceWithFormat failed: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("SDL_CreateSoftwareRenderer failed: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, false));
}

PixelSize SdlRenderer::outputSize() const {
    PixelSize size;
    if (SDL_GetRendererOutputSize(renderer_, &size.width, &size.height) != 0) return {};
    return size;
}

void SdlRenderer::Clear(Color color) {
    // Offscreen, the clear waits for the first draw: the game's camera fills the whole target with an
    // opaque colour right after, and clearing 1080 x 1920 pixels first would be wasted.
    if (surface_) {
        pendingClear_ = color;
        return;
    }
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::FlushClear() {
    if (!pendingClear_) return;
    const Color color = *pendingClear_;
    pendingClear_.reset();
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderClear(renderer_);
}

bool SdlRenderer::DrawsDirectly() const {
    return surface_ && software_ && surface_->format->format == SDL_PIXELFORMAT_RGBA32;
}

PixelRect SdlRenderer::VisibleRect() const {
    const PixelSize output = outputSize();
    const int width = surface_ ? std::min(output.width, surface_->w) : output.width;
    const int height = surface_ ? std::min(output.height, surface_->h) : output.height;
    const PixelRect clip = clip_ ? *clip_ : PixelRect{0, 0, width, height};
    const int x0 = std::max(clip.x, 0);
    const int y0 = std::max(clip.y, 0);
    const int x1 = std::min(clip.x + clip.width, width);
    const int y1 = std::min(clip.y + clip.height, height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void SdlRenderer::SetClipRect(const PixelRect* rect) {
    clip_ = rect ? std::optional<PixelRect>(*rect) : std::nullopt;
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect clip{rect->x, rect->y, rect->width, rect->height};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void* SdlRenderer::Upload(const Texture& texture) {
    engine::detail::TextureBackendCopy& copy = texture.backendCopy();
    if (copy.handle && copy.owner.lock() == life_) return copy.handle;
    // A copy made by another renderer that still lives is freed before this one takes the slot.
    if (copy.handle && copy.release && !copy.owner.expired()) copy.release(copy.handle);
    copy = {};
    if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
    SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                          texture.height());
    if (!made) {
        Log::Error("[Render] cannot make a texture of " + std::to_string(texture.width()) + "x" +
                   std::to_string(texture.height()) + " for '" + texture.name() + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(made, nullptr, texture.pixels().data(), texture.width() * 4);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    copy.owner = life_;
    copy.handle = made;
    copy.release = &DestroyTexture;
    ++stats_.textureUploads;
    return made;
}

std::size_t SdlRenderer::TileKeyHash::operator()(const TileKey& key) const {
    std::size_t hash = std::hash<std::uint64_t>{}(key.texture);
    for (float part : {key.u0, key.v0, key.u1, key.v1}) hash = hash * 1000003u ^ std::hash<float>{}(part);
    for (int part : {static_cast<int>(key.tint), key.toWidth, key.toHeight, static_cast<int>(key.mirrorX),
                     static_cast<int>(key.mirrorY), key.column, key.row}) {
        hash = hash * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(part));
    }
    return hash;
}

bool SdlRenderer::DrawScaledTiles(const Texture& texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (vertices.size() != 4 || !std::equal(indices.begin(), indices.end(), std::begin(kQuad), std::end(kQuad))) {
        return false;
    }
    const auto snap = [](float pixels) { return std::round(pixels * kSubpixels) / kSubpixels; };
    const Vertex& topLeft = vertices[0];
    const Vertex& bottomRight = vertices[2];
    const float x0 = snap(topLeft.position.x);
    const float y0 = snap(topLeft.position.y);
    const float x1 = snap(bottomRight.position.x);
    const float y1 = snap(bottomRight.position.y);
    const bool upright = snap(vertices[1].position.x) == x1 && snap(vertices[1].position.y) == y0 &&
                         snap(vertices[3].position.x) == x0 && snap(vertices[3].position.y) == y1 && x0 != x1 &&
                         y0 != y1;
    const Vec2 uv0 = topLeft.uv;
    const Vec2 uv1 = bottomRight.uv;
    const bool straightUv = vertices[1].uv.x == uv1.x && vertices[1].uv.y == uv0.y && vertices[3].uv.x == uv0.x &&
                            vertices[3].uv.y == uv1.y && uv0.x < uv1.x && uv0.y < uv1.y && uv0.x >= 0.0f &&
                            uv0.y >= 0.0f && uv1.x <= 1.0f && uv1.y <= 1.0f;
    if (!upright || !straightUv) return false;
    for (const Vertex& v : vertices.subspan(1)) {
        if (!(v.color == topLeft.color)) return false;
    }
    // SDL's software renderer draws such a quad as a rectangle of truncated position and size.
    // Scaling there converts and stretches the whole region into fresh surfaces on every draw, so
    // instead the stretched picture is cut into tiles made once and blitted unscaled; only tiles that
    // reach the visible area are made.
    // A mirrored quad (a flipped sprite) is drawn from mirrored tiles.
    const bool mirrorX = x1 < x0;
    const bool mirrorY = y1 < y0;
    const int left = static_cast<int>(std::min(x0, x1));
    const int top = static_cast<int>(std::min(y0, y1));
    const int toWidth = static_cast<int>(std::fabs(x1 - x0));
    const int toHeight = static_cast<int>(std::fabs(y1 - y0));
    if (toWidth <= 0 || toHeight <= 0 || texture.width() <= 0 || texture.height() <= 0) return false;
    const float regionWidth = (uv1.x - uv0.x) * static_cast<float>(texture.width());
    const float regionHeight = (uv1.y - uv0.y) * static_cast<float>(texture.height());
    if (!mirrorX && !mirrorY && std::fabs(regionWidth - static_cast<float>(toWidth)) < 0.5f &&
        std::fabs(regionHeight - static_cast<float>(toHeight)) < 0.5f) {
        return false;  // drawn at its own size: SDL blits it unscaled already
    }
    PixelRect visible{0, 0, 0, 0};
    const PixelSize output = outputSize();
    visible = clip_ ? *clip_ : PixelRect{0, 0, output.width, output.height};
    const int fromX = std::max(left, visible.x);
    const int toX = std::min(left + toWidth, visible.x + visible.width);
    const int fromY = std::max(top, visible.y);
    const int toY = std::min(top + toHeight, visible.y + visible.height);
    if (fromX >= toX || fromY >= toY) return true;
    const SDL_Color color{ToByte(topLeft.color.r), ToByte(topLeft.color.g), ToByte(topLeft.color.b),
                          ToByte(topLeft.color.a)};
    // The tint is baked into the tiles: SDL blits untinted pixels on a much faster path, and opaque
    // tiles are copied without blending at all.
    const std::uint32_t tint = static_cast<std::uint32_t>(color.r) << 24 | static_cast<std::uint32_t>(color.g) << 16 |
                               static_cast<std::uint32_t>(color.b) << 8 | color.a;
    TileKey key{texture.serial(), uv0.x, uv0.y, uv1.x, uv1.y, tint, toWidth, toHeight, mirrorX, mirrorY, 0, 0};
    const bool direct = DrawsDirectly();
    const PixelRect reach = VisibleRect();
    const int firstRow = (fromY - top) / kTile;
    const int lastRow = (toY - 1 - top) / kTile;
    const int firstColumn = (fromX - left) / kTile;
    const int lastColumn = (toX - 1 - left) / kTile;
    // A pending clear that the picture's opaque tiles would hide wholly is dropped: drawing the sky
    // over the camera's fill of the whole target then writes each pixel once.
    if (pendingClear_ && reach == PixelRect{0, 0, output.width, output.height} && fromX <= 0 && fromY <= 0 &&
        toX >= output.width && toY >= output.height) {
        bool hides = true;
        for (int row = firstRow; row <= lastRow && hides; ++row) {
            for (int column = firstColumn; column <= lastColumn && hides; ++column) {
                key.column = column;
                key.row = row;
                const Tile* tile = FindTile(texture, key);
                if (!tile) return false;
                hides = tile->pixels.opaque();
            }
        }
        if (hides) pendingClear_.reset();
    }
    FlushClear();
    bool flushed = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            key.column = column;
            key.row = row;
            const Tile* tile = FindTile(texture, key);
            if (!tile) return false;
            if (tile->pixels.empty()) continue;
            if (direct) {
                // Whatever SDL still holds queued must reach the pixels before they are written here.
                if (!flushed) SDL_RenderFlush(renderer_);
                flushed = true;
                tile->pixels.Draw(static_cast<std::uint8_t*>(surface_->pixels), surface_->pitch, left + column * kTile,
                                  top + row * kTile, reach);
                continue;
            }
            const SDL_Rect source{0, 0, tile->pixels.width(), tile->pixels.height()};
            const SDL_Rect target{left + column * kTile, top + row * kTile, source.w, source.h};
            SDL_RenderCopy(renderer_, tile->texture, &source, &target);
        }
    }
    ++stats_.geometryCalls;
    stats_.triangles += 2;
    return true;
}

bool SdlRenderer::FillRectFast(std::span<const Vertex> vertices, std::span<const int> indices) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (vertices.size() != 4 || !std::equal(indices.begin(), indices.end(), std::begin(kQuad), std::end(kQuad))) {
        return false;
    }
    const Vertex& first = vertices[0];
    const bool opaque = first.color.a >= 1.0f;
    if (!opaque && !DrawsDirectly()) return false;
    for (const Vertex& v : vertices.subspan(1)) {
        if (!(v.color == first.color)) return false;
    }
    // Whole pixels only: blending an opaque colour gives the colour itself, and an unblended fill
    // runs as a row fill instead of a per-pixel blend.
    const Vec2 p0 = vertices[0].position;
    const Vec2 p2 = vertices[2].position;
    const bool upright = vertices[1].position == Vec2{p2.x, p0.y} && vertices[3].position == Vec2{p0.x, p2.y};
    const bool whole = p0.x == std::floor(p0.x) && p0.y == std::floor(p0.y) && p2.x == std::floor(p2.x) &&
                       p2.y == std::floor(p2.y) && p0.x < p2.x && p0.y < p2.y;
    if (!upright || !whole) return false;
    const SDL_Rect rect{static_cast<int>(p0.x), static_cast<int>(p0.y), static_cast<int>(p2.x - p0.x),
                        static_cast<int>(p2.y - p0.y)};
    // A pending clear under a fill that reaches every pixel of the target would never show. The clip
    // must not hold the fill back from any part of the target either.
    const PixelSize output = outputSize();
    const auto covers = [&output](int x, int y, int width, int height) {
        return x <= 0 && y <= 0 && x + width >= output.width && y + height >= output.height;
    };
    if (opaque && covers(rect.x, rect.y, rect.w, rect.h) &&
        (!clip_ || covers(clip_->x, clip_->y, clip_->width, clip_->height))) {
        if (surface_) {
            // Offscreen, such a fill is a clear of its colour: it waits, as a clear does, and goes
            // unmade when an opaque picture over the whole target comes next (the game's sky).
            pendingClear_ = Color{first.color.r, first.color.g, first.color.b, 1.0f};
            ++stats_.geometryCalls;
            stats_.triangles += 2;
            return true;
        }
        pendingClear_.reset();
    }
    FlushClear();
    if (!opaque) {
        // SDL blends such a fill pixel by pixel through its generic format conversions; the same
        // arithmetic on whole rows here is several times faster.
        const PixelRect reach = VisibleRect();
        const int fromX = std::max(rect.x, reach.x);
        const int toX = std::min(rect.x + rect.w, reach.x + reach.width);
        const int fromY = std::max(rect.y, reach.y);
        const int toY = std::min(rect.y + rect.h, reach.y + reach.height);
        const detail::Rgba color{ToByte(first.color.r), ToByte(first.color.g), ToByte(first.color.b),
                                 ToByte(first.color.a)};
        ++stats_.geometryCalls;
        stats_.triangles += 2;
        if (fromX >= toX || fromY >= toY || color.a == 0) return true;
        SDL_RenderFlush(renderer_);
        auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
        for (int y = fromY; y < toY; ++y) {
            detail::BlendFillPixels(pixels + static_cast<std::ptrdiff_t>(y) * surface_->pitch + fromX * 4, toX - fromX,
                                    color);
        }
        return true;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ToByte(first.color.r), ToByte(first.color.g), ToByte(first.color.b), 255);
    SDL_RenderFillRect(renderer_, &rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ++stats_.geometryCalls;
    stats_.triangles += 2;
    return true;
}

bool SdlRenderer::FillTurnedQuad(std::span<const Vertex> vertices, std::span<const int> indices) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (!DrawsDirectly() || vertices.size() != 4 ||
        !std::equal(indices.begin(), indices.end(), std::begin(kQuad), std::end(kQuad))) {
        return false;
    }
    const Color color = vertices[0].color;
    for (const Vertex& v : vertices.subspan(1)) {
        if (!(v.color == color)) return false;
    }
    const auto snap = [](Vec2 pixels) {
        return Vec2{std::round(pixels.x * kSubpixels) / kSubpixels, std::round(pixels.y * kSubpixels) / kSubpixels};
    };
    const Vec2 p[4] = {snap(vertices[0].position), snap(vertices[1].position), snap(vertices[2].position),
                       snap(vertices[3].position)};
    // SDL draws a quad with upright sides as a rectangle, not as triangles: that stays with SDL.
    const bool upright = (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
                         (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
    if (upright) return false;
    // SDL's software renderer truncates each corner to whole pixels and blends the two triangles
    // through a surface of the colour it makes for each: a handful of allocations per triangle,
    // which a particle burst multiplies by hundreds.
    detail::TrianglePoint corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = {static_cast<int>(p[i].x), static_cast<int>(p[i].y)};
    const detail::Rgba rgba{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    SDL_RenderFlush(renderer_);
    const PixelRect reach = VisibleRect();
    auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
    detail::FillTriangle(pixels, surface_->pitch, reach, corners[0], corners[1], corners[2], rgba);
    detail::FillTriangle(pixels, surface_->pitch, reach, corners[0], corners[2], corners[3], rgba);
    ++stats_.geometryCalls;
    stats_.triangles += 2;
    return true;
}

bool SdlRenderer::BlitAffineQuad(const Texture& texture, std::span<const Vertex> vertices,
                                 std::span<const int> indices) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32 || vertices.size() != 4 ||
        !std::equal(indices.begin(), indices.end(), std::begin(kQuad), std::end(kQuad)) || texture.width() <= 0 ||
        texture.height() <= 0) {
        return false;
    }
    const Color tintColor = vertices[0].color;
    for (const Vertex& v : vertices.subspan(1)) {
        if (!(v.color == tintColor)) return false;
    }
    const auto snap = [](Vec2 pixels) {
        return Vec2{std::round(pixels.x * kSubpixels) / kSubpixels, std::round(pixels.y * kSubpixels) / kSubpixels};
    };
    const Vec2 p0 = snap(vertices[0].position);
    const Vec2 p1 = snap(vertices[1].position);
    const Vec2 p2 = snap(vertices[2].position);
    const Vec2 p3 = snap(vertices[3].position);
    const auto wholeTexel = [&texture](Vec2 uv) {
        return Vec2{std::trunc(uv.x * static_cast<float>(texture.width())) / static_cast<float>(texture.width()),
                    std::trunc(uv.y * static_cast<float>(texture.height())) / static_cast<float>(texture.height())};
    };
    const Vec2 t0 = wholeTexel(vertices[0].uv);
    const Vec2 t1 = wholeTexel(vertices[1].uv);
    const Vec2 t2 = wholeTexel(vertices[2].uv);
    const Vec2 t3 = wholeTexel(vertices[3].uv);
    // One affine map covers both triangles only when the quad is a parallelogram on screen and in the
    // texture; anything else is left to SDL's triangles.
    constexpr float kScreenSlack = 1.0f / kSubpixels;
    constexpr float kUvSlack = 1e-5f;
    if (std::fabs(p0.x + p2.x - p1.x - p3.x) > kScreenSlack || std::fabs(p0.y + p2.y - p1.y - p3.y) > kScreenSlack ||
        std::fabs(t0.x + t2.x - t1.x - t3.x) > kUvSlack || std::fabs(t0.y + t2.y - t1.y - t3.y) > kUvSlack) {
        return false;
    }
    // SDL's software renderer truncates corners to whole pixels and texture coordinates to whole
    // texels before it draws triangles; the map is made from the same whole numbers, so a sprite lands
    // where SDL would put it.
    const Vec2 corner{std::trunc(p0.x), std::trunc(p0.y)};
    const Vec2 edgeS{std::trunc(p1.x) - corner.x, std::trunc(p1.y) - corner.y};
    const Vec2 edgeT{std::trunc(p3.x) - corner.x, std::trunc(p3.y) - corner.y};
    const float det = edgeS.x * edgeT.y - edgeS.y * edgeT.x;
    if (std::fabs(det) < 1.0f) return false;

    const PixelSize output = outputSize();
    PixelRect visible = clip_ ? *clip_ : PixelRect{0, 0, output.width, output.height};
    const int visibleX0 = std::max(visible.x, 0);
    const int visibleY0 = std::max(visible.y, 0);
    const int visibleX1 = std::min(visible.x + visible.width, std::min(output.width, surface_->w));
    const int visibleY1 = std::min(visible.y + visible.height, std::min(output.height, surface_->h));
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    const int fromY = std::max(visibleY0, static_cast<int>(std::floor(minY)));
    const int toY = std::min(visibleY1, static_cast<int>(std::ceil(maxY)));
    ++stats_.geometryCalls;
    stats_.triangles += 2;
    if (fromY >= toY || visibleX0 >= visibleX1) return true;

    // Whatever SDL still holds queued must reach the pixels before they are written here.
    SDL_RenderFlush(renderer_);
    // s and t place a point along the two edges from vertex 0; each is linear in x along a row.
    const float sPerX = edgeT.y / det;
    const float tPerX = -edgeS.y / det;
    const float sPerY = -edgeT.x / det;
    const float tPerY = edgeS.x / det;
    const int width = texture.width();
    const int height = texture.height();
    const float uPerS = (t1.x - t0.x) * static_cast<float>(width);
    const float uPerT = (t3.x - t0.x) * static_cast<float>(width);
    const float vPerS = (t1.y - t0.y) * static_cast<float>(height);
    const float vPerT = (t3.y - t0.y) * static_cast<float>(height);
    const std::uint8_t* texels = texture.pixels().data();
    const unsigned tint[4] = {ToByte(tintColor.r), ToByte(tintColor.g), ToByte(tintColor.b), ToByte(tintColor.a)};
    const bool untinted = tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255;
    auto* target = static_cast<std::uint8_t*>(surface_->pixels);
    // The pixels x of a row whose centre gives lo <= f < hi for f = f0 + perX * (x + 0.5).
    // An upright sprite drawn at its own size (a text, an icon) maps each pixel to one texel, whole
    // rows at a time: those rows are blended as SDL blits a surface, with no per-pixel mapping.
    const int texelX0 = static_cast<int>(std::trunc(vertices[0].uv.x * static_cast<float>(texture.width())));
    const int texelY0 = static_cast<int>(std::trunc(vertices[0].uv.y * static_cast<float>(texture.height())));
    const int texelX1 = static_cast<int>(std::trunc(vertices[1].uv.x * static_cast<float>(texture.width())));
    const int texelY3 = static_cast<int>(std::trunc(vertices[3].uv.y * static_cast<float>(texture.height())));
    const int pixelsWide = static_cast<int>(edgeS.x);
    const int pixelsHigh = static_cast<int>(edgeT.y);
    if (edgeS.y == 0.0f && edgeT.x == 0.0f && pixelsWide > 0 && pixelsHigh > 0 && t1.y == t0.y && t3.x == t0.x &&
        texelX1 - texelX0 == pixelsWide && texelY3 - texelY0 == pixelsHigh && texelX0 >= 0 && texelY0 >= 0 &&
        texelX1 <= texture.width() && texelY3 <= texture.height()) {
        const int left = static_cast<int>(corner.x);
        const int top = static_cast<int>(corner.y);
        const int xFrom = std::max(left, visibleX0);
        const int xTo = std::min(left + pixelsWide, visibleX1);
        const int yFrom = std::max(top, visibleY0);
        const int yTo = std::min(top + pixelsHigh, visibleY1);
        const detail::Rgba mod{static_cast<std::uint8_t>(tint[0]), static_cast<std::uint8_t>(tint[1]),
                               static_cast<std::uint8_t>(tint[2]), static_cast<std::uint8_t>(tint[3])};
        for (int y = yFrom; y < yTo && xFrom < xTo; ++y) {
            std::uint8_t* out = target + static_cast<std::ptrdiff_t>(y) * surface_->pitch + xFrom * 4;
            const std::uint8_t* in =
                texels + (static_cast<std::size_t>(texelY0 + y - top) * width + texelX0 + xFrom - left) * 4u;
            if (untinted) {
                detail::BlendPixels(out, in, xTo - xFrom);
            } else {
                detail::BlendTintedPixels(out, in, xTo - xFrom, mod);
            }
        }
        return true;
    }
    const auto span = [](float f0, float perX, int& from, int& to) {
        if (perX == 0.0f) {
            if (f0 < 0.0f || f0 >= 1.0f) to = from;
            return;
        }
        float lo = -f0 / perX;
        float hi = (1.0f - f0) / perX;
        if (perX < 0.0f) std::swap(lo, hi);
        from = std::max(from, static_cast<int>(std::ceil(lo - 0.5f)));
        to = std::min(to, static_cast<int>(std::ceil(hi - 0.5f)));
    };
    for (int y = fromY; y < toY; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - corner.y;
        const float dx0 = -corner.x;  // x + 0.5 is added per pixel
        const float sRow = dx0 * sPerX + dy * sPerY;
        const float tRow = dx0 * tPerX + dy * tPerY;
        int from = visibleX0;
        int to = visibleX1;
        span(sRow, sPerX, from, to);
        span(tRow, tPerX, from, to);
        if (from >= to) continue;
        std::uint8_t* out = target + static_cast<std::ptrdiff_t>(y) * surface_->pitch + from * 4;
        for (int x = from; x < to; ++x, out += 4) {
            const float px = static_cast<float>(x) + 0.5f;
            const float s = Mathf::Clamp01(sRow + px * sPerX);
            const float t = Mathf::Clamp01(tRow + px * tPerX);
            const float u = t0.x * static_cast<float>(width) + s * uPerS + t * uPerT;
            const float v = t0.y * static_cast<float>(height) + s * vPerS + t * vPerT;
            const int tx = std::clamp(static_cast<int>(std::floor(u)), 0, width - 1);
            const int ty = std::clamp(static_cast<int>(std::floor(v)), 0, height - 1);
            const std::uint8_t* texel = texels + (static_cast<std::size_t>(ty) * width + tx) * 4u;
            unsigned source[4] = {texel[0], texel[1], texel[2], texel[3]};
            if (!untinted) {
                for (int channel = 0; channel < 4; ++channel) source[channel] = source[channel] * tint[channel] / 255u;
            }
            const unsigned alpha = source[3];
            if (alpha == 0) continue;
            if (alpha == 255) {
                out[0] = static_cast<std::uint8_t>(source[0]);
                out[1] = static_cast<std::uint8_t>(source[1]);
                out[2] = static_cast<std::uint8_t>(source[2]);
                out[3] = 255;
                continue;
            }
            // SDL's blend: colour = src * srcA + dst * (1 - srcA), alpha = srcA + dstA * (1 - srcA).
            const unsigned keep = 255u - alpha;
            for (int channel = 0; channel < 3; ++channel) {
                out[channel] = static_cast<std::uint8_t>((source[channel] * alpha + out[channel] * keep) / 255u);
            }
            out[3] = static_cast<std::uint8_t>(alpha + out[3] * keep / 255u);
        }
    }
    return true;
}

const SdlRenderer::Tile* SdlRenderer::FindTile(const Texture& texture, const TileKey& key) {
    auto found = tiles_.find(key);
    if (found != tiles_.end()) {
        found->second.lastFrame = stats_.frames;
        return &found->second;
    }
    // A spare tile is reused with its map entry and its buffers, so making it allocates nothing.
    auto made = tiles_.end();
    if (!spareTiles_.empty()) {
        TileMap::node_type spare = std::move(spareTiles_.back());
        spareTiles_.pop_back();
        spare.key() = key;
        made = tiles_.insert(std::move(spare)).position;
    } else {
        made = tiles_.emplace(key, Tile{}).first;
    }
    Tile& tile = made->second;
    if (!DrawsDirectly() && !tile.texture) {
        tile.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kTile, kTile);
        if (!tile.texture) {
            spareTiles_.push_back(tiles_.extract(made));
            return nullptr;
        }
    }
    // Bilinear filtering of the straight-alpha texels, sampled at pixel centres of the whole stretched
    // picture, so neighbouring tiles meet without a seam.
    const int width = texture.width();
    const int height = texture.height();
    const float regionX = key.u0 * static_cast<float>(width);
    const float regionY = key.v0 * static_cast<float>(height);
    const float stepX = (key.u1 - key.u0) * static_cast<float>(width) / static_cast<float>(key.toWidth);
    const float stepY = (key.v1 - key.v0) * static_cast<float>(height) / static_cast<float>(key.toHeight);
    const float maxX = static_cast<float>(width - 1);
    const float maxY = static_cast<float>(height - 1);
    const std::uint8_t* texels = texture.pixels().data();
    const float tint[4] = {static_cast<float>(key.tint >> 24), static_cast<float>(key.tint >> 16 & 0xffu),
                           static_cast<float>(key.tint >> 8 & 0xffu), static_cast<float>(key.tint & 0xffu)};
    const int columns = std::min(kTile, key.toWidth - key.column * kTile);
    const int rows = std::min(kTile, key.toHeight - key.row * kTile);
    tile.pixels.Reset(columns, rows);
    // The source column of each tile column is the same on every row: worked out once.
    struct Column {
        int x0 = 0;
        int x1 = 0;
        float fx = 0.0f;
    };
    // Where the centre of output pixel `index` (of `size` along an axis) samples the texture.
    const auto source = [](float region, int index, int size, bool mirror, float step, float max) {
        return std::clamp(region + (static_cast<float>(mirror ? size - 1 - index : index) + 0.5f) * step - 0.5f, 0.0f,
                          max);
    };
    Column sourceColumns[kTile];
    for (int x = 0; x < columns; ++x) {
        const float sx = source(regionX, key.column * kTile + x, key.toWidth, key.mirrorX, stepX, maxX);
        const int x0 = static_cast<int>(sx);
        sourceColumns[x] = {x0, std::min(x0 + 1, width - 1), sx - static_cast<float>(x0)};
    }
    // A texture row stretched across the tile, kept for the tile rows that sample it: when stretched
    // taller, several rows in a row read the same two texture rows.
    const auto spread = [&](int sourceRow, float* into) {
        const std::uint8_t* texelRow = texels + static_cast<std::size_t>(sourceRow) * width * 4u;
        for (int x = 0; x < columns; ++x) {
            const Column& column = sourceColumns[x];
            const std::uint8_t* a = texelRow + column.x0 * 4;
            const std::uint8_t* b = texelRow + column.x1 * 4;
            for (int channel = 0; channel < 4; ++channel) {
                into[x * 4 + channel] = a[channel] + (b[channel] - a[channel]) * column.fx;
            }
        }
    };
    float spreadRows[2][kTile * 4];
    int spreadRowOf[2] = {-1, -1};
    // The stretched row `sourceRow`, made in the slot that does not hold row `keep`.
    const auto spreadRow = [&](int sourceRow, int keep) -> const float* {
        for (int slot = 0; slot < 2; ++slot) {
            if (spreadRowOf[slot] == sourceRow) return spreadRows[slot];
        }
        const int slot = spreadRowOf[0] == keep ? 1 : 0;
        spread(sourceRow, spreadRows[slot]);
        spreadRowOf[slot] = sourceRow;
        return spreadRows[slot];
    };
    float tints[kTile * 4];
    for (int i = 0; i < columns * 4; ++i) tints[i] = tint[i % 4];
    for (int y = 0; y < rows; ++y) {
        const float sy = source(regionY, key.row * kTile + y, key.toHeight, key.mirrorY, stepY, maxY);
        const int y0 = static_cast<int>(sy);
        const int y1 = std::min(y0 + 1, height - 1);
        const float fy = sy - static_cast<float>(y0);
        std::uint8_t* out = tile.pixels.row(y);
        const float* upper = spreadRow(y0, y1);
        const float* lower = spreadRow(y1, y0);
        for (int i = 0; i < columns * 4; ++i) {
            const float value = (upper[i] + (lower[i] - upper[i]) * fy) * tints[i] / 255.0f;
            out[i] = static_cast<std::uint8_t>(static_cast<int>(value + 0.5f));
        }
    }
    tile.pixels.FindRuns();
    if (tile.texture) {
        const SDL_Rect region{0, 0, columns, rows};
        SDL_UpdateTexture(tile.texture, &region, tile.pixels.row(0), columns * 4);
        SDL_SetTextureBlendMode(tile.texture, tile.pixels.opaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    tile.lastFrame = stats_.frames;
    ++stats_.scaledTiles;
    return &tile;
}

void SdlRenderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    if (vertices.empty() || indices.size() < 3) return;
    if (!texture && software_ && FillRectFast(vertices, indices)) return;
    if (texture && software_ && DrawScaledTiles(*texture, vertices, indices)) return;
    FlushClear();
    if (!texture && FillTurnedQuad(vertices, indices)) return;
    if (texture && software_ && BlitAffineQuad(*texture, vertices, indices)) return;
    SDL_Texture* handle = nullptr;
    if (texture) {
        handle = static_cast<SDL_Texture*>(Upload(*texture));
        if (!handle) return;
    }
    scratch_.resize(vertices.size());
    // Positions are snapped to a subpixel grid, as graphics hardware does. SDL's software renderer
    // draws an upright quad as a rectangle of truncated position and size, so a corner that float
    // arithmetic puts at 358.995 instead of 359 would cost a whole column: a seam of background beside
    // a canvas-wide image.
    const auto snap = [](float pixels) { return std::round(pixels * kSubpixels) / kSubpixels; };
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        scratch_[i] = SDL_Vertex{{snap(v.position.x), snap(v.position.y)},
                                 {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                                 {v.uv.x, v.uv.y}};
    }
    SDL_RenderGeometry(renderer_, handle, scratch_.data(), static_cast<int>(scratch_.size()), indices.data(),
                       static_cast<int>(indices.size()));
    ++stats_.geometryCalls;
    stats_.triangles += indices.size() / 3;
}

std::shared_ptr<Texture> SdlRenderer::RasterizeText(const TextRequest& request) {
    SDL_Surface* surface = fonts_.Render(request);
    if (!surface) return nullptr;
    ++stats_.textRasterizations;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba = engine::detail::CopySurfacePixels(surface, width, height);
    SDL_FreeSurface(surface);
    if (width == 0 || height == 0) return nullptr;
    return std::make_shared<Texture>(width, height, std::move(rgba), "text");
}

SDL_Surface* SdlRenderer::ReadSurface() {
    FlushClear();
    const PixelSize size = outputSize();
    if (size.width <= 0 || size.height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Reading back is limited by the clip rectangle on some backends; lift it for the read.
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const int result =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    if (result != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

std::shared_ptr<Texture> SdlRenderer::ReadPixels() {
    SDL_Surface* surface = ReadSurface();
    if (!surface) return nullptr;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba = engine::detail::CopySurfacePixels(surface, width, height);
    SDL_FreeSurface(surface);
    return std::make_shared<Texture>(width, height, std::move(rgba), "screen");
}

bool SdlRenderer::SavePng(const std::string& file, std::string& error) {
    SDL_Surface* surface = ReadSurface();
    if (!surface) {
        error = std::string("cannot read the picture back: ") + SDL_GetError();
        return false;
    }
    // A screenshot is opaque whatever alpha the target holds.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    auto* bytes = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        Uint8* row = bytes + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) row[x * 4 + 3] = 255;
    }
    const std::filesystem::path path(file);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string png;
    const bool encoded = EncodePng(surface, png, error);
    SDL_FreeSurface(surface);
    return encoded && WriteFileAtomically(path, png, error);
}

void SdlRenderer::Present() {
    FlushClear();
    SDL_RenderPresent(renderer_);
    // Tiles not drawn this frame nor the last go back to the spares: a scrolling or resizing picture
    // reuses them instead of piling up.
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        const auto next = std::next(it);
        if (it->second.lastFrame + 1 < stats_.frames) spareTiles_.push_back(tiles_.extract(it));
        it = next;
    }
    ++stats_.frames;
}

}  // namespace engine::sdl
