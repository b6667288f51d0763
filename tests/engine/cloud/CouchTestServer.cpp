/*
 * Runs a real pouchdb-server process for a test and prepares it for use. Start() picks a port,
 * spawns the server with its output going to a log in a temporary folder, polls over HTTP until it
 * answers, then creates the administrator and runs the database setup. The port chosen there feeds
 * serverUrl(), so URLs mean something only after Start(). pid_ ties Start() to Stop(): a positive
 * value is a child still to be ended and reaped, -1 means there is none.
 */
#include "tests/engine/cloud/CouchTestServer.h"

#include "engine/cloud/CouchSetup.h"
#include "engine/cloud/detail/HttpClient.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/common/FileText.h"

extern char** environ;

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using engine::cloud::detail::HttpClient;

const fs::path kServer = EARFLIP_COUCH_TEST_SERVER;

// Walks PATH entry by entry. With "/a:/b", start 0 and colon 2 give "/a/node", then start 3 and
// colon 5 give "/b/node", and start 6 ends the loop. An empty entry gives plain "node", looked up
// in the working directory.
bool NodeOnPath() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t colon = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, colon - start)) / "node";
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = colon + 1;
    }
    return false;
}

// The kernel picks a port nobody holds; it is let go just before the server takes it.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    // Still 0 when a call failed, which Start() reports as having no port.
    return port;
}

}  // namespace

std::string CouchTestServer::Missing() {
    if (!NodeOnPath()) return "node is not installed (scripts/deps installs it); the CouchDB tests need it";
    if (::access(kServer.c_str(), X_OK) != 0) {
        return "pouchdb-server is not installed at " + kServer.string() + " (scripts/deps installs it)";
    }
    return {};
}

CouchTestServer::~CouchTestServer() { Stop(); }

std::string CouchTestServer::serverUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string CouchTestServer::Output() const {
    // The folder exists only once Start() has run. Stop() keeps it, so the log can still be read
    // after the server has ended.
    if (!folder_) return {};
    return ReadFile(*folder_ / "server.log");
}

bool CouchTestServer::Start(std::string& error) {
    folder_ = std::make_unique<TempFolder>("couch-server");
    port_ = FreePort();
    if (port_ == 0) {
        error = "no free loopback port";
        return false;
    }
    const std::string log = (*folder_ / "server.log").string();
    const std::string port = std::to_string(port_);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its config.json and log.txt go to its own folder, not to wherever the tests run.
    posix_spawn_file_actions_addchdir_np(&actions, folder_->path().c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open above: standard error then shares the log's file offset, so the two
    // streams don't overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> args = {kServer.string(), "--in-memory", "--host", "127.0.0.1", "--port", port};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn returns.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, kServer.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) {
        pid_ = -1;
        error = "pouchdb-server did not start: " + std::string(std::strerror(spawned));
        return false;
    }

    HttpClient http;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        int status = 0;
        // Checked before each request, so an early exit is reported at once instead of after 30 s.
        // This call also reaps the child, so pid_ is cleared to keep Stop() from signalling a
        // stale id.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error = "pouchdb-server ended before it answered";
            return false;
        }
        if (http.Send({"GET", serverUrl() + "/", {}, {}, {}, {}}).status == 200) break;
        // From here on, failures leave pid_ set, so Stop() or the destructor still ends the
        // server.
        if (std::chrono::steady_clock::now() > deadline) {
            error = "pouchdb-server did not answer on port " + port + " within 30 s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A fresh server lets anyone act as administrator until it has one.
    const std::string password = std::string("\"") + kAdminPassword + "\"";
    const long made = http.Send({"PUT", serverUrl() + "/_config/admins/" + kAdmin, password, {}, {}, {}}).status;
    if (made != 200) {
        error = "the test server took no administrator (" + std::to_string(made) + ")";
        return false;
    }
    std::vector<std::string> done;
    if (!engine::cloud::CouchSetup::Run(databaseUrl(), kAdmin, kAdminPassword, done, error)) return false;
    return true;
}

void CouchTestServer::Stop() {
    // Also keeps kill() from getting 0 or -1, which address whole sets of processes.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Zero means the child is still running. After 5 s it is killed, and the blocking wait reaps
    // it.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
}

}  // namespace testsupport
