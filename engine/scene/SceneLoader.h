#pragma once

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Assets.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Builds scenes and templates from JSON. A scene file is
/// `{"name": "Title", "objects": [...]}` plus scene settings registered by engine modules (e.g.
/// "gravity"); an object is `{"id", "name", "tag", "active", "transform", "components", "children"}`
/// or a template instance `{"prefab": "Prefabs/Egg", "id", "name", "tag", "active", "transform",
/// "overrides": {"<Component>": {<settings>}}, "children"}`. Every unknown key, component type or bad
/// reference is an error naming the file, the object and the key; a scene with errors is not built.
class SceneLoader {
public:
    /// The loader the runtime uses for `SceneManager::LoadScene`.
    static void Install(Runtime& runtime);

    static std::unique_ptr<Scene> LoadPath(const std::string& scenePath, std::string& error);
    static std::unique_ptr<Scene> LoadFile(const std::filesystem::path& file, const std::string& scenePath,
                                           std::string& error);
    static std::unique_ptr<Scene> LoadText(std::string_view text, const std::string& name, std::string& error);

    /// A scene-level key that an engine module understands (called while the scene is staged).
    using SettingReader = std::function<void(const Json& value, Scene& scene, LoadContext& context)>;
    static void RegisterSceneSetting(const std::string& key, SettingReader reader);
};

/// Copies a template into the active scene at a world position and rotation (degrees about z),
/// optionally under a parent. Its objects wake at once; null, with an error line, when it cannot be built.
GameObject* Instantiate(const Prefab& prefab, Vec3 position, float rotationZ = 0.0f, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<const Prefab>& prefab, Vec3 position, float rotationZ = 0.0f,
                        Transform* parent = nullptr);

}  // namespace engine
