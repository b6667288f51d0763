/*
 * Takes objects and components out of the game in two steps. Marking is immediate: it sets a flag,
 * ends sequences and leaves the lifecycle lists, and `Destroy` then queues the target in
 * `pending_`. `Process` later swaps that queue out, runs the last callbacks and removes the
 * targets, repeating for whatever those callbacks queued. Removed objects pass through
 * `graveyard_`, while a component destroyed on its own is freed as soon as it has left its
 * object's list.
 */
#include "engine/core/detail/DestructionQueue.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/ComponentLifecycle.h"
#include "engine/core/detail/SequenceScheduler.h"

#include <algorithm>
#include <utility>

namespace engine::detail {
namespace {

// `OnDestroy`s that destroy further objects run more rounds of the pass; this bounds a runaway chain.
constexpr int kMaxDestroyRounds = 64;

// The object and its descendants, the object first, into `subtree` (cleared first); `stack` is the
// caller's work list, passed in so that its storage is reused from one call to the next.
void Subtree(GameObject& root, std::vector<GameObject*>& subtree, std::vector<GameObject*>& stack) {
    subtree.clear();
    stack.clear();
    stack.push_back(&root);
    // Parents come before their children, and siblings come last first. For R with children A and
    // B, where A has a child C, the order is R, B, A, C.
    while (!stack.empty()) {
        GameObject* current = stack.back();
        stack.pop_back();
        subtree.push_back(current);
        for (Transform* child : current->transform().children()) stack.push_back(&child->gameObject());
    }
}

}  // namespace

DestructionQueue::DestructionQueue(ComponentLifecycle& lifecycle, SequenceScheduler& sequences)
    : lifecycle_(lifecycle), sequences_(sequences) {
    pending_.reserve(128);
    destroyingNow_.reserve(128);
    delayed_.reserve(128);
    graveyard_.reserve(128);
}

DestructionQueue::~DestructionQueue() = default;

void DestructionQueue::MarkForDestroy(GameObject& object) {
    // An object that is already marked is skipped along with its children, so marking it again
    // does not raise `marks_`.
    if (object.beingDestroyed_) return;
    object.beingDestroyed_ = true;
    ++marks_;
    object.ForgetLookups();
    for (auto& component : object.components_) {
        component->beingDestroyed_ = true;
        sequences_.EndAllOf(*component);
        lifecycle_.Remove(*component);
    }
    for (Transform* child : object.transform().children()) MarkForDestroy(child->gameObject());
}

void DestructionQueue::Destroy(GameObject& object, float delay, double now) {
    if (delay > 0.0f) {
        // The target is not marked yet: until its time comes it keeps its callbacks and sequences.
        // A delay of zero or less goes on to the immediate path below.
        delayed_.push_back({Ref<Object>(&object), now + delay});
        return;
    }
    if (object.beingDestroyed_) return;
    MarkForDestroy(object);
    pending_.push_back(Ref<Object>(&object));
}

void DestructionQueue::Destroy(Component& component, float delay, double now) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("[Engine] a Transform cannot be destroyed on its own; destroy its GameObject ('" +
                   component.gameObject().name() + "') instead");
        return;
    }
    if (delay > 0.0f) {
        delayed_.push_back({Ref<Object>(&component), now + delay});
        return;
    }
    if (component.beingDestroyed_) return;
    component.beingDestroyed_ = true;
    ++marks_;
    component.gameObject_->ForgetLookups();
    sequences_.EndAllOf(component);
    lifecycle_.Remove(component);
    pending_.push_back(Ref<Object>(&component));
}

