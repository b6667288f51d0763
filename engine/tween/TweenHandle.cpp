/*
 * Applies chained options by looking the tween up by id on every call, so a handle never holds a
 * pointer into the manager's lists. Plain options are written straight into the state, while
 * `From` and `Kill` go through the manager, which may write to the target or run callbacks.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

TweenManager* Manager() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->FindSystem<TweenManager>() : nullptr;
}

}  // namespace

// Use the result at once and do not store it: merging or erasing list entries moves the states.
detail::TweenState* TweenHandle::Find(std::uint64_t id) {
    TweenManager* manager = Manager();
    return manager ? manager->Find(id) : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (detail::TweenState* tween = Find(id_)) tween->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (detail::TweenState* tween = Find(id_)) {
        // The manager takes a negative count as endless and uses `loops - 1` as the last play's
        // index, so 0 must not get through: -5 becomes -1, 0 becomes 1, 3 stays 3.
        tween->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        tween->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    detail::TweenState* tween = Find(id_);
    if (!tween) return *this;
    if (tween->started) {
        Log::Warning("[Tween] SetDelay on a tween that has already started is ignored; set it when creating the tween");
        return *this;
    }
    // The comparison is also false for NaN, which therefore becomes 0.
    tween->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::From(float value) {
    if (TweenManager* manager = Manager()) {
        manager->SetFrom(id_, detail::TweenValue::Of(value), detail::TweenValueKind::Float);
    }
    return *this;
}

TweenHandle& TweenHandle::From(Vec3 value) {
    if (TweenManager* manager = Manager()) {
        manager->SetFrom(id_, detail::TweenValue::Of(value), detail::TweenValueKind::Vec3);
    }
    return *this;
}

TweenHandle& TweenHandle::From(Color value) {
    if (TweenManager* manager = Manager()) {
        manager->SetFrom(id_, detail::TweenValue::Of(value), detail::TweenValueKind::Color);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    // The flag belongs to this handle object; a copy made earlier keeps its own.
    if (completedInCall_) {
        // The tween finished before anyone could ask; the callback runs once, now.
        completedInCall_ = false;
        if (callback && Runtime::TryCurrent()) Runtime::Current().Guard(nullptr, "a tween's OnComplete", callback);
        return *this;
    }
    if (detail::TweenState* tween = Find(id_)) tween->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
    if (detail::TweenState* tween = Find(id_)) tween->unscaled = unscaled;
    return *this;
}

void TweenHandle::Kill(bool complete) {
    // Cleared so that a later `OnComplete` on this handle does not run its callback.
    completedInCall_ = false;
    if (TweenManager* manager = Manager()) manager->Kill(id_, complete);
}

// Already false once the target's destruction has begun, even before a pass removes the tween.
bool TweenHandle::IsActive() const { return Find(id_) != nullptr; }

}  // namespace engine
