#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::detail {

class ComponentLifecycle;
class SequenceScheduler;

/// The objects and components of one runtime that are on their way out. `Destroy` marks its target at
/// once (no more callbacks, its sequences end) and queues it; `Process`, at the end of the frame, calls
/// `OnDisable` and `OnDestroy` and removes it. A delayed destroy waits in the queue until its game time
/// has come. Main thread only.
class DestructionQueue {
public:
    DestructionQueue(ComponentLifecycle& lifecycle, SequenceScheduler& sequences);
    ~DestructionQueue();
    DestructionQueue(const DestructionQueue&) = delete;
    DestructionQueue& operator=(const DestructionQueue&) = delete;

    /// `now` is the scaled game time; a positive `delay` queues the destroy for `now + delay`.
    void Destroy(GameObject& object, float delay, double now);
    void Destroy(Component& component, float delay, double now);
    /// Removes every queued target (and whatever their `OnDestroy`s destroy in turn), after first
    /// queueing the delayed destroys that are due at `now`.
    void Process(double now);
    /// Destroys whole trees at once with their callbacks, as if at the end of a frame (scene unload):
    /// every tree is marked before the first callback runs.
    void DestroyAtOnce(const std::vector<GameObject*>& roots);
    /// Counts the objects and components marked as being destroyed so far; while it stands still nothing
    /// new is being destroyed, which lets sweeps for dying objects be skipped.
    std::uint64_t marks() const { return marks_; }

private:
    struct DelayedDestroy {
        Ref<Object> target;
        double when;
    };

    void MarkForDestroy(GameObject& object);
    void DestroyNow(GameObject& root);
    void DestroyNow(Component& component);

    ComponentLifecycle& lifecycle_;
    SequenceScheduler& sequences_;
    std::vector<Ref<Object>> pending_;
    std::uint64_t marks_ = 0;
    std::vector<Ref<Object>> destroyingNow_;
    std::vector<DelayedDestroy> delayed_;
    // Removed objects are freed only after each round of the pass, so no callback of the round meets an
    // object that is already freed.
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    // Storage kept between destructions so that destroying an object allocates no lists of its own.
    std::vector<GameObject*> subtreeScratch_;
    std::vector<GameObject*> stackScratch_;
};

}  // namespace engine::detail
