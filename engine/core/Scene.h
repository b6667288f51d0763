#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A set of objects loaded together. A scene is "staged" while it is being built (its objects do not
/// wake) and "live" once the runtime has made it the active scene or carried objects into it.
class Scene {
public:
    Scene(std::string name, std::string path);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// The path the scene was loaded by ("Assets/Scenes/Build/First/Title"), empty for built scenes.
    const std::string& path() const { return path_; }
    bool isLive() const { return live_; }

    /// Creates an object at the root of this scene. In a live scene it is active at once.
    GameObject& CreateObject(std::string name);

    std::vector<GameObject*> GetRootGameObjects() const;
    /// Every object of the scene in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;

    std::string name_;
    std::string path_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

/// Loads scenes by path, one at a time, replacing the current one at the end of the frame.
class SceneManager {
public:
    /// Queues the replacement of the active scene; the last request of a frame wins.
    static void LoadScene(const std::string& path);
    static Scene& GetActiveScene();
};

}  // namespace engine
