#pragma once

#include "engine/core/AtomicFile.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <signal.h>
#include <vector>

namespace testsupport {

/// A write hook for tests: splits the writes of the contents where it is told to, records every step
/// it sees and, at the step `at` picks, makes that step fail with `failWith` or, when that is 0, kills
/// the process on the spot (run it in a forked child).
class ScriptedWriteHook : public engine::AtomicWriteHook {
public:
    /// The most bytes one write is handed; 0 for no limit.
    std::size_t chunk = 0;
    /// A write also ends at this offset of the contents; 0 for none.
    std::size_t splitAt = 0;
    std::function<bool(const engine::AtomicWriteStep&)> at;
    int failWith = 0;
    /// The steps seen so far, as they ran (after the splitting).
    std::vector<engine::AtomicWriteStep> seen;

    int BeforeStep(engine::AtomicWriteStep& step) override {
        if (step.kind == engine::AtomicWriteStepKind::Write) {
            if (chunk != 0) step.length = std::min(step.length, chunk);
            if (splitAt > step.offset && splitAt < step.offset + step.length) step.length = splitAt - step.offset;
        }
        seen.push_back(step);
        if (!at || !at(step)) return 0;
        if (failWith == 0) ::raise(SIGKILL);
        return failWith;
    }
};

/// Installs a write hook for one scope and puts back the one it replaced.
class WriteHookInstalled {
public:
    explicit WriteHookInstalled(engine::AtomicWriteHook& hook) : previous_(engine::SetAtomicWriteHook(&hook)) {}
    ~WriteHookInstalled() { engine::SetAtomicWriteHook(previous_); }
    WriteHookInstalled(const WriteHookInstalled&) = delete;
    WriteHookInstalled& operator=(const WriteHookInstalled&) = delete;

private:
    engine::AtomicWriteHook* previous_;
};

}  // namespace testsupport
