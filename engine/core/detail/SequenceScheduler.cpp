/*
 * Runs coroutines step by step on behalf of components. `Start` takes over the coroutine frame,
 * adds it to `sequences_` and runs the first step at once; from then on `RunPass` checks what each
 * sequence waits for and calls `Resume` when the wait is over. The promise inside the frame
 * carries the state: owner, id, current wait, and whether it is running or stopped. An ended
 * sequence leaves an empty slot, which keeps indices valid during a pass, and `Compact` closes the
 * gaps afterwards.
 */
#include "engine/core/detail/SequenceScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <utility>

namespace engine::detail {

SequenceScheduler::SequenceScheduler() { sequences_.reserve(256); }

SequenceScheduler::~SequenceScheduler() { Clear(); }

void SequenceScheduler::Clear() {
    for (SequenceCoroutine handle : sequences_) {
        // A coroutine handle does not own its frame, so dropping the handles without this call
        // would leak the frames.
        if (handle) handle.destroy();
    }
    sequences_.clear();
    dirty_ = false;
}

SequenceHandle SequenceScheduler::Start(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    if (owner.IsBeingDestroyed() || !owner.gameObject().activeInHierarchy()) {
        Log::Error("[Sequence] " + owner.Label() +
                   ": cannot start a sequence on an inactive or destroyed object; activate it first");
        return {};
    }
    // From here on the scheduler owns the frame, so each way out must either store the handle or
    // destroy it.
    detail::SequenceCoroutine handle = sequence.Release();
    SequencePromise& promise = handle.promise();
    if (promise.subject.handle().generation != 0) {
        // A member sequence of a component that is already going would have nothing left to run on.
        const Component* subject = promise.subject.Get();
        if (!subject || subject->IsBeingDestroyed()) {
            Log::Error("[Sequence] " + owner.Label() + ": cannot start a sequence of " +
                       (subject ? subject->Label() : std::string("a destroyed component")) +
                       ", which is being destroyed; start it while its component lives");
            handle.destroy();
            return {};
        }
    }
    promise.owner = &owner;
    promise.id = nextId_++;
    // Copied because `Resume` may run the sequence to its end and destroy the frame, and the
    // promise with it. The caller then gets the id of a sequence that is already over.
    const std::uint64_t id = promise.id;
    sequences_.push_back(handle);
    Resume(sequences_.size() - 1);
    return SequenceHandle{id};
}

void SequenceScheduler::Resume(std::size_t index) {
    // Taken by value because the step may start other sequences and move the vector's storage. The
    // promise lives in the coroutine frame and stays where it is.
    SequenceCoroutine handle = sequences_[index];
    SequencePromise& promise = handle.promise();
    // Cleared before the step, so that a wait set during the step is kept.
    promise.wait = {};
    if (!promise.stopped) {
        // While this is set, `End` only marks the sequence, since a coroutine frame must not be
        // destroyed while its own code is executing.
        promise.running = true;
        handle.resume();
        promise.running = false;
    }
    if (promise.error) {
        std::exception_ptr error = std::exchange(promise.error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Runtime::ReportException(promise.owner, "a sequence step", e.what());
        } catch (...) {
            Runtime::ReportException(promise.owner, "a sequence step", "unknown exception");
        }
    }
    if (handle.done() || promise.stopped) {
        // Both values are read before `destroy`, which takes the promise away. A stopped sequence
        // does not count as finished: its waiters are not resumed here but by a later `RunPass`,
        // once `IsRunning` says no.
        const bool finished = handle.done() && !promise.stopped;
        const std::uint64_t id = promise.id;
        // The vector may have grown during the step; find the entry again by value.
        for (SequenceCoroutine& entry : sequences_) {
            if (entry == handle) {
                entry = {};
                break;
            }
        }
        handle.destroy();
        dirty_ = true;
        // A sequence that waits for this one goes on in the same frame, as if the call had returned.
        if (finished) ResumeWaitersOf(id);
    }
}

void SequenceScheduler::ResumeWaitersOf(std::uint64_t id) {
    // The size is read anew because a resumed step may add sequences. Chains unwind by recursion:
    // if A waits for B and B for C, the end of C resumes B, and if B ends in that step, its own
    // `Resume` resumes A.
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        SequenceCoroutine waiter = sequences_[i];
        if (!waiter) continue;
        const SequencePromise& promise = waiter.promise();
        if (promise.running || promise.wait.kind != WaitKind::Sequence || promise.wait.awaited != id) continue;
        Resume(i);
    }
}

