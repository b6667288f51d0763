#pragma once

#include "engine/scene/FieldsFwd.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Scene;

/// What a scene or template build knows while it reads one file: where it is (for error texts), the
/// objects by id (for references), and the errors found so far. References are resolved after every
/// object of the file exists.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }

    /// Where the reader is, for error texts: the object being read and the key inside it.
    void SetObject(std::string name) { object_ = std::move(name); }
    const std::string& object() const { return object_; }
    void SetKey(std::string key) { key_ = std::move(key); }
    const std::string& key() const { return key_; }

    /// Records an error at the current object and key.
    void Error(const std::string& message);
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    /// The errors as one text (the first few, and how many more).
    std::string Summary() const;

    void AddObject(const std::string& id, GameObject& object);
    GameObject* FindObject(const std::string& id) const;

    /// Runs `resolve` once every object of the file exists. The current object and key are kept for its
    /// error texts.
    void Defer(std::function<void(LoadContext&)> resolve);
    void ResolveDeferred();

    /// The scene being built (objects of instantiated templates land there too).
    Scene* scene = nullptr;

private:
    struct Pending {
        std::string object;
        std::string key;
        std::function<void(LoadContext&)> resolve;
    };

    std::string file_;
    std::string object_;
    std::string key_;
    std::vector<std::string> errors_;
    std::unordered_map<std::string, GameObject*> objects_;
    std::vector<Pending> pending_;
};

}  // namespace engine
