#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

#include "tests/common/TempFolder.h"

namespace testsupport {

/// A CouchDB-protocol server for the cloud's tests: `pouchdb-server --in-memory` from
/// tools/couch-test-server (installed by scripts/deps), on a free loopback port, in a temporary folder of
/// its own. Start() also makes an administrator and runs the game's database setup on the database
/// "earflip". Stopped by its process id when the test ends (or earlier, by Stop()).
class CouchTestServer {
public:
    static constexpr const char* kAdmin = "admin";
    static constexpr const char* kAdminPassword = "not-a-secret-test-password";

    CouchTestServer() = default;
    /// Stop().
    ~CouchTestServer();
    CouchTestServer(const CouchTestServer&) = delete;
    CouchTestServer& operator=(const CouchTestServer&) = delete;

    /// Why the server cannot run here (node or pouchdb-server not installed); empty when it can.
    static std::string Missing();
    /// Starts it and sets it up; false with `error` set when that fails.
    bool Start(std::string& error);
    /// Ends the server's process and waits for it; nothing when it is not running.
    void Stop();

    /// "http://127.0.0.1:<port>" and "<that>/earflip".
    std::string serverUrl() const;
    std::string databaseUrl() const { return serverUrl() + "/earflip"; }
    /// What the server wrote to its standard output and error so far.
    std::string Output() const;

private:
    std::unique_ptr<TempFolder> folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport

/// Skips the test, saying why, when the test server cannot run here; otherwise starts `server`.
#define START_COUCH_TEST_SERVER(server)                                                     \
    do {                                                                                    \
        const std::string missing = ::testsupport::CouchTestServer::Missing();              \
        if (!missing.empty()) GTEST_SKIP() << missing;                                      \
        std::string startError;                                                             \
        ASSERT_TRUE((server).Start(startError)) << startError << "\n" << (server).Output(); \
    } while (false)
