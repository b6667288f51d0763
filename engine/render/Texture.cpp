#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Runtime.h"
#include "engine/render/detail/SurfacePixels.h"
#include "engine/render/detail/SvgSize.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/FieldCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::uint8_t ToByte(float channel) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f)); }

// The same reader for the file at load and for its text kept for later, so both give the same pixels.
SDL_Surface* RasteriseSvg(const std::string& text) {
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!source) return nullptr;
    SDL_Surface* surface = IMG_LoadSVG_RW(source);
    SDL_RWclose(source);
    return surface;
}

// Largest art file read: 64 MiB. The biggest shipped picture is a few hundred KiB.
constexpr std::size_t kMaxArtBytes = 64u * 1024u * 1024u;

// The file's bytes, or nullopt with `error` set. Never blocks on a FIFO or device in the art's place,
// and refuses anything but a regular file: SDL opens a folder as if it were a file, and its SVG reader
// then asks for a buffer of the folder's "size" (a name cut short by a NUL character can land on one).
std::optional<std::string> ReadArtFile(const std::filesystem::path& file, std::string& error) {
    std::string bytes;
    if (!ReadRegularFile(file, kMaxArtBytes, bytes)) {
        const int reason = errno;
        if (reason == kNotRegularFileError || reason == EISDIR || reason == ENOENT || reason == ENOTDIR) {
            error = file.string() + ": not a file";
        } else {
            error = file.string() + ": cannot open the file (" + ReadErrorText(reason) + ")";
        }
        return std::nullopt;
    }
    if (bytes.size() > kMaxArtBytes) {
        error = file.string() + ": larger than " + std::to_string(kMaxArtBytes) + " bytes";
        return std::nullopt;
    }
    return bytes;
}

std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rgba_(std::move(rgba)),
      name_(std::move(name)),
      serial_(NextSerial()) {
    rgba_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0);
}

Texture::Texture(int width, int height, std::string svgText, std::string name)
    : width_(width), height_(height), deferredSvg_(std::move(svgText)), name_(std::move(name)), serial_(NextSerial()) {}

Texture::~Texture() {
    if (backend_.handle && backend_.release && !backend_.owner.expired()) backend_.release(backend_.handle);
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (!deferredSvg_.empty()) MakeDeferredPixels();
    return rgba_;
}

void Texture::MakeDeferredPixels() const {
    const std::string text = std::move(deferredSvg_);
    deferredSvg_.clear();
    int width = 0;
    int height = 0;
    if (SDL_Surface* surface = RasteriseSvg(text)) {
        rgba_ = detail::CopySurfacePixels(surface, width, height);
        SDL_FreeSurface(surface);
    }
    // The size was read from the same text at load; a rasteriser that disagrees must not change what
    // the game measured, so the art stays clear rather than resized.
    if (width != width_ || height != height_) {
        Log::Error("[Texture] the art '" + name_ + "' could not be rasterised at " + std::to_string(width_) + " x " +
                   std::to_string(height_) + " (" + IMG_GetError() + ")");
        rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0);
    }
}

Color Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    pixels();
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
    return {rgba_[at] / 255.0f, rgba_[at + 1] / 255.0f, rgba_[at + 2] / 255.0f, rgba_[at + 3] / 255.0f};
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(std::max(width, 0)) *
                                   static_cast<std::size_t>(std::max(height, 0)) * 4u);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = ToByte(color.r);
        rgba[i + 1] = ToByte(color.g);
        rgba[i + 2] = ToByte(color.b);
        rgba[i + 3] = ToByte(color.a);
    }
    return std::make_shared<Texture>(width, height, std::move(rgba), "solid");
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::optional<std::string> bytes = ReadArtFile(file, error);
    if (!bytes) return nullptr;
    SDL_Surface* surface = nullptr;
    if (file.extension() == ".svg") {
        // Rasterising all the art costs most of the start-up and tens of megabytes, and a headless run
        // only needs the sizes.
        if (const std::optional<detail::SvgPixelSize> size = detail::ReadSvgPixelSize(*bytes)) {
            return std::shared_ptr<Texture>(
                new Texture(size->width, size->height, std::move(*bytes), file.stem().string()));
        }
        // SVGs go through the SVG reader explicitly: SDL_image's type sniffing needs the XML header first.
        surface = RasteriseSvg(*bytes);
    } else {
        SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (!source) {
            error = file.string() + ": cannot open the file";
            return nullptr;
        }
        surface = IMG_Load_RW(source, 0);
        SDL_RWclose(source);
    }
    if (!surface) {
        error = file.string() + ": not a readable image (" + IMG_GetError() + ")";
        return nullptr;
    }
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba = detail::CopySurfacePixels(surface, width, height);
    SDL_FreeSurface(surface);
    if (width == 0 || height == 0) {
        error = file.string() + ": the image is empty";
        return nullptr;
    }
    return std::make_shared<Texture>(width, height, std::move(rgba), file.stem().string());
}

std::shared_ptr<const Texture> Texture::Load(const std::string& assetPath, std::string& error) {
    AssetCache& cache = Runtime::Current().GetSystem<AssetCache>();
    if (auto cached = cache.Find<const Texture>(assetPath)) return cached;
    std::string firstError;
    for (const char* extension : {".svg", ".png"}) {
        const std::filesystem::path file = Runtime::Current().AssetPath(assetPath + extension);
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        std::string fileError;
        std::shared_ptr<Texture> texture = LoadFile(file, fileError);
        if (!texture) {
            if (firstError.empty()) firstError = fileError;
            continue;
        }
        texture->name_ = assetPath;
        std::shared_ptr<const Texture> shared = texture;
        cache.Store<const Texture>(assetPath, shared);
        return shared;
    }
    error = firstError.empty() ? "no art '" + assetPath + "' (looked for " + assetPath + ".svg and " + assetPath +
                                     ".png under the assets)"
                               : firstError;
    return nullptr;
}

void FieldCodec<std::shared_ptr<const Texture>>::Read(const Json& value, std::shared_ptr<const Texture>& out,
                                                      LoadContext& context) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_object() || value.size() != 1 || !value.contains("texture") || !value["texture"].is_string()) {
        return context.Error("expected {\"texture\": \"<path without extension>\"} or null");
    }
    std::string error;
    auto texture = Texture::Load(value["texture"].get<std::string>(), error);
    if (!texture) return context.Error(error);
    out = std::move(texture);
}

Json FieldCodec<std::shared_ptr<const Texture>>::Write(const std::shared_ptr<const Texture>& value) {
    return value ? Json{{"texture", value->name()}} : Json(nullptr);
}

}  // namespace engine
