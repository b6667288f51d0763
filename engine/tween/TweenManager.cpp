#include "engine/tween/TweenManager.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace engine {
namespace {

// Frame times summed in floating point fall a hair short of a whole duration; like the sequences' waits,
// a tween counts as done this much early.
constexpr double kTimeEpsilon = 1.0e-5;

// Ids run on across engines, so a handle kept from one test world never names a tween of the next.
std::uint64_t gNextTweenId = 1;

Object* LiveTarget(const detail::TweenState& tween) {
    Object* target = tween.target.Get();
    return target && !target->IsBeingDestroyed() ? target : nullptr;
}

const Component* OwnerOf(const detail::TweenState& tween) { return dynamic_cast<const Component*>(tween.target.Get()); }

Ease EffectiveEase(const detail::TweenState& tween) {
    if (tween.ease != Ease::Unset) return tween.ease;
    return tween.shake ? Ease::Linear : Ease::OutQuad;
}

// The value at the end of play number `cycle` (counted from 0).
detail::TweenValue EndOfCycle(const detail::TweenState& tween, std::int64_t cycle) {
    if (tween.shake) return tween.start;
    switch (tween.loopType) {
        case LoopType::Restart: return tween.end;
        case LoopType::Yoyo: return cycle % 2 == 1 ? tween.start : tween.end;
        case LoopType::Incremental: return tween.start + (tween.end - tween.start) * static_cast<float>(cycle + 1);
    }
    return tween.end;
}

detail::TweenValue FinalValue(const detail::TweenState& tween) {
    return EndOfCycle(tween, tween.loops < 0 ? tween.cycle : tween.loops - 1);
}

detail::TweenValue ValueNow(const detail::TweenState& tween) {
    const float t = static_cast<float>(std::clamp(tween.elapsed / tween.duration, 0.0, 1.0));
    const bool backwards = tween.loopType == LoopType::Yoyo && tween.cycle % 2 == 1;
    const float eased = EvaluateEase(EffectiveEase(tween), backwards ? 1.0f - t : t);
    if (tween.shake) return tween.start + detail::TweenValue::Of(Vec3(tween.shakePath.OffsetAt(eased)));
    const detail::TweenValue change = tween.end - tween.start;
    detail::TweenValue base = tween.start;
    if (tween.loopType == LoopType::Incremental) base = base + change * static_cast<float>(tween.cycle);
    return base + change * eased;
}

bool Fits(detail::TweenValueKind wanted, detail::TweenValueKind given) {
    using detail::TweenValueKind;
    if (wanted == given) return true;
    return wanted == TweenValueKind::UniformVec3 && (given == TweenValueKind::Float || given == TweenValueKind::Vec3);
}

const char* KindName(detail::TweenValueKind kind) {
    switch (kind) {
        case detail::TweenValueKind::Float: return "a float";
        case detail::TweenValueKind::Vec3:
        case detail::TweenValueKind::UniformVec3: return "a Vec3";
        case detail::TweenValueKind::Color: return "a Color";
    }
    return "a value";
}

}  // namespace

TweenManager::TweenManager() { tweens_.reserve(256); }

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    // A tween whose target is being destroyed is over already; the next pass only tidies it away.
    for (const auto& tween : tweens_) count += tween.alive && LiveTarget(tween) ? 1 : 0;
    for (const auto& tween : pending_) count += tween.alive && LiveTarget(tween) ? 1 : 0;
    return count;
}

void TweenManager::MergePending() {
    if (pending_.empty()) return;
    for (auto& tween : pending_) {
        if (tween.alive) tweens_.push_back(std::move(tween));
    }
    pending_.clear();
}

void TweenManager::AfterSequences(float deltaTime) {
    // Tweens created since the last pass join now; ids only grow, so the list stays sorted by id.
    MergePending();
    const double scaled = deltaTime;
    const double unscaled = Runtime::Current().unscaledDeltaTime();
    // Callbacks during the pass add to `pending_`, never to `tweens_`, so references here stay good.
    for (auto& tween : tweens_) {
        if (tween.alive) Advance(tween, tween.unscaled ? unscaled : scaled);
    }
    if (dirty_) {
        std::erase_if(tweens_, [](const detail::TweenState& tween) { return !tween.alive; });
        dirty_ = false;
    }
}

void TweenManager::Advance(detail::TweenState& tween, double deltaTime) {
    Object* target = LiveTarget(tween);
    if (!target) {
        tween.alive = false;
        dirty_ = true;
        return;
    }
    if (!tween.started) {
        tween.waited += deltaTime;
        if (tween.waited + kTimeEpsilon < tween.delay) return;
        // What the frame had left after the delay already counts for the tween; a remainder within the
        // epsilon is rounding of summed frame times, not time.
        deltaTime = tween.waited - static_cast<double>(tween.delay);
        if (deltaTime < kTimeEpsilon) deltaTime = 0.0;
        if (!Begin(tween, *target)) return;
    }
    tween.elapsed += deltaTime;
    const double duration = tween.duration;
    if (tween.elapsed + kTimeEpsilon >= duration) {
        // A long frame may pass several plays at once.
        const double plays = std::max(1.0, std::floor((tween.elapsed + kTimeEpsilon) / duration));
        if (tween.loops >= 0 && static_cast<double>(tween.cycle) + plays >= static_cast<double>(tween.loops)) {
            Finish(tween, true);
            return;
        }
        tween.cycle += static_cast<std::int64_t>(plays);
        tween.elapsed -= plays * duration;
        if (tween.elapsed < kTimeEpsilon) tween.elapsed = 0.0;
        if (tween.shake && tween.loopType != LoopType::Yoyo) tween.shakePath.Generate();
    }
    Write(tween, *target, ValueNow(tween));
}

