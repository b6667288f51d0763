#pragma once

#include <filesystem>
#include <memory>
#include <string>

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
    /// sign-in's credential is kept in `<dataDir>/cloud/auth.json`. Empty keeps the embedded database.
    std::string serverUrl = {};
};

/// The Kelvane cloud SDK of one run: its backend and the worker thread that runs every operation in the
/// order the game started them. The engine makes one at start-up and installs it; App, Auth,
/// Analytics and Database reach it through Current().
///
/// The backend is chosen here and only here, from the options: the one given, else the CouchDB-protocol
/// server at `serverUrl` when there is one, else the embedded database over the data folder.
class Kelvane {
public:
    explicit Kelvane(KelvaneOptions options = {});
    /// Shuts down: tells the backend to stop waiting, lets the operations already started finish (so a
    /// play log started in the last frame is still written), joins the worker. Tasks started after that
    /// through references that outlived it are cancelled. Uninstalls itself if it is installed.
    ~Kelvane();
    Kelvane(const Kelvane&) = delete;
    Kelvane& operator=(const Kelvane&) = delete;

    /// Blocks until every operation started so far has completed (tests, shutdown).
    void WaitForIdle();
    Backend& backend();
    const std::shared_ptr<detail::CloudCore>& core() const { return core_; }

    /// The installed SDK, else a process-wide one kept in memory.
    static Kelvane& Current();
    /// Installs an SDK (not owned; it must outlive its installation); nullptr uninstalls.
    static void SetCurrent(Kelvane* kelvane);

private:
    std::shared_ptr<detail::CloudCore> core_;
};

}  // namespace engine::cloud
