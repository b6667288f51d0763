#include "engine/platform/sdl/SdlRenderer.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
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
}

SdlRenderer::~SdlRenderer() {
    // Textures still alive must not free their copies after SDL_DestroyRenderer has.
    life_.reset();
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
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::SetClipRect(const PixelRect* rect) {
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

void SdlRenderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    if (vertices.empty() || indices.size() < 3) return;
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
    SDL_RenderPresent(renderer_);
    ++stats_.frames;
}

}  // namespace engine::sdl
