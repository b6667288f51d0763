#pragma once

#include "engine/core/Runtime.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/Registry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// A template (prefab): a parsed, checked object description from `assets/<path>.prefab.json`.
struct Prefab {
    std::string path;  // "Prefabs/Egg"
    Json root;
};

/// Names a scene of the build by its load path ("Assets/Scenes/Build/ED").
struct SceneReference {
    std::string path;
    bool empty() const { return path.empty(); }
};

/// The file of a scene path: "Assets/Scenes/Build/First/Title" -> <assets>/Scenes/Build/First/Title.scene.json.
std::filesystem::path SceneFileFor(const std::string& scenePath);

/// The scene path of a scene named on a command line, in any of the forms a user may type: a scene path
/// ("Assets/Scenes/Build/Game", kept as it is), the same with its file's ".scene.json" ending, or a scene
/// file on disk, relative to the working folder or absolute. A file under `assetRoot` gives its scene
/// path ("assets/Scenes/Build/Game.scene.json" -> "Assets/Scenes/Build/Game"), one elsewhere its absolute
/// path without the ending, which the loader completes again like any scene path.
std::string SceneArgumentPath(const std::string& argument, const std::filesystem::path& assetRoot);

/// Reads and checks a template once per runtime; null with `error` set when it cannot be used.
std::shared_ptr<const Prefab> LoadPrefab(const std::string& path, std::string& error);

/// Reads a JSON file into `out` within the bounds of engine::JsonReader (nesting, size, numbers); false
/// with `error` naming the file and the fault.
bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error);

/// A shared data asset (`{"asset": "Data/DifficultyParams"}` -> <assets>/Data/DifficultyParams.json),
/// read once per runtime into a record type.
template <Record T>
std::shared_ptr<T> LoadDataAsset(const std::string& path, std::string& error) {
    AssetCache& cache = Runtime::Current().GetSystem<AssetCache>();
    if (auto cached = cache.Find<T>(path)) return cached;
    const std::filesystem::path file = Runtime::Current().AssetPath(path + ".json");
    Json data;
    if (!ReadJsonFile(file, data, error)) return nullptr;
    auto asset = std::make_shared<T>();
    LoadContext context(file.string());
    FieldCodec<T>::Read(data, *asset, context);
    if (!context.ok()) {
        error = context.Summary();
        return nullptr;
    }
    cache.Store<T>(path, asset);
    return asset;
}

template <>
struct FieldCodec<std::shared_ptr<const Prefab>> {
    static void Read(const Json& value, std::shared_ptr<const Prefab>& out, LoadContext& context);
    static Json Write(const std::shared_ptr<const Prefab>& value) {
        return value ? Json{{"prefab", value->path}} : Json(nullptr);
    }
};

template <>
struct FieldCodec<SceneReference> {
    static void Read(const Json& value, SceneReference& out, LoadContext& context);
    static Json Write(const SceneReference& value) { return Json{{"scene", value.path}}; }
};

/// A data asset field: {"asset": "Data/DifficultyParams"}, shared by every user of the path.
template <Record T>
struct FieldCodec<std::shared_ptr<T>> {
    static void Read(const Json& value, std::shared_ptr<T>& out, LoadContext& context) {
        if (value.is_null()) {
            out = nullptr;
            return;
        }
        if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string() || value.size() != 1) {
            return context.Error("expected {\"asset\": \"<path>\"}");
        }
        std::string error;
        auto asset = LoadDataAsset<T>(value["asset"].get<std::string>(), error);
        if (!asset) return context.Error(error);
        out = std::move(asset);
    }
    static Json Write(const std::shared_ptr<T>& value) { return value ? FieldCodec<T>::Write(*value) : Json(nullptr); }
};

}  // namespace engine