bool TweenManager::Begin(detail::TweenState& tween, Object& target) {
    tween.started = true;
    if (tween.shake) tween.shakePath.Generate();
    if (tween.hasFrom) return true;
    try {
        tween.start = tween.access->read(tween, target);
    } catch (const std::exception& e) {
        Runtime::ReportException(OwnerOf(tween), "a tween's getter", e.what());
        tween.alive = false;
        dirty_ = true;
        return false;
    }
    return true;
}

bool TweenManager::Write(detail::TweenState& tween, Object& target, const detail::TweenValue& value) {
    try {
        tween.access->write(tween, target, value);
        return true;
    } catch (const std::exception& e) {
        // A setter that throws would throw every frame: the tween ends with one error line.
        Runtime::ReportException(OwnerOf(tween), "a tween's setter", e.what());
    } catch (...) {
        Runtime::ReportException(OwnerOf(tween), "a tween's setter", "unknown exception");
    }
    tween.alive = false;
    dirty_ = true;
    return false;
}

void TweenManager::Finish(detail::TweenState& tween, bool runCallback) {
    if (!tween.alive) return;
    Object* target = LiveTarget(tween);
    if (target && !tween.started && !Begin(tween, *target)) return;
    // Off the list before any user code runs, so a callback that kills this tween again is harmless.
    tween.alive = false;
    dirty_ = true;
    if (!target) return;
    if (!Write(tween, *target, FinalValue(tween))) return;
    if (!runCallback || !tween.onComplete) return;
    // Moved out first: the callback may create tweens, and it must not run from inside a list entry.
    std::function<void()> callback = std::move(tween.onComplete);
    tween.onComplete = nullptr;
    Runtime::Current().Guard(OwnerOf(tween), "a tween's OnComplete", callback);
}

TweenHandle TweenManager::Add(detail::TweenState tween) {
    Object* target = LiveTarget(tween);
    if (!target || !tween.access) return {};
    tween.id = gNextTweenId++;
    tween.alive = true;
    if (!(tween.duration > 0.0f)) {
        // Zero-length: the end value at once, in the call; the handle remembers it completed.
        tween.started = true;
        if (!tween.shake) Write(tween, *target, tween.end);
        return TweenHandle(tween.id, true);
    }
    const std::uint64_t id = tween.id;
    pending_.push_back(std::move(tween));
    return TweenHandle(id, false);
}

detail::TweenState* TweenManager::Find(std::uint64_t id) {
    if (id == 0) return nullptr;
    auto byId = [](const detail::TweenState& tween, std::uint64_t wanted) { return tween.id < wanted; };
    auto at = std::lower_bound(tweens_.begin(), tweens_.end(), id, byId);
    if (at != tweens_.end() && at->id == id) return at->alive && LiveTarget(*at) ? &*at : nullptr;
    auto pendingAt = std::lower_bound(pending_.begin(), pending_.end(), id, byId);
    if (pendingAt != pending_.end() && pendingAt->id == id) {
        return pendingAt->alive && LiveTarget(*pendingAt) ? &*pendingAt : nullptr;
    }
    return nullptr;
}

void TweenManager::Kill(std::uint64_t id, bool complete) {
    detail::TweenState* tween = Find(id);
    if (!tween) return;
    if (complete) {
        Finish(*tween, true);
    } else {
        tween->alive = false;
        dirty_ = true;
    }
}

int TweenManager::KillTweensOf(const Object& target, bool complete) {
    const auto* object = dynamic_cast<const GameObject*>(&target);
    auto matches = [&](const detail::TweenState& tween) {
        if (!tween.alive) return false;
        if (tween.target.handle() == target.handle()) return true;
        if (!object) return false;
        const auto* component = dynamic_cast<const Component*>(tween.target.Get());
        return component && &component->gameObject() == object;
    };
    int killed = 0;
    auto killEach = [&](auto& list) {
        // Completing runs callbacks that may add tweens; those are not part of this kill.
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            detail::TweenState& tween = list[i];
            if (!matches(tween)) continue;
            ++killed;
            if (complete) {
                Finish(tween, true);
            } else {
                tween.alive = false;
                dirty_ = true;
            }
        }
    };
    killEach(tweens_);
    killEach(pending_);
    return killed;
}

void TweenManager::SetFrom(std::uint64_t id, detail::TweenValue value, detail::TweenValueKind given) {
    detail::TweenState* tween = Find(id);
    if (!tween) return;
    if (tween->shake) {
        Log::Error("[Tween] a shake always starts where its target is; From is ignored");
        return;
    }
    if (!Fits(tween->access->kind, given)) {
        Log::Error(std::string("[Tween] From was given ") + KindName(given) + " for a tween of " +
                   KindName(tween->access->kind) + "; ignored");
        return;
    }
    if (tween->started) {
        Log::Warning("[Tween] From on a tween that has already started is ignored; set it when creating the tween");
        return;
    }
    if (tween->access->kind == detail::TweenValueKind::UniformVec3 && given == detail::TweenValueKind::Float) {
        value = detail::TweenValue::Of(Vec3(value.x, value.x, value.x));
    }
    tween->start = value;
    tween->hasFrom = true;
    if (Object* target = LiveTarget(*tween)) Write(*tween, *target, value);
}

}  // namespace engine
