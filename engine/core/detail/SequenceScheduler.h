#pragma once

#include "engine/core/Sequence.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Component;
}  // namespace engine

namespace engine::detail {

/// The clock a sequence pass compares waits against: the frame, its scaled game time and the pass serial
/// of the frame loop.
struct SequenceClock {
    std::int64_t frame = 0;
    double time = 0.0;
    std::uint64_t passSerial = 0;
};

/// Every started sequence of one runtime, in start order, and the passes that resume them. Owns the
/// coroutine frames: a frame is destroyed when its sequence returns, is stopped, or ends with its owner
/// or the component whose member it is. Main thread only.
class SequenceScheduler {
public:
    SequenceScheduler();
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    /// Takes a sequence and runs its first step at once. Refused, with an error line and an empty
    /// handle, when the owner is inactive or being destroyed, or the sequence's component is gone or
    /// being destroyed.
    SequenceHandle Start(Component& owner, Sequence sequence);
    /// Ends one sequence of `owner`; a handle of another owner or of a finished sequence does nothing.
    void Stop(Component& owner, SequenceHandle handle);
    /// Ends every sequence `owner` started (deactivation, `StopAllSequences`).
    void StopAll(Component& owner);
    /// Ends every sequence `component` started and every sequence of its member functions, wherever it
    /// was started (the component is being destroyed).
    void EndAllOf(const Component& component);
    /// A sequence stopped from inside its own step ends when that step yields; until then it counts as
    /// stopped.
    bool IsRunning(std::uint64_t id) const;
    std::size_t RunningCount() const;

    /// Resumes, in start order, every sequence started before the pass whose wait is over: the end-of-
    /// frame waits when `endOfFrame`, every other kind otherwise.
    void RunPass(const SequenceClock& clock, bool endOfFrame);
    /// Destroys every frame without resuming it (the runtime is going away).
    void Clear();

private:
    bool IsWaitOver(const WaitState& wait, const SequenceClock& clock, bool endOfFrame) const;
    void Resume(std::size_t index);
    void ResumeWaitersOf(std::uint64_t id);
    void End(SequenceCoroutine& entry);
    void Compact();

    std::vector<SequenceCoroutine> sequences_;
    std::uint64_t nextId_ = 1;
    bool dirty_ = false;
};

}  // namespace engine::detail
