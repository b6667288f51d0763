#include "tests/common/ChildProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string ChildEnd::Describe() const {
    if (exited) return "exited with " + std::to_string(code);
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

ChildEnd RunInChild(const std::function<void()>& body) {
    // A buffer still pending at the fork would be copied into the child and written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        int code = 0;
        try {
            body();
        } catch (...) {
            code = 1;
        }
        ExitChild(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return {};
    }
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
    return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
}

}  // namespace testsupport
