#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/// A loopback HTTP server that plays a CouchDB-protocol server for the cloud's end-of-run tests, in a
/// thread of the test process (a forked child that runs the game reaches it too). How much it says:
/// - `Nothing`: it accepts every connection, reads what comes and never answers, keeping the connection
///   open (a server that hangs);
/// - `StartUpOnly`: it answers what a start needs at once, as CouchDB does (the server's root, the
///   database, a new user's sign-up, a session), and then, like `Nothing`, never answers a document
///   request (a server that stopped answering after the sign-in);
/// - `Everything`: it answers every request at once: documents are written (201 with `ok`, `id`, `rev`)
///   and are then there to read; a document never written is missing (404).
/// Every answer carries a `Date` header. Requests are read in full (HTTP/1.1, kept-alive connections,
/// bodies by Content-Length). Made, it is waiting for connections, so that a child forked next inherits
/// no lock its thread held. Fork only while no client talks to it.
class QuietCouchServer {
public:
    enum class Says { Nothing, StartUpOnly, Everything };

    explicit QuietCouchServer(Says says);
    /// Stops the thread and closes every connection.
    ~QuietCouchServer();
    QuietCouchServer(const QuietCouchServer&) = delete;
    QuietCouchServer& operator=(const QuietCouchServer&) = delete;

    /// False when the loopback socket could not be opened.
    bool ok() const { return listener_ >= 0; }
    /// "http://127.0.0.1:<port>/earflip".
    std::string databaseUrl() const;

    /// The request lines read so far, in order ("PUT /earflip/users%2Fabc%2FlastLogin HTTP/1.1").
    std::vector<std::string> Requests() const;
    /// How many connections with a request it never answered the client has closed.
    int AbandonedByClient() const;
    /// Waits until `condition` holds (checked each time a request is read or a connection closes), at
    /// most `limit`; whether it holds.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) const;

private:
    struct Connection {
        std::string buffer;
        bool unanswered = false;
    };
    void Serve();
    // Reads the requests complete in `connection`'s buffer and answers them, or leaves them unanswered.
    void Handle(int socket, Connection& connection);
    std::string Answer(const std::string& method, const std::string& target, const std::string& body);

    const Says says_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> requests_;
    int abandoned_ = 0;
    bool serving_ = false;
    std::map<std::string, std::string> documents_;
    int revision_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
