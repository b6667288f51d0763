#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/core/System.h"
#include "engine/core/detail/ComponentLifecycle.h"
#include "engine/core/detail/DestructionQueue.h"
#include "engine/core/detail/SequenceScheduler.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RuntimeOptions {
    /// Seed of `Random`; 0 picks one from the clock.
    std::uint32_t seed = 0;
    /// Folder holding Scenes/, Prefabs/, Resources/ ...; empty finds the shipped assets.
    std::filesystem::path assetRoot;
};

/// Builds a staged scene for a path, or returns null with `error` set.
using SceneLoadFunction = std::function<std::unique_ptr<Scene>(const std::string& path, std::string& error)>;

/// The state of one running engine: its scenes, the frame loop, the clocks, the random source, its
/// systems, and the pieces that keep its components going (the lifecycle lists, the sequence scheduler
/// and the destruction queue). Exactly one runtime is current at a time (the game's, or a test World's);
/// the static facades (`Time`, `Random`, `SceneManager`, `Destroy` ...) reach it through `Current()`.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    /// One frame: input, physics and its callbacks, `Start`s, `Update`s, sequences, tweens,
    /// `LateUpdate`s, `FinalUpdate`s, render, end-of-frame sequences, deferred destruction, a pending scene load.
    void RunFrame(float deltaTime);
    /// Holds the game (the player paused it): from the next frame on, each `RunFrame` is a held frame in
    /// which nothing of the game advances, exactly as while the window is in the background: no time
    /// passes (`time`, `deltaTime`, `frameCount` stay), no physics step, no sequence, no tween, no timer,
    /// and every system hears `OnHoldChanged` at once (the mixer holds every sound where it is). Only
    /// `keepsRunning` and what lies under it (and components that `RunsWhileHeld`) go on: their `Start`s, `Update`s,
    /// `LateUpdate`s and `FinalUpdate`s run, with a `deltaTime` of 0; the systems still pump input, dispatch the
    /// pointer to the UI, draw and end the frame; destruction and a scene load queued then still happen. The hold ends
    /// with `ReleaseHold`, when `keepsRunning` is gone or by a scene load; the frame after is a plain one, with the
    /// time of one frame, nothing caught up. Holding again moves the hold to another object.
    void Hold(GameObject& keepsRunning);
    void ReleaseHold();
    bool held() const { return holding_; }
    /// One pass over the sequences with no time passing and no frame counted: a sequence waiting on a
    /// condition that has come true takes its next step; one waiting for time or a frame stays put. For the
    /// end of a run, after the work its last frames started has completed.
    void SettleSequences();

    const std::filesystem::path& assetRoot() const { return assetRoot_; }
    /// The asset root a runtime takes when its options name none: `FindAssetFolder` of this process
    /// without an --assets (`$EARFLIP_ASSETS`, the installed layout, the build tree); empty when none is found.
    static std::filesystem::path DefaultAssetRoot();
    /// The absolute file for an asset path relative to the asset root ("Prefabs/Egg.prefab.json").
    std::filesystem::path AssetPath(std::string_view relative) const;

    Scene& activeScene() { return *activeScene_; }
    /// The objects carried over scene loads (`DontDestroyOnLoad`).
    Scene& carriedScene() { return *carriedScene_; }
    void SetSceneLoader(SceneLoadFunction loader) { sceneLoader_ = std::move(loader); }
    /// Queues a scene change for the end of the frame; the last request of a frame wins.
    void RequestSceneLoad(std::string path) { pendingScenePath_ = std::move(path); }
    bool HasPendingSceneLoad() const { return !pendingScenePath_.empty(); }
    /// Loads and switches at once (boot and tests). False, with an error line, when the loader refuses;
    /// the current scene is kept then.
    bool LoadSceneNow(const std::string& path);
    /// Replaces the active scene by a staged one and wakes its objects.
    void ActivateScene(std::unique_ptr<Scene> staged);
    /// Moves every object of a staged scene into `target` (keeping hierarchy), puts its roots under
    /// `parent` (keeping their world placement) and wakes them when `target` is live. Returns the moved
    /// root objects in order.
    std::vector<GameObject*> MergeInto(Scene& target, std::unique_ptr<Scene> staged, Transform* parent = nullptr);

    /// See the free `Destroy` and `DontDestroyOnLoad` below.
    void Destroy(GameObject& object, float delay = 0.0f);
    void Destroy(Component& component, float delay = 0.0f);
    void DontDestroyOnLoad(GameObject& object);
    /// Grows each time an object or component is marked for destruction; unchanged means nothing has
    /// started dying since it was last read.
    std::uint64_t destroyMarks() const { return destruction_.marks(); }

    /// The runtime's system of type T, created (in its hook order) on first use.
    template <class T>
    T& GetSystem();
    /// The system of type T, or null when none was created.
    template <class T>
    T* FindSystem() const;

    /// Sequences as `Component` and `Sequence` describe them; `owner` is the component that starts one.
    SequenceHandle StartSequence(Component& owner, Sequence sequence);
    void StopSequence(Component& owner, SequenceHandle handle);
    void StopAllSequences(Component& owner);
    bool IsSequenceRunning(std::uint64_t id) const;
    std::size_t RunningSequenceCount() const;

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    std::int64_t frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    float realtimeSinceStartup() const;
    /// Counts the passes of the frame loop; a wait remembers it to tell "this pass" from "a later one".
    std::uint64_t passSerial() const { return passSerial_; }
    std::mt19937& random() { return random_; }
    void SeedRandom(std::uint32_t seed) { random_.seed(seed); }

    /// Runs a callback inside the exception boundary: a throw is logged as an error naming the component
    /// and what was running, and the caller goes on.
    template <class F>
    static void Guard(const Component* component, std::string_view what, F&& call) noexcept;
    static void ReportException(const Component* component, std::string_view what, std::string_view message);

    /// Lifecycle notices from `GameObject` and `Component`.
    void OnComponentAdded(Component& component);
    void OnHierarchyActiveChanged(GameObject& root, bool active);
    void OnComponentEnabledChanged(Component& component);

