#include "tests/common/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

std::string ChildEnd::Describe() const {
    if (exited) return "exited with " + std::to_string(code);
    if (timedOut) return "still running at its time limit, so killed";
    if (code < 0) return "did not start";
    return "killed by signal " + std::to_string(code) + " (" + ::strsignal(code) + ")";
}

void ExitChild(int code) {
    // `_exit` drops the C library's buffers: a redirected stderr would lose its last lines, often the
    // ones that say why the run failed.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

namespace {

// Forks a child that runs `body` and exits with 0 once it returns (1 on an exception). The child's pid,
// or -1 when none could be made.
pid_t StartChild(const std::function<void()>& body) {
    // A buffer still pending at the fork would be copied into the child and written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child != 0) return child;
    int code = 0;
    try {
        body();
    } catch (...) {
        code = 1;
    }
    ExitChild(code);
}

ChildEnd EndOf(int status) {
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
    return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
}

}  // namespace

ChildEnd RunInChild(const std::function<void()>& body) {
    const pid_t child = StartChild(body);
    if (child < 0) return {};
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return {};
    }
    return EndOf(status);
}

ChildEnd RunInChildWithin(const std::function<void()>& body, std::chrono::milliseconds limit,
                          const std::function<void(int pid)>& started) {
    const pid_t child = StartChild(body);
    if (child < 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (started) started(child);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) return {};
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return {false, SIGKILL, true};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return EndOf(status);
}

ChildEnd RunWithoutPrivileges(const std::function<void()>& body) {
    return RunInChild([&] {
        // The group first: once the user is dropped, the group can no longer be changed.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ExitChild(kCannotDropPrivileges);
        }
        body();
    });
}

bool ReadDeniedWithoutPrivileges(const std::string& path) {
    const ChildEnd end = RunWithoutPrivileges([&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        ExitChild(fd < 0 && errno == EACCES ? 0 : 1);
    });
    return end.Clean();
}

}  // namespace testsupport