void DestructionQueue::Process(double now) {
    if (!delayed_.empty()) {
        const std::size_t count = delayed_.size();
        for (std::size_t i = 0; i < count; ++i) {
            DelayedDestroy& entry = delayed_[i];
            // The tolerance keeps a rounding difference between the two times from putting the
            // destroy off by a frame.
            if (entry.when > now + kWaitEpsilon) continue;
            Object* target = entry.target.Get();
            // The emptied reference marks the entry as spent for the `erase_if` below. The calls
            // that follow pass a delay of zero, so they add to `pending_` and not to `delayed_`,
            // whose element `entry` refers to.
            entry.target.Reset();
            if (auto* object = dynamic_cast<GameObject*>(target)) Destroy(*object, 0.0f, now);
            if (auto* component = dynamic_cast<Component*>(target)) Destroy(*component, 0.0f, now);
        }
        std::erase_if(delayed_, [](const DelayedDestroy& entry) { return !entry.target; });
    }
    // OnDestroy may destroy further objects; they go in the same pass.
    for (int round = 0; round < kMaxDestroyRounds && !pending_.empty(); ++round) {
        // A `Destroy` called from a callback appends to `pending_`, so the walk needs a list of
        // its own. The additions go in the next round, and those left after the last round stay
        // queued for the next `Process`.
        std::swap(pending_, destroyingNow_);
        for (Ref<Object>& entry : destroyingNow_) {
            Object* target = entry.Get();
            if (!target) continue;
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                DestroyNow(*object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                DestroyNow(*component);
            }
        }
        destroyingNow_.clear();
        graveyard_.clear();
    }
}

void DestructionQueue::DestroyAtOnce(const std::vector<GameObject*>& roots) {
    // With all trees marked first, a callback in one tree that destroys an object in another
    // returns early and does not queue it a second time.
    for (GameObject* root : roots) MarkForDestroy(*root);
    for (GameObject* root : roots) DestroyNow(*root);
    graveyard_.clear();
}

void DestructionQueue::DestroyNow(Component& component) {
    if (component.enableCalled_) {
        component.enableCalled_ = false;
        Runtime::Guard(&component, "OnDisable", [&component] { component.OnDisable(); });
    }
    // `OnDestroy` is called only where `Awake` was; a component that never became active goes
    // without either.
    if (component.awoken_) Runtime::Guard(&component, "OnDestroy", [&component] { component.OnDestroy(); });
    sequences_.EndAllOf(component);  // a sequence started from OnDisable/OnDestroy dies with it
    lifecycle_.Remove(component);
    auto& list = component.gameObject_->components_;
    // Searched for after the callbacks, since those may have changed the list and moved its
    // entries.
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (at != list.end()) {
        // The local takes ownership so that the component's destructor runs at the end of this
        // block, when the list no longer holds it.
        std::unique_ptr<Component> doomed = std::move(*at);
        list.erase(at);
        component.gameObject_->ForgetLookups();
    }
}

void DestructionQueue::DestroyNow(GameObject& root) {
    // The list is taken from the member and handed back at the end: a callback below that destroys
    // another object at once finds the member empty and fills a list of its own.
    std::vector<GameObject*> subtree = std::move(subtreeScratch_);
    // No callback runs inside `Subtree`, so its work stack can be lent straight from the member.
    Subtree(root, subtree, stackScratch_);
    // The whole tree is disabled before the first `OnDestroy`: parent P and child C get P
    // `OnDisable`, C `OnDisable`, P `OnDestroy`, C `OnDestroy`. The inner loops read the size anew
    // at each step because a callback may add components.
    for (GameObject* object : subtree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            if (component.enableCalled_) {
                component.enableCalled_ = false;
                Runtime::Guard(&component, "OnDisable", [&component] { component.OnDisable(); });
            }
        }
    }
    for (GameObject* object : subtree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            if (component.awoken_) Runtime::Guard(&component, "OnDestroy", [&component] { component.OnDestroy(); });
            sequences_.EndAllOf(component);
            lifecycle_.Remove(component);
        }
    }
    // Unlinked only after the last callback, so `OnDisable` and `OnDestroy` still see the root
    // under its parent.
    root.DetachFromParent();
    for (GameObject* object : subtree) {
        if (std::unique_ptr<GameObject> removed = object->ReleaseFromScene()) graveyard_.push_back(std::move(removed));
    }
    subtreeScratch_ = std::move(subtree);
}

}  // namespace engine::detail
