#include "engine/render/Texture.h"

#include "engine/core/Runtime.h"
#include "engine/render/detail/SurfacePixels.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/FieldCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine {
namespace {

std::uint8_t ToByte(float channel) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f)); }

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

Texture::~Texture() {
    if (backend_.handle && backend_.release && !backend_.owner.expired()) backend_.release(backend_.handle);
}

Color Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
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
    // SDL opens a folder as if it were a file, and its SVG reader then asks for a buffer of the folder's
    // "size"; a name cut short by a NUL character can land on a folder too.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": not a file";
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!source) {
        error = file.string() + ": cannot open the file";
        return nullptr;
    }
    // SVGs go through the SVG reader explicitly: SDL_image's type sniffing needs the XML header first.
    SDL_Surface* surface = file.extension() == ".svg" ? IMG_LoadSVG_RW(source) : IMG_Load_RW(source, 0);
    SDL_RWclose(source);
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
