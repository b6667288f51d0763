/*
 * Turns JSON into scenes held aside until they are complete, and copies templates into live
 * scenes. The loaders parse a document and pass it to BuildScene, which walks its objects through
 * BuildObject and BuildPrefabInstance, two functions that call each other. Problems gather in a
 * LoadContext while the walk goes on, references are resolved once the objects exist, and the
 * result is then accepted or dropped whole. A template that passes a trial build stays in the
 * runtime's asset cache as JSON, and the objects are built from that JSON again for each copy.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Transform.h"
#include "engine/scene/detail/ObjectHeader.h"

#include <filesystem>
#include <map>
#include <string_view>

namespace engine {
namespace {

// A function-local static is constructed on first use, so a module may register its key during
// static initialisation, whatever the order of the translation units.
std::map<std::string, SceneLoader::SettingReader>& SceneSettings() {
    static std::map<std::string, SceneLoader::SettingReader> settings;
    return settings;
}

// Serves both a new component's entry and the overrides of a template instance. A bad key is
// reported and the loop goes on, so one load can list several mistakes. The context's key is empty
// on return; a caller with more to report sets its own again.
void ReadComponentSettings(const ComponentType& type, Component& component, const Json& settings, LoadContext& context,
                           bool allowEnabled) {
    for (const auto& [name, item] : settings.items()) {
        // In a component entry this key has already selected the component; it is not one of its
        // fields.
        if (name == "type") continue;
        context.SetKey(type.name + "." + name);
        // The enabled state is changed through the component's setter, ahead of the lookup in the
        // type's field table.
        if (name == "enabled" && allowEnabled) {
            bool enabled = true;
            FieldCodec<bool>::Read(item, enabled, context);
            component.SetEnabled(enabled);
            continue;
        }
        // Two failures are told apart: a name the type does not have, and a field that exists but
        // is not open to scene files.
        const FieldInfo* field = type.fields.FindField(name);
        if (!field) {
            context.Error("unknown key of " + type.name);
        } else if (!field->setting) {
            context.Error("not a setting of " + type.name + " (it keeps its built-in value)");
        } else {
            field->read(&component, item, context);
        }
    }
    context.SetKey("");
}

// Declared ahead because of the mutual recursion: a template's root may itself be an instance, and
// an instance may have further children.
GameObject* BuildObject(const Json& description, Transform* parent, LoadContext& context);

// Builds the template's root first, then lays the instance's own keys over it, then adds the
// instance's children. Null means that no root exists, and the reason is already in `context`;
// errors in later keys still return the root. BuildObject calls this with "prefab" present, so the
// lookup below finds the key.
GameObject* BuildPrefabInstance(const Json& description, Transform* parent, LoadContext& context) {
    std::string path = description["prefab"].is_string() ? description["prefab"].get<std::string>() : "";
    context.SetKey("prefab");
    if (path.empty()) {
        context.Error("\"prefab\" must be a template path such as \"Prefabs/Egg\"");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const Prefab> prefab = LoadPrefab(path, error);
    if (!prefab) {
        context.Error(error);
        return nullptr;
    }
    // References inside the template reach only the template's own objects.
    LoadContext inner(context.file() + " > " + path);
    // The objects go into the same scene as the surrounding document's, although their ids are
    // kept in a separate context.
    inner.scene = context.scene;
    GameObject* root = BuildObject(prefab->root, parent, inner);
    // Settled before the overrides are read, so a reference given by the instance is applied after
    // the template's own.
    inner.ResolveDeferred();
    // Without this copy the outer context would stay clean and a scene holding a broken instance
    // would be accepted.
    for (const std::string& line : inner.errors()) context.Error(line);
    if (!root) return nullptr;

    for (const auto& [name, item] : description.items()) {
        context.SetKey(name);
        // The path has been used above, and the children wait until the root has its header and
        // overrides.
        if (name == "prefab" || name == "children") continue;
        // This uses the outer context, so an "id" written on the instance names the template's
        // root for the surrounding document.
        if (detail::ReadObjectHeaderKey(name, item, *root, detail::HeaderName::Rename, context)) continue;
        if (name == "overrides") {
            if (!item.is_object()) {
                context.Error("\"overrides\" maps component types to their settings");
                continue;
            }
            for (const auto& [typeName, settings] : item.items()) {
                context.SetKey("overrides." + typeName);
                Component* component = detail::FindComponentByTypeName(*root, typeName);
                const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
                if (!component || !type) {
                    context.Error("the template's root has no " + typeName);
                } else if (!settings.is_object()) {
                    context.Error("overrides of a component are an object of settings");
                } else {
                    // Also read in the outer context: references inside overrides can name objects
                    // of the surrounding document, not those inside the template.
                    ReadComponentSettings(*type, *component, settings, context, true);
                }
            }
        } else {
            context.Error("unknown key of a template instance");
        }
    }
    context.SetKey("");
    // These come in addition to the children that the template itself gave the root.
    if (description.contains("children")) {
        const Json& children = description["children"];
        if (!children.is_array()) {
            context.Error("\"children\" must be an array");
        } else {
            for (const Json& child : children) BuildObject(child, &root->transform(), context);
        }
    }
    return root;
}

// Creates one object and its subtree in `context.scene`: header first, then components in array
// order, then children. Null is returned when the description is not an object or a template
// instance has no root. Other mistakes still yield an object, so the caller judges success by the
// context and not by the pointer.
GameObject* BuildObject(const Json& description, Transform* parent, LoadContext& context) {
    // Kept so that, once a child is done, later errors name its parent again.
    const std::string outerObject = context.object();
    if (!description.is_object()) {
        context.Error("an object description must be a JSON object");
        return nullptr;
    }
    // Used when "name" is absent or not a string; for a plain object the wrong type is reported
    // when the header is read.
    std::string name = "GameObject";
    if (description.contains("name") && description["name"].is_string()) name = description["name"].get<std::string>();
    context.SetObject(name);
    // The key's presence alone makes this an instance, so "components" beside it is reported as
    // unknown there.
    if (description.contains("prefab")) {
        GameObject* instance = BuildPrefabInstance(description, parent, context);
        context.SetObject(outerObject);
        return instance;
    }

    GameObject& object = context.scene->CreateObject(name);
    // Done before the header is read, since "transform" holds values local to the parent.
    if (parent) object.transform().SetParent(parent, false);
    for (const auto& [key, item] : description.items()) {
        context.SetKey(key);
        // Left for the steps below, so the header is complete before them wherever these keys
        // stand in the file.
        if (key == "components" || key == "children") continue;
        if (!detail::ReadObjectHeaderKey(key, item, object, detail::HeaderName::Given, context)) {
            context.Error("unknown key (an object has id, name, tag, active, transform, components, children)");
        }
    }
    context.SetKey("");

    if (description.contains("components")) {
        const Json& components = description["components"];
        if (!components.is_array()) {
            context.SetKey("components");
            context.Error("\"components\" must be an array");
        } else {
            for (std::size_t i = 0; i < components.size(); ++i) {
                const Json& entry = components[i];
                // The index counts from zero: an error in the third entry is reported under
                // "components[2]". A bad entry is skipped and the next one is still read.
                context.SetKey("components[" + std::to_string(i) + "]");
                if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                    context.Error("a component entry is an object with a \"type\"");
                    continue;
                }
                const std::string typeName = entry["type"].get<std::string>();
                const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
                if (!type) {
                    context.Error("unknown component type \"" + typeName + "\"");
                    continue;
                }
                Component& component = object.AddComponent(type->create());
                ReadComponentSettings(*type, component, entry, context, true);
            }
        }
    }
    if (description.contains("children")) {
        const Json& children = description["children"];
        if (!children.is_array()) {
            context.SetKey("children");
            context.Error("\"children\" must be an array");
        } else {
            // The result can be ignored because a child that fails has already left its error in
            // the context.
            for (const Json& child : children) BuildObject(child, &object.transform(), context);
        }
    }
    context.SetObject(outerObject);
    return &object;
}

// Builds the whole scene or returns null with the collected errors in `error`. `name` is the
// fallback for a document without a title, and `file` serves to label messages.
std::unique_ptr<Scene> BuildScene(const Json& document, const std::string& file, const std::string& name,
                                  const std::string& scenePath, std::string& error) {
    LoadContext context(file);
    if (!document.is_object()) {
        error = file + ": a scene file is a JSON object with \"objects\"";
        return nullptr;
    }
    std::string sceneName = name;
    if (document.contains("name") && document["name"].is_string()) sceneName = document["name"].get<std::string>();
    auto scene = std::make_unique<Scene>(sceneName, scenePath);
    // The context borrows the scene; the local unique_ptr stays the owner and destroys the partly
    // built objects on failure.
    context.scene = scene.get();
    for (const auto& [key, item] : document.items()) {
        context.SetKey(key);
        if (key == "name") continue;
        if (key == "objects") {
            if (!item.is_array()) {
                context.Error("\"objects\" must be an array");
                continue;
            }
            for (const Json& object : item) BuildObject(object, nullptr, context);
            continue;
        }
        // Keys beyond "name" and "objects" belong to engine modules, so a module must register its
        // reader before a scene using the key is loaded.
        auto setting = SceneSettings().find(key);
        if (setting == SceneSettings().end()) {
            context.Error("unknown scene key");
        } else {
            setting->second(item, *scene, context);
        }
    }
    context.SetKey("");
    // Runs after the loop so that a reference may point to an object further down the file, and
    // before the check below so that unresolved ones count as errors.
    context.ResolveDeferred();
    if (!context.ok()) {
        error = context.Summary();
        return nullptr;
    }
    return scene;
}

bool ParseJson(std::string_view text, const std::string& file, Json& out, std::string& error) {
    const JsonReader::Result read = JsonReader::Parse(text, out);
    if (!read.ok()) error = Printable(file) + ": " + read.error;
    return read.ok();
}

}  // namespace

// Tells a file that cannot be opened from other failures, for which the reader's own message is
// passed on. `error` is written on failure and otherwise left as it was.
bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
    const JsonReader::Result read = JsonReader::ReadFile(file, out);
    if (read.fault == JsonReader::Fault::Unreadable) {
        error = Printable(file.string()) + ": cannot open the file";
    } else if (!read.ok()) {
        error = Printable(file.string()) + ": " + read.error;
    }
    return read.ok();
}

// "Assets/Scenes/Build/Game" becomes "Scenes/Build/Game.scene.json" within the asset folder. A
// path without the leading "Assets/" is taken as relative to that folder already.
std::filesystem::path SceneFileFor(const std::string& scenePath) {
    std::string relative = scenePath;
    const std::string prefix = "Assets/";
    if (relative.rfind(prefix, 0) == 0) relative = relative.substr(prefix.size());
    return Runtime::Current().AssetPath(relative + ".scene.json");
}

// Accepts a scene path or a file name. Without the ending the argument passes through unchanged;
// with it, but with no such file, just the ending is cut. With asset root "/game/data", the
// existing file "/game/data/Scenes/Game.scene.json" gives "Assets/Scenes/Game"; a file outside the
// root gives its full path without the ending.
std::string SceneArgumentPath(const std::string& argument, const std::filesystem::path& assetRoot) {
    namespace fs = std::filesystem;
    constexpr std::string_view kEnding = ".scene.json";
    if (!argument.ends_with(kEnding)) return argument;
    const std::string withoutEnding = argument.substr(0, argument.size() - kEnding.size());
    std::error_code ec;
    // A scene path with the ending, such as "Assets/Scenes/Build/Game.scene.json", names no file here.
    if (!fs::is_regular_file(argument, ec)) return withoutEnding;
    // The ending is gone, so this path usually names nothing on disk; weakly_canonical accepts
    // that where canonical would fail.
    const fs::path file = fs::weakly_canonical(fs::absolute(withoutEnding, ec), ec);
    const fs::path root = fs::weakly_canonical(fs::absolute(assetRoot, ec), ec);
    const fs::path inRoot = file.lexically_relative(root);
    // A leading ".." means the file lies outside the root, and an empty result means that the two
    // paths have no relation. generic_string gives the forward slashes scene paths use on every
    // platform.
    if (!ec && !inRoot.empty() && *inRoot.begin() != "..") return "Assets/" + inRoot.generic_string();
    return file.string();
}

void SceneLoader::Install(Runtime& runtime) {
    // The lambda captures nothing; the asset folder is looked up through the current runtime at
    // the time of each load.
    runtime.SetSceneLoader([](const std::string& path, std::string& error) { return LoadPath(path, error); });
}

void SceneLoader::RegisterSceneSetting(const std::string& key, SettingReader reader) {
    // Registering a key a second time replaces its reader.
    SceneSettings()[key] = std::move(reader);
}

std::unique_ptr<Scene> SceneLoader::LoadPath(const std::string& scenePath, std::string& error) {
    return LoadFile(SceneFileFor(scenePath), scenePath, error);
}

std::unique_ptr<Scene> SceneLoader::LoadFile(const std::filesystem::path& file, const std::string& scenePath,
                                             std::string& error) {
    Json document;
    if (!ReadJsonFile(file, document, error)) return nullptr;
    std::string name = file.filename().string();
    // Cut at the first dot because the ending has two parts: "Game.scene.json" gives "Game", where
    // stem() would leave "Game.scene".
    if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
    return BuildScene(document, file.string(), name, scenePath, error);
}

// The scene gets an empty path, and `name` doubles as the file label in error messages.
std::unique_ptr<Scene> SceneLoader::LoadText(std::string_view text, const std::string& name, std::string& error) {
    Json document;
    if (!ParseJson(text, name, document, error)) return nullptr;
    return BuildScene(document, name, name, "", error);
}

// Returns the cached template or reads, checks and stores it. A failed template is not stored, so
// the next call reads the file again.
std::shared_ptr<const Prefab> LoadPrefab(const std::string& path, std::string& error) {
    AssetCache& cache = Runtime::Current().GetSystem<AssetCache>();
    if (auto cached = cache.Find<const Prefab>(path)) return cached;
    const std::filesystem::path file = Runtime::Current().AssetPath(path + ".prefab.json");
    auto prefab = std::make_shared<Prefab>();
    prefab->path = path;
    if (!ReadJsonFile(file, prefab->root, error)) return nullptr;
    // Build it once, unwoken, so that a bad template fails when the scene naming it loads rather than at
    // its first copy.
    Scene scratch("(template check)", "");
    // Declared after the scratch scene and so destroyed before it. Both end with this call; the
    // parsed JSON is what remains.
    LoadContext context(file.string());
    context.scene = &scratch;
    BuildObject(prefab->root, nullptr, context);
    context.ResolveDeferred();
    if (!context.ok()) {
        error = context.Summary();
        return nullptr;
    }
    std::shared_ptr<const Prefab> shared = std::move(prefab);
    cache.Store<const Prefab>(path, shared);
    return shared;
}

// Null clears the reference. On any error `out` keeps its former value. Loading the template here
// makes a missing or broken one fail together with the scene that names it.
void FieldCodec<std::shared_ptr<const Prefab>>::Read(const Json& value, std::shared_ptr<const Prefab>& out,
                                                     LoadContext& context) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    // The type is tested before the keys are looked up, and the size test refuses extra keys
    // beside "prefab".
    if (!value.is_object() || value.size() != 1 || !value.contains("prefab") || !value["prefab"].is_string()) {
        return context.Error("expected {\"prefab\": \"<path>\"}");
    }
    std::string error;
    auto prefab = LoadPrefab(value["prefab"].get<std::string>(), error);
    if (!prefab) return context.Error(error);
    out = std::move(prefab);
}

// Checks that the scene's file exists without parsing it, so two scenes may refer to each other
// without endless loading.
void FieldCodec<SceneReference>::Read(const Json& value, SceneReference& out, LoadContext& context) {
    if (value.is_null()) {
        out = {};
        return;
    }
    if (!value.is_object() || value.size() != 1 || !value.contains("scene") || !value["scene"].is_string()) {
        return context.Error("expected {\"scene\": \"Assets/Scenes/...\"}");
    }
    std::string path = value["scene"].get<std::string>();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(SceneFileFor(path), ec)) {
        return context.Error("no scene file for '" + path + "' (" + SceneFileFor(path).string() + ")");
    }
    out.path = std::move(path);
}

// Builds the copy in a temporary scene and merges it when complete, so a failure leaves the live
// scene as it was.
GameObject* Instantiate(const Prefab& prefab, Vec3 position, float rotationZ, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    auto staged = std::make_unique<Scene>("(instantiate)", "");
    LoadContext context(prefab.path);
    context.scene = staged.get();
    // Built without a parent, which lives in another scene; MergeInto receives it instead.
    GameObject* root = BuildObject(prefab.root, nullptr, context);
    context.ResolveDeferred();
    if (!root || !context.ok()) {
        Log::Error("[Scene] cannot copy the template '" + Printable(prefab.path) + "': " + context.Summary());
        return nullptr;
    }
    // The parent's scene takes precedence; the active scene is used without a parent or when the
    // parent belongs to none.
    Scene& target = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : runtime.activeScene();
    // Set while the root has no parent, so the values are world values, and before the merge, so
    // the objects wake in place. They replace the template root's own position and rotation; its
    // scale stays.
    root->transform().SetPosition(position);
    root->transform().SetRotationZ(rotationZ);
    runtime.MergeInto(target, std::move(staged), parent);
    return root;
}

GameObject* Instantiate(const std::shared_ptr<const Prefab>& prefab, Vec3 position, float rotationZ,
                        Transform* parent) {
    // A template field can be null, since its codec accepts a JSON null.
    if (!prefab) {
        Log::Error("[Scene] Instantiate was given no template");
        return nullptr;
    }
    return Instantiate(*prefab, position, rotationZ, parent);
}

}  // namespace engine
