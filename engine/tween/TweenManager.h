#pragma once

#include "engine/core/System.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/detail/TweenState.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

class Object;

/// Owns and runs every tween of one engine (one per runtime, created on first use by the `Tween`
/// factories). Its pass runs in `AfterSequences`: after `Update` and the frame's sequences, before
/// `LateUpdate`, so late updates and rendering see this frame's tweened values.
///
/// Frame rule: a tween advances in every tween pass that begins after it was created, by that frame's
/// delta time. Tweens created before the pass of frame N (in `Start`, `Update`, a sequence step) move
/// in frame N's pass already; tweens created later (in `LateUpdate`, end-of-frame sequences, between
/// frames, or inside another tween's callback during the pass) first move in frame N+1's pass.
///
/// Each tween holds its target through a `Ref` and ends silently — no callback, no log line — once the
/// target is destroyed (from its `Destroy` call on). Tweens ignore whether their target's object is
/// active: a tween on a hidden object keeps running and writing.
///
/// A steady frame allocates nothing: tweens live in a reserved vector compacted after each pass;
/// creating a tween may allocate. Main thread only.
class TweenManager final : public System {
public:
    TweenManager();

    void AfterSequences(float deltaTime) override;

    /// Takes a tween built by a `Tween` factory and returns its handle. A tween of zero length (or
    /// less) writes its end value here and is over before this returns; a tween on a destroyed target
    /// is dropped and yields an empty handle.
    TweenHandle Add(detail::TweenState tween);
    /// The tween with that id, or null once it is over (also when its target is being destroyed). The
    /// pointer is good until the next tween pass.
    detail::TweenState* Find(std::uint64_t id);

    /// Ends one tween; with `complete` it first writes its end value and runs its completion callback.
    void Kill(std::uint64_t id, bool complete);
    /// Ends every tween whose target is `target` (for a GameObject: also every tween on one of its
    /// components). Returns how many ended.
    int KillTweensOf(const Object& target, bool complete);
    /// Sets a tween's start value and writes it to the target at once (`TweenHandle::From`).
    void SetFrom(std::uint64_t id, detail::TweenValue value, detail::TweenValueKind given);

    /// Tweens waiting for their delay or running on a target that is not being destroyed.
    std::size_t ActiveCount() const;

private:
    void Advance(detail::TweenState& tween, double deltaTime);
    bool Begin(detail::TweenState& tween, Object& target);
    void Finish(detail::TweenState& tween, bool runCallback);
    bool Write(detail::TweenState& tween, Object& target, const detail::TweenValue& value);
    void MergePending();

    std::vector<detail::TweenState> tweens_;
    // Tweens created since the last pass. A deque, because a callback may create tweens while another
    // pending tween is being completed, and its elements must stay where they are meanwhile.
    std::deque<detail::TweenState> pending_;
    bool dirty_ = false;
};

}  // namespace engine
