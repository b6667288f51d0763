#pragma once

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>
#include <string>

namespace engine {

/// How a sprite maps its texture into the world.
struct SpriteOptions {
    /// Texture pixels per world unit (and per canvas unit at an image's native size).
    float pixelsPerUnit = 100.0f;
    /// The point the sprite is placed and rotated by, 0..1 of its size; (0, 0) is the bottom-left
    /// corner, (0.5, 0.5) the centre.
    Vec2 pivot{0.5f, 0.5f};
    bool operator==(const SpriteOptions&) const = default;
};

/// A region of a texture with a pivot and a pixels-per-unit scale: what sprite renderers and UI images
/// draw. Immutable once made; shared through `std::shared_ptr<const Sprite>`.
class Sprite {
public:
    /// A sprite over `region` of the texture (pixels, top-left origin; an empty region takes the whole
    /// texture).
    Sprite(std::shared_ptr<const Texture> texture, Rect region, SpriteOptions options, std::string path = {});

    /// The sprite of an art path without extension ("art/egg", see `Texture::Load`), shared by every
    /// user of the same path and options. Null with `error` set when the art cannot be loaded.
    static std::shared_ptr<const Sprite> Load(const std::string& path, std::string& error,
                                              const SpriteOptions& options = {});
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture,
                                                const SpriteOptions& options = {});

    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    /// The region in texture pixels, top-left origin.
    const Rect& rect() const { return rect_; }
    Vec2 pivot() const { return options_.pivot; }
    float pixelsPerUnit() const { return options_.pixelsPerUnit; }
    const SpriteOptions& options() const { return options_; }
    /// The art path it was loaded by (empty for sprites made by code).
    const std::string& path() const { return path_; }
    /// The size in world units: the region's pixels over pixels per unit.
    Vec2 size() const { return {rect_.width / options_.pixelsPerUnit, rect_.height / options_.pixelsPerUnit}; }
    /// The region as texture coordinates (0..1, top-left origin).
    Rect uv() const;

private:
    std::shared_ptr<const Texture> texture_;
    Rect rect_;
    SpriteOptions options_;
    std::string path_;
};

/// A sprite field in a scene: {"sprite": "art/egg"} with optional "pixelsPerUnit" and "pivot" ([x, y]),
/// or null.
template <>
struct FieldCodec<std::shared_ptr<const Sprite>> {
    static void Read(const Json& value, std::shared_ptr<const Sprite>& out, LoadContext& context);
    static Json Write(const std::shared_ptr<const Sprite>& value);
};

}  // namespace engine
