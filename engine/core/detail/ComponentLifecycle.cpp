/*
 * Drives components through `Awake`, `OnEnable`, `Start` and the three per-frame callbacks. `Wake`
 * queues a component for its first `Start` or, if it has started before, registers it for updates
 * at once; `RunStartPass` registers the newcomers. Callbacks may wake, sleep or destroy components
 * while a list is being walked, so removal only nulls the entry and the walks go by index. Flags
 * on the component itself record how far it has come.
 */
#include "engine/core/detail/ComponentLifecycle.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/detail/SequenceScheduler.h"

#include <algorithm>
#include <utility>

namespace engine::detail {
namespace {

// Start passes run again when a `Start` creates components; this bounds a runaway chain.
constexpr int kMaxStartRounds = 64;

void Erase(std::vector<Component*>& list, Component* component, bool& dirty) {
    for (Component*& entry : list) {
        if (entry == component) {
            entry = nullptr;
            dirty = true;
        }
    }
}

bool RunsNow(const Component& component, const GameObject* only) {
    return !only || component.RunsWhileHeld() || component.transform().IsChildOf(only->transform());
}

}  // namespace

ComponentLifecycle::ComponentLifecycle(SequenceScheduler& sequences) : sequences_(sequences) {
    pendingStart_.reserve(256);
    startingNow_.reserve(256);
    updaters_.reserve(512);
    lateUpdaters_.reserve(64);
}

void ComponentLifecycle::Wake(Component& component) {
    if (component.IsBeingDestroyed()) return;
    if (!component.awoken_) {
        // Set before the call, so that a `Wake` reached from inside `Awake` does not call it
        // again.
        component.awoken_ = true;
        Runtime::Guard(&component, "Awake", [&component] { component.Awake(); });
        // Awake may have hidden or destroyed its own object.
        if (!component.gameObject().activeInHierarchy() || component.IsBeingDestroyed()) return;
    }
    // A disabled component stops here with its `Awake` done and its `OnEnable` still to come. One
    // that is already enabled is left as it is, so waking it twice does not list it twice.
    if (!component.enabled_ || component.enableCalled_) return;
    component.enableCalled_ = true;
    Runtime::Guard(&component, "OnEnable", [&component] { component.OnEnable(); });
    if (!component.enableCalled_) return;  // OnEnable switched it off again
    if (!component.started_) {
        if (!component.pendingStart_) {
            component.pendingStart_ = true;
            pendingStart_.push_back(&component);
        }
    } else {
        Register(component);
    }
}

void ComponentLifecycle::Sleep(Component& component, bool stopSequences) {
    if (stopSequences) sequences_.StopAll(component);
    if (!component.enableCalled_) {
        Remove(component);
        return;
    }
    // Cleared before `OnDisable`, so a `Sleep` reached from that callback takes the early return
    // above and does not call it a second time.
    component.enableCalled_ = false;
    Remove(component);
    Runtime::Guard(&component, "OnDisable", [&component] { component.OnDisable(); });
}

void ComponentLifecycle::RunStartPass(const GameObject* only) {
    // Held components wait in `pendingStart_` again after each round; a round that started none ends it.
    bool startedAny = true;
    for (int round = 0; round < kMaxStartRounds && !pendingStart_.empty() && startedAny; ++round) {
        startedAny = false;
        // The swap leaves `pendingStart_` free to collect components woken by this round's `Start`
        // calls. If A's `Start` wakes B, the first round starts A, the second starts B, and the
        // loop then finds nothing pending. Whatever is left after the last round waits for the
        // next pass.
        std::swap(pendingStart_, startingNow_);
        for (std::size_t i = 0; i < startingNow_.size(); ++i) {
            Component* component = startingNow_[i];
            if (!component) continue;
            startingNow_[i] = nullptr;
            if (!RunsNow(*component, only)) {
                // The component's own `pendingStart_` flag stays set, so `Remove` still knows to
                // look for it here.
                pendingStart_.push_back(component);
                continue;
            }
            startedAny = true;
            component->pendingStart_ = false;
            if (component->started_ || !component->isActiveAndEnabled()) continue;
            component->started_ = true;
            Runtime::Guard(component, "Start", [component] { component->Start(); });
            if (component->isActiveAndEnabled() && component->enableCalled_) Register(*component);
        }
        startingNow_.clear();
    }
}

void ComponentLifecycle::RunUpdatePass(UpdatePass pass, const GameObject* only) {
    std::vector<Component*>& list = pass == UpdatePass::Update ? updaters_
                                    : pass == UpdatePass::Late ? lateUpdaters_
                                                               : finalUpdaters_;
    bool& dirty = pass == UpdatePass::Update ? updatersDirty_
                  : pass == UpdatePass::Late ? lateUpdatersDirty_
                                             : finalUpdatersDirty_;
    // Components registered during the pass wait for the next frame.
    const std::size_t count = list.size();
    // Callbacks can grow the list and move its storage, so entries are read by index. With three
    // entries at the start, one added during the pass sits at index 3 and is not reached.
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list[i];
        if (!component || !RunsNow(*component, only)) continue;
        switch (pass) {
            case UpdatePass::Update: Runtime::Guard(component, "Update", [component] { component->Update(); }); break;
            case UpdatePass::Late:
                Runtime::Guard(component, "LateUpdate", [component] { component->LateUpdate(); });
                break;
            case UpdatePass::Final:
                Runtime::Guard(component, "FinalUpdate", [component] { component->FinalUpdate(); });
                break;
        }
    }
    // The gaps are closed only after the loop; erasing inside it would shift later components down
    // and make the walk skip some.
    CompactNulls(list, dirty);
}

void ComponentLifecycle::CompactNulls(std::vector<Component*>& list, bool& dirty) {
    if (!dirty) return;
    std::erase(list, nullptr);
    dirty = false;
}

void ComponentLifecycle::Register(Component& component) {
    if (component.callbacks_ & kHasUpdate) updaters_.push_back(&component);
    if (component.callbacks_ & kHasLateUpdate) lateUpdaters_.push_back(&component);
    if (component.callbacks_ & kHasFinalUpdate) finalUpdaters_.push_back(&component);
}

void ComponentLifecycle::Remove(Component& component) {
    Erase(updaters_, &component, updatersDirty_);
    Erase(lateUpdaters_, &component, lateUpdatersDirty_);
    Erase(finalUpdaters_, &component, finalUpdatersDirty_);
    if (component.pendingStart_) {
        // The start lists need no dirty flag: `RunStartPass` skips nulls and clears the whole list
        // after each round.
        bool unused = false;
        Erase(pendingStart_, &component, unused);
        Erase(startingNow_, &component, unused);
        component.pendingStart_ = false;
    }
}

}  // namespace engine::detail
