#pragma once

#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::detail {

class SequenceScheduler;

/// Which per-frame callback an update pass calls.
enum class UpdatePass { Update, Late, Final };

/// Where each awake component of one runtime stands: waiting for its `Start`, called every `Update`,
/// `LateUpdate` or `FinalUpdate`. Moves components between those lists as they wake and sleep, and runs the
/// start and update passes. A component only joins the update lists for the callbacks its type
/// overrides. Main thread only.
class ComponentLifecycle {
public:
    explicit ComponentLifecycle(SequenceScheduler& sequences);
    ComponentLifecycle(const ComponentLifecycle&) = delete;
    ComponentLifecycle& operator=(const ComponentLifecycle&) = delete;

    /// The component's object became active in a live scene, or the component was enabled: `Awake` the
    /// first time, then `OnEnable` when it is enabled, then it waits for `Start` or (started before)
    /// updates again.
    void Wake(Component& component);
    /// The component stops being active and enabled: out of every list, `OnDisable` when `OnEnable` ran.
    /// With `stopSequences` (its object was deactivated) its sequences end for good.
    void Sleep(Component& component, bool stopSequences);
    /// Takes the component out of every list (it is being destroyed).
    void Remove(Component& component);

    /// Calls `Start` on every component waiting for it; a `Start` that wakes further components starts
    /// them in the same pass. With `only` (the game is held), just the components of that object and
    /// of what lies under it; the others keep waiting.
    void RunStartPass(const GameObject* only = nullptr);
    /// Calls the pass's callback on every component registered for it before the pass began (with
    /// `only`, on those of that object and what lies under it).
    void RunUpdatePass(UpdatePass pass, const GameObject* only = nullptr);

private:
    void Register(Component& component);
    static void CompactNulls(std::vector<Component*>& list, bool& dirty);

    SequenceScheduler& sequences_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startingNow_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> finalUpdaters_;
    bool updatersDirty_ = false;
    bool lateUpdatersDirty_ = false;
    bool finalUpdatersDirty_ = false;
};

}  // namespace engine::detail