bool SequenceScheduler::IsWaitOver(const WaitState& wait, const SequenceClock& clock, bool endOfFrame) const {
    // A wait with serial 7 holds through pass 7 and is over from pass 8 on.
    if (endOfFrame) return wait.kind == WaitKind::EndOfFrame && wait.serial < clock.passSerial;
    // A wait stamped with frame 10 ends in frame 11 at the earliest, even when its time has come
    // or its condition is already true.
    if (wait.frame >= clock.frame) return false;
    switch (wait.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return clock.time + kWaitEpsilon >= wait.until;
        // A missing predicate counts as met and is not called.
        case WaitKind::Until: return !wait.predicate || wait.predicate();
        case WaitKind::Sequence: return !IsRunning(wait.awaited);
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

void SequenceScheduler::RunPass(const SequenceClock& clock, bool endOfFrame) {
    // Sequences started during the pass have already run their first step.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceCoroutine handle = sequences_[i];
        if (!handle) continue;
        SequencePromise& promise = handle.promise();
        if (promise.running) continue;
        bool over = false;
        try {
            over = IsWaitOver(promise.wait, clock, endOfFrame);
        } catch (const std::exception& e) {
            // A condition that throws can never be met: the sequence ends here.
            Runtime::ReportException(promise.owner, "a sequence condition", e.what());
            // `Resume` sees this mark, skips the step and only destroys the frame.
            promise.stopped = true;
            over = true;
        }
        if (over) Resume(i);
    }
    Compact();
}

void SequenceScheduler::Compact() {
    if (!dirty_) return;
    std::erase(sequences_, SequenceCoroutine{});
    dirty_ = false;
}

void SequenceScheduler::End(SequenceCoroutine& entry) {
    SequencePromise& promise = entry.promise();
    if (promise.running) {
        promise.stopped = true;  // destroyed once its current step yields
        return;
    }
    entry.destroy();
    entry = {};
    dirty_ = true;
}

void SequenceScheduler::Stop(Component& owner, SequenceHandle which) {
    for (SequenceCoroutine& entry : sequences_) {
        if (!entry) continue;
        const SequencePromise& promise = entry.promise();
        // Id and owner must both match, so a component cannot stop another's sequence through its
        // handle. An id that is no longer listed changes nothing.
        if (promise.id != which.id || promise.owner != &owner) continue;
        End(entry);
        return;
    }
}

void SequenceScheduler::StopAll(Component& owner) {
    for (SequenceCoroutine& entry : sequences_) {
        if (entry && entry.promise().owner == &owner) End(entry);
    }
}

void SequenceScheduler::EndAllOf(const Component& component) {
    const Handle handle = component.handle();
    for (SequenceCoroutine& entry : sequences_) {
        if (!entry) continue;
        const SequencePromise& promise = entry.promise();
        // Reaches further than `StopAll`: a sequence run by another owner ends too when this
        // component is its subject.
        if (promise.owner == &component || promise.subject.handle() == handle) End(entry);
    }
}

bool SequenceScheduler::IsRunning(std::uint64_t id) const {
    if (id == 0) return false;
    for (const SequenceCoroutine& entry : sequences_) {
        // A sequence stopped during its own step counts as over at once, although its frame lasts
        // until that step yields.
        if (entry && entry.promise().id == id && !entry.promise().stopped) return true;
    }
    return false;
}

std::size_t SequenceScheduler::RunningCount() const {
    std::size_t count = 0;
    for (const SequenceCoroutine& entry : sequences_) {
        if (entry && !entry.promise().stopped) ++count;
    }
    return count;
}

// These free functions go through the current `Runtime`, so their callers need no reference to a
// scheduler.
std::uint64_t CurrentPassSerial() { return Runtime::Current().passSerial(); }
std::int64_t CurrentFrame() { return Runtime::Current().frameCount(); }
double CurrentSequenceTime() { return Runtime::Current().time(); }
bool IsSequenceRunning(std::uint64_t id) { return Runtime::Current().IsSequenceRunning(id); }
SequenceHandle StartChildSequence(Component& owner, Sequence&& child) {
    return Runtime::Current().StartSequence(owner, std::move(child));
}

}  // namespace engine::detail
