/*
 * Hands a web address to the desktop's own handler. OpenURL checks the address, builds the command
 * and gives it to the installed launcher or, without one, to SpawnDetached, which starts the
 * program and leaves a thread behind to reap it. Refusals and failed starts are logged in OpenURL;
 * the helpers only pass back a reason.
 */
#include "engine/app/Url.h"

#include "engine/core/Log.h"
#include "engine/core/Printable.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves it to the program to declare this; it is passed on so the child gets the game's
// environment.
extern char** environ;

namespace engine {
namespace {

UrlLauncher& Launcher() {
    static UrlLauncher launcher;
    return launcher;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url, std::string& reason) {
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else {
        reason = "only http:// and https:// addresses are opened";
        return false;
    }
    for (char c : url) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass for a control
        // character in the test below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            reason = "it contains a space (write it as %20)";
            return false;
        }
        if (byte < 0x20 || byte == 0x7f) {
            reason = "it contains a control character";
            return false;
        }
    }
    const std::string_view rest = url.substr(schemeLength);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        reason = "it names no host";
        return false;
    }
    return true;
}

void SetUrlLauncher(UrlLauncher launcher) { Launcher() = std::move(launcher); }

bool SpawnDetached(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) {
        error = "no program to start";
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // posix_spawnp takes non-const pointers. They point into the strings of `argv`, which must
    // stay unchanged until the call returns.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The audio and other threads block some signals; the program we start should not inherit that.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored in a started program, so SIGPIPE is put back to its default
    // action.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags the mask and the default set stored above would have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int result = posix_spawnp(&child, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        // posix_spawnp returns the error number itself, so errno is not consulted.
        error = "cannot start " + argv[0] + ": " + std::strerror(result);
        return false;
    }
    // Waiting here would freeze the game while the handler runs (some stay as long as the browser);
    // a thread that only waits for this one child reaps it whenever it ends.
    std::thread([child] {
        int status = 0;
        // Tries again when a signal interrupts the wait; any other result ends the thread.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means the program was started, not that it did its work: its exit status is read and
    // dropped.
    return true;
}

bool OpenURL(std::string_view url) {
    std::string reason;
    if (!IsOpenableUrl(url, reason)) {
        Log::Error("[Application] OpenURL refused " + PrintableQuoted(url) + ": " + reason);
        return false;
    }
    // The address is one argument of its own and no shell reads it, so characters such as & need
    // no quoting.
    const std::vector<std::string> argv{"xdg-open", std::string(url)};
    std::string error;
    const bool started = Launcher() ? Launcher()(argv, error) : SpawnDetached(argv, error);
    if (!started) {
        Log::Error("[Application] cannot open " + PrintableQuoted(url) + ": " + error);
        return false;
    }
    return true;
}

}  // namespace engine
