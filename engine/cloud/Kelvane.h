#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::cloud {

class Backend;
namespace detail {
class CloudCore;
}

struct KelvaneOptions {
    /// The game's data folder: the embedded database keeps its files in `<dataDir>/cloud/`. Empty keeps
    /// everything in memory.
    std::filesystem::path dataDir;
    /// A backend to use instead of the embedded database (tests pass a ScriptedBackend).
    std::shared_ptr<Backend> backend;
    /// Without `backend`: the URL of a database on a CouchDB-protocol server
    /// (`https://couch.example.net/earflip`) to keep the data on instead of the embedded database; the
    /// sign-in's credential is kept in `<dataDir>/cloud/auth.json`. Empty keeps the embedded database
    /// unless the game chooses a server with ChooseDatabase() before its first request.
    std::string serverUrl = {};
};

/// The Kelvane cloud SDK of one run: its backend and the worker thread that runs every operation in the
/// order the game started them. The engine makes one at start-up and installs it; App, Auth,
/// Analytics and Database reach it through Current().
///
/// The backend is chosen here and only here: the one given in the options, else the CouchDB-protocol
/// server at the options' `serverUrl` when there is one (the command line), else the server the game
/// chose with ChooseDatabase() (a setting of its start-up scene), else the embedded database over the
/// data folder. It is made at the first request, and from then on it stays for the run.
class Kelvane {
public:
    explicit Kelvane(KelvaneOptions options = {});
    /// Shutdown(), then logs the one error line naming what was asked of the cloud and did not get
    /// through (NotSent()), when anything did not. Uninstalls itself if it is installed.
    ~Kelvane();
    Kelvane(const Kelvane&) = delete;
    Kelvane& operator=(const Kelvane&) = delete;

    /// Keeps the cloud's data in the database at `databaseUrl` on a CouchDB-protocol server (checked as for
    /// `--cloud`), or in the embedded database when it is empty. Main thread. True when that is where the
    /// data will go. Refused, with a logged line, and false:
    /// - when the options named a backend or a server: those win (an information line says which is used);
    /// - after the first request, when it would change the backend (an error line: the choice came too
    ///   late; choose in an Awake, before anything starts a cloud operation);
    /// - when the URL is no database URL (an error line saying why; the data stays where it was going).
    /// Log lines never show credentials.
    bool ChooseDatabase(const std::string& databaseUrl);

    /// The backend's files that are there but could not be read, with the reason (Backend::UnreadFiles);
    /// empty while no backend has been made (nothing has asked the cloud for anything yet). Main thread.
    std::vector<std::string> UnreadFiles() const;
    /// Backend::StorageFull(), empty while no backend has been made. Read it after Shutdown() to count
    /// the writes the shutdown still ran.
    std::string StorageFull() const;
    /// Ends the cloud's work: what was asked for gets until `deadline` to finish (a play log started in
    /// the last frame is still written), then the rest is given up: the backend abandons the request it
    /// waits for (the HTTP client's own timeouts never make this wait longer), what has not started is
    /// not sent, and the worker stops. Operations started later through references that outlived it are
    /// cancelled. What the backend knows stays readable. Only the first call does anything; without a
    /// deadline, it is two seconds from now.
    void Shutdown(std::chrono::steady_clock::time_point deadline);
    void Shutdown();
    /// Every operation asked of this cloud that did not get through (given up at shutdown, cancelled
    /// after it, or still waiting), named by kind and path in the order asked, as one line: "3 cloud
    /// writes were not sent: write users/<uid>/clears/<key>, transaction users/<uid>/loginCount, sign-in"
    /// (past Outstanding::kMaxNamed characters the rest is counted). Empty when everything did; an
    /// operation that failed on its own (its caller has its error) is not in it.
    std::string NotSent() const;

    /// Blocks until every operation started so far has completed (tests, shutdown).
    void WaitForIdle();
    /// The same, giving up after `limit` (or at `deadline`): true when everything started so far has
    /// completed.
    bool WaitForIdle(std::chrono::milliseconds limit);
    bool WaitForIdle(std::chrono::steady_clock::time_point deadline);
    Backend& backend();
    const std::shared_ptr<detail::CloudCore>& core() const { return core_; }

    /// The installed SDK, else a process-wide one kept in memory.
    static Kelvane& Current();
    /// Installs an SDK (not owned; it must outlive its installation); nullptr uninstalls.
    static void SetCurrent(Kelvane* kelvane);

private:
    // Where the data goes as a log line may say it.
    std::string Destination() const;

    std::filesystem::path dataDir_;
    // The backend or the server the options named: they win over ChooseDatabase().
    bool givenBackend_ = false;
    bool givenServer_ = false;
    // The server the backend is (or will be) made for; empty: the embedded database or the given backend.
    std::string databaseUrl_;
    std::shared_ptr<detail::CloudCore> core_;
};

}  // namespace engine::cloud
