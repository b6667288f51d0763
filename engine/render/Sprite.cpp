/*
 * Makes sprites, shares loaded ones through the AssetCache, and converts sprite fields to and from
 * scene JSON. Reading a field gathers the options first and then goes through Load, so scene
 * fields and code that ask for the same path and options get the same cached sprite. The
 * constructor normalises scale and region, which size() and uv() later rely on.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Runtime.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/FieldCodec.h"

#include <sstream>

namespace engine {
namespace {

// Sprites of one art path with other options are other assets; the cache key says which.
std::string CacheKey(const std::string& path, const SpriteOptions& options) {
    // Default options use the bare path; a scale of 50 with pivot (0.5, 0) gives
    // "art/egg?ppu=50&pivot=0.5,0".
    if (options == SpriteOptions{}) return path;
    std::ostringstream key;
    key << path << "?ppu=" << options.pixelsPerUnit << "&pivot=" << options.pivot.x << "," << options.pivot.y;
    return key.str();
}

}  // namespace

Sprite::Sprite(std::shared_ptr<const Texture> texture, Rect region, SpriteOptions options, std::string path)
    : texture_(std::move(texture)), rect_(region), options_(options), path_(std::move(path)) {
    // size() divides by this value, so zero or a negative number falls back to 100.
    if (options_.pixelsPerUnit <= 0.0f) options_.pixelsPerUnit = 100.0f;
    if ((rect_.width <= 0.0f || rect_.height <= 0.0f) && texture_) {
        rect_ = {0.0f, 0.0f, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
    }
}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, const SpriteOptions& options) {
    return std::make_shared<const Sprite>(std::move(texture), Rect{}, options);
}

std::shared_ptr<const Sprite> Sprite::Load(const std::string& path, std::string& error, const SpriteOptions& options) {
    AssetCache& cache = Runtime::Current().GetSystem<AssetCache>();
    const std::string key = CacheKey(path, options);
    if (auto cached = cache.Find<const Sprite>(key)) return cached;
    std::shared_ptr<const Texture> texture = Texture::Load(path, error);
    // A failure is not stored, so a later Load of the same path tries again.
    if (!texture) return nullptr;
    auto sprite = std::make_shared<const Sprite>(std::move(texture), Rect{}, options, path);
    cache.Store<const Sprite>(key, sprite);
    return sprite;
}

Rect Sprite::uv() const {
    // Avoids dividing by zero; without usable dimensions the full range is returned.
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    // In a texture 256 pixels wide, a region at x 64 with width 32 gives 0.25 and 0.125.
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

void FieldCodec<std::shared_ptr<const Sprite>>::Read(const Json& value, std::shared_ptr<const Sprite>& out,
                                                     LoadContext& context) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_object() || !value.contains("sprite") || !value["sprite"].is_string()) {
        return context.Error("expected {\"sprite\": \"<path without extension>\"} or null");
    }
    SpriteOptions options;
    for (const auto& [key, item] : value.items()) {
        if (key == "sprite") continue;
        if (key == "pixelsPerUnit") {
            FieldCodec<float>::Read(item, options.pixelsPerUnit, context);
            // Written as a negated comparison so that NaN is rejected as well.
            if (!(options.pixelsPerUnit > 0.0f)) return context.Error("\"pixelsPerUnit\" must be above 0");
        } else if (key == "pivot") {
            FieldCodec<Vec2>::Read(item, options.pivot, context);
        } else {
            return context.Error("unknown key '" + key + "' of a sprite (it has sprite, pixelsPerUnit, pivot)");
        }
    }
    std::string error;
    auto sprite = Sprite::Load(value["sprite"].get<std::string>(), error, options);
    // On this and the earlier errors `out` keeps its previous value; it is assigned only once
    // loading has succeeded.
    if (!sprite) return context.Error(error);
    out = std::move(sprite);
}

Json FieldCodec<std::shared_ptr<const Sprite>>::Write(const std::shared_ptr<const Sprite>& value) {
    if (!value) return nullptr;
    Json out{{"sprite", value->path()}};
    // Only options that differ from the defaults are written, so a sprite with scale 100 and a
    // centred pivot saves just its path.
    if (value->pixelsPerUnit() != SpriteOptions{}.pixelsPerUnit) out["pixelsPerUnit"] = value->pixelsPerUnit();
    if (value->pivot() != SpriteOptions{}.pivot) out["pivot"] = FieldCodec<Vec2>::Write(value->pivot());
    return out;
}

}  // namespace engine
