#pragma once

#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace detail {
/// The backend's copy of a texture (an SDL texture). The texture frees it on destruction only while the
/// renderer that made it lives (`owner` is that renderer's life token); a renderer that goes first frees
/// its copies itself.
struct TextureBackendCopy {
    std::weak_ptr<void> owner;
    void* handle = nullptr;
    void (*release)(void* handle) = nullptr;
};
}  // namespace detail

/// An image in memory: straight-alpha RGBA bytes (R, G, B, A per pixel, top row first). Loaded from
/// PNG or SVG art under the asset root, or made by code (text rasterisation). Its size is known from the
/// load on; SVG art whose root element states a whole-pixel size keeps the file's text and is rasterised
/// the first time its pixels are asked for (a headless run never asks), with the same result as at load.
/// Once made, the pixels stay in memory so any renderer can draw it. Shared through `std::shared_ptr`;
/// main thread only.
class Texture {
public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// The texture of an asset path without extension ("art/egg"): `<assets>/art/egg.svg`, else
    /// `<assets>/art/egg.png`. Loaded once per runtime (shared through the `AssetCache`); null with
    /// `error` set when neither file loads.
    static std::shared_ptr<const Texture> Load(const std::string& assetPath, std::string& error);
    /// Reads one PNG or SVG file (SVGs are rasterised at their own width and height, when first drawn or
    /// read where their size can be read without rasterising); not cached.
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file, std::string& error);
    /// A texture of one colour.
    static std::shared_ptr<Texture> Solid(int width, int height, Color color);

    int width() const { return width_; }
    int height() const { return height_; }
    /// The asset path it was loaded by, or a label given by its maker.
    const std::string& name() const { return name_; }
    /// Rasterises deferred SVG art first. Art that cannot be rasterised then reads as clear pixels, with
    /// an error logged.
    const std::vector<std::uint8_t>& pixels() const;
    /// False while the pixels of SVG art are still to be made.
    bool hasPixels() const { return deferredSvg_.empty(); }
    /// A number no other texture made by this process has, so caches keyed by it never mistake a new
    /// texture for a freed one at the same address.
    std::uint64_t serial() const { return serial_; }
    /// The colour of one pixel (0..1 channels); x from the left, y from the top.
    Color PixelAt(int x, int y) const;

    /// Backends keep their copy here.
    detail::TextureBackendCopy& backendCopy() const { return backend_; }

private:
    // SVG art of a known size, rasterised on first use from `svgText`.
    Texture(int width, int height, std::string svgText, std::string name);
    void MakeDeferredPixels() const;

    int width_;
    int height_;
    mutable std::vector<std::uint8_t> rgba_;
    // The SVG document until its pixels are made; empty once they are (or for any other texture).
    mutable std::string deferredSvg_;
    std::string name_;
    std::uint64_t serial_;
    mutable detail::TextureBackendCopy backend_;
};

/// A texture field in a scene: {"texture": "art/white"} (the path without extension), or null.
template <>
struct FieldCodec<std::shared_ptr<const Texture>> {
    static void Read(const Json& value, std::shared_ptr<const Texture>& out, LoadContext& context);
    static Json Write(const std::shared_ptr<const Texture>& value);
};

}  // namespace engine