private:
    void VisitActivation(GameObject& object, bool active, bool isRoot);
    void WakeTree(GameObject& object);
    void UnloadScene(Scene& scene);
    void ProcessSceneLoad();
    void RunSequencePass(bool endOfFrame);
    /// The frame while the game is held (see `Hold`).
    void RunHeldFrame();
    void NotifyHold(bool held);
    template <class Hook>
    void RunSystems(Hook&& hook);

    std::filesystem::path assetRoot_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> carriedScene_;
    SceneLoadFunction sceneLoader_;
    std::string pendingScenePath_;

    std::vector<std::unique_ptr<System>> systems_;
    // The systems each hook walks, taken from `systems_` when a hook begins: a system created during a
    // hook joins from the next hook on, and no hook runs twice.
    std::vector<System*> hookOrder_;
    bool systemsChanged_ = false;
    // `FindSystem` answers (null included), remembered until a system is added: systems are looked up
    // by type many times a frame (the main camera, the canvases, input).
    struct SystemLookup {
        const void* type;
        void* found;
    };
    mutable std::vector<SystemLookup> systemLookups_;
    bool tearingDown_ = false;

    detail::SequenceScheduler sequences_;
    detail::ComponentLifecycle lifecycle_{sequences_};
    detail::DestructionQueue destruction_{lifecycle_, sequences_};

    bool holding_ = false;
    Ref<GameObject> holdFocus_;

    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    std::uint64_t passSerial_ = 1;
    std::chrono::steady_clock::time_point startedAt_;
    std::mt19937 random_;
    Runtime* previous_ = nullptr;
};

template <class T>
T* Runtime::FindSystem() const {
    const void* type = &detail::kLookupKey<T>;
    for (const SystemLookup& lookup : systemLookups_) {
        if (lookup.type == type) return static_cast<T*>(lookup.found);
    }
    T* found = nullptr;
    for (const auto& system : systems_) {
        if (T* typed = dynamic_cast<T*>(system.get())) {
            found = typed;
            break;
        }
    }
    if (!tearingDown_) systemLookups_.push_back({type, found});
    return found;
}

template <class T>
T& Runtime::GetSystem() {
    if (T* existing = FindSystem<T>()) return *existing;
    auto created = std::make_unique<T>();
    T& ref = *created;
    auto at = systems_.begin();
    while (at != systems_.end() && (*at)->order() <= ref.order()) ++at;
    systems_.insert(at, std::move(created));
    systemsChanged_ = true;
    systemLookups_.clear();
    return ref;
}

template <class F>
void Runtime::Guard(const Component* component, std::string_view what, F&& call) noexcept {
    try {
        call();
    } catch (const std::exception& e) {
        ReportException(component, what, e.what());
    } catch (...) {
        ReportException(component, what, "unknown exception");
    }
}

/// Removes an object (with its children) or a component at the end of this frame, or `delay` seconds
/// of game time later. Its callbacks and sequences stop at once.
inline void Destroy(GameObject& object, float delay = 0.0f) { Runtime::Current().Destroy(object, delay); }
inline void Destroy(Component& component, float delay = 0.0f) { Runtime::Current().Destroy(component, delay); }
/// Destroys every object that carries `tag` (see `Destroy`).
void DestroyObjectsWithTag(std::string_view tag);
/// Carries a root object (and its children) over scene loads.
inline void DontDestroyOnLoad(GameObject& object) { Runtime::Current().DontDestroyOnLoad(object); }

namespace detail {
/// Calls `visit` with every object, dying and inactive ones included (active scene first, then carried
/// objects), until it returns false.
template <class Visit>
void ForEachObject(Visit&& visit) {
    Runtime& runtime = Runtime::Current();
    for (Scene* scene : {&runtime.activeScene(), &runtime.carriedScene()}) {
        const auto& objects = scene->objects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (!visit(*objects[i])) return;
        }
    }
}

/// `ForEachObject` over the live objects: active and not marked for destruction.
template <class Visit>
void ForEachLiveObject(Visit&& visit) {
    ForEachObject([&](GameObject& object) {
        if (object.IsBeingDestroyed() || !object.activeInHierarchy()) return true;
        return visit(object);
    });
}
}  // namespace detail

/// The first component of type T on an active object (active scene first, then carried objects).
template <class T>
T* FindObjectOfType() {
    T* found = nullptr;
    detail::ForEachLiveObject([&](GameObject& object) {
        found = object.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

/// Every component of type T on active objects, in scene order.
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> found;
    detail::ForEachLiveObject([&](GameObject& object) {
        for (T* component : object.GetComponents<T>()) found.push_back(component);
        return true;
    });
    return found;
}

}  // namespace engine
