#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

/// How a child process ended.
struct ChildEnd {
    bool exited = false;    // false: killed by a signal (or not started)
    int code = -1;          // the exit code, or the signal's number
    bool timedOut = false;  // RunInChildWithin: still running at its limit, so killed
    bool Clean() const { return exited && code == 0; }
    /// "exited with 0", "killed by signal 11 (Segmentation fault)".
    std::string Describe() const;
};

/// Runs `body` in a forked child that exits with 0 once it returns (1 on an exception), and waits for
/// it. For code that may crash the process: the suite survives it and can tell what happened. The
/// child's test assertions do not reach the parent; check results in the parent, or through files.
/// Whatever the child wrote to stdout and stderr is written out before it exits, however it exits
/// through here or ExitChild; the parent's unwritten output is written before the fork, so the child
/// never repeats it.
ChildEnd RunInChild(const std::function<void()>& body);

/// RunInChild for code that may hang: a child still running after `limit` is killed (SIGKILL) and the
/// end says timedOut. `started`, when given, is called in the parent with the child's id right after the
/// fork (to signal it, say) while the limit runs.
ChildEnd RunInChildWithin(const std::function<void()>& body, std::chrono::milliseconds limit,
                          const std::function<void(int pid)>& started = {});

/// RunInChild, with the child made unable to override file permissions before `body` runs: when the
/// tests run as root it becomes the unprivileged user and group 65534 (nobody), and exits with
/// kCannotDropPrivileges when it cannot. For tests of files a player may not read or write, which root
/// would read and write anyway.
ChildEnd RunWithoutPrivileges(const std::function<void()>& body);
constexpr int kCannotDropPrivileges = 100;

/// Whether a process of RunWithoutPrivileges is refused reading `path` (whose folders it must be let
/// through). False where permissions cannot be made to hold, as with a user that overrides them without
/// being root: a test of them then skips rather than pretend.
bool ReadDeniedWithoutPrivileges(const std::string& path);

/// Ends the child of RunInChild at once with `code`, after writing out its stdout and stderr (which
/// buffer fully once redirected to a file). Skips the exit handlers, which belong to the parent.
[[noreturn]] void ExitChild(int code);

}  // namespace testsupport
