/*
 * Reads materials from asset files or inline scene data and writes them back in the same form.
 * Both ways in share ReadInline(), which reports faults to the LoadContext, and the callers then
 * decide whether to keep the material. An asset passes through the cache, so its users share one
 * object, while each inline description makes its own. The path set by Load() is what later tells
 * Write() which form to use.
 */
#include "engine/render/Material.h"

#include "engine/core/Runtime.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/Assets.h"

namespace engine {

float Material::GetFloat(const std::string& property) const {
    auto found = floats_.find(property);
    return found == floats_.end() ? 0.0f : found->second;
}

bool Material::IsKnownShader(const std::string& shader) { return shader == "Default" || shader == "IrisMask"; }

// A failed load is not cached, so the next call for the path reads the file again.
std::shared_ptr<Material> Material::Load(const std::string& path, std::string& error) {
    AssetCache& cache = Runtime::Current().GetSystem<AssetCache>();
    if (auto cached = cache.Find<Material>(path)) return cached;
    const std::filesystem::path file = Runtime::Current().AssetPath(path + ".material.json");
    Json data;
    if (!ReadJsonFile(file, data, error)) return nullptr;
    auto material = std::make_shared<Material>();
    LoadContext context(file.string());
    FieldCodec<std::shared_ptr<Material>>::ReadInline(data, *material, context);
    if (!context.ok()) {
        error = context.Summary();
        return nullptr;
    }
    material->path_ = path;
    cache.Store<Material>(path, material);
    return material;
}

// Stops at the first fault, possibly with the material half filled, so callers must drop it after
// an error. "shader" is required, "floats" may be absent.
void FieldCodec<std::shared_ptr<Material>>::ReadInline(const Json& value, Material& material, LoadContext& context) {
    if (!value.is_object() || !value.contains("shader") || !value["shader"].is_string()) {
        return context.Error("a material is {\"shader\": \"<name>\", \"floats\": {...}}");
    }
    for (const auto& [key, item] : value.items()) {
        if (key == "shader") {
            material.SetShader(item.get<std::string>());
            if (!Material::IsKnownShader(material.shader())) {
                return context.Error("unknown shader \"" + material.shader() + "\" (known: Default, IrisMask)");
            }
        } else if (key == "floats") {
            if (!item.is_object()) return context.Error("\"floats\" maps property names to numbers");
            for (const auto& [property, number] : item.items()) {
                if (!number.is_number()) return context.Error("the float \"" + property + "\" is not a number");
                material.SetFloat(property, number.get<float>());
            }
        } else {
            return context.Error("unknown key '" + key + "' of a material (it has shader, floats)");
        }
    }
}

void FieldCodec<std::shared_ptr<Material>>::Read(const Json& value, std::shared_ptr<Material>& out,
                                                 LoadContext& context) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    // The "material" key selects the shared form and must stand alone: adding "floats" beside it
    // is an error, not an override.
    if (value.is_object() && value.contains("material")) {
        if (value.size() != 1 || !value["material"].is_string()) {
            return context.Error("expected {\"material\": \"<path>\"}");
        }
        std::string error;
        auto material = Material::Load(value["material"].get<std::string>(), error);
        if (!material) return context.Error(error);
        out = std::move(material);
        return;
    }
    auto material = std::make_shared<Material>();
    // The context may already hold errors from elsewhere, so success is judged by the count not
    // growing: 2 before and 2 after is a good material. On failure `out` keeps its old value.
    const std::size_t errorsBefore = context.errors().size();
    ReadInline(value, *material, context);
    if (context.errors().size() == errorsBefore) out = std::move(material);
}

Json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& value) {
    if (!value) return nullptr;
    // Only the reference is written for an asset; floats changed since loading are not saved with
    // it.
    if (!value->path().empty()) return Json{{"material", value->path()}};
    // Starts as an object so that a material without floats writes {}, which ReadInline() accepts,
    // where null would be refused.
    Json floats = Json::object();
    for (const auto& [property, number] : value->floats()) floats[property] = number;
    return Json{{"shader", value->shader()}, {"floats", floats}};
}

}  // namespace engine
