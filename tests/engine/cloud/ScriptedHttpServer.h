#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

/// A loopback HTTP server for the cloud's tests: it answers each request, one connection at a time, with
/// the raw reply its handler returns (status line, headers and body, as sent), then closes the
/// connection. Stopped when destroyed.
class ScriptedHttpServer {
public:
    struct Request {
        std::string method;
        /// The request target as sent ("/earflip/users%2Fu%2FloginCount").
        std::string target;
        std::string body;
        /// The whole request as read: request line, headers and body.
        std::string raw;
    };
    using Handler = std::function<std::string(const Request&)>;

    explicit ScriptedHttpServer(Handler handler);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    bool ok() const { return listener_ >= 0; }
    /// "http://127.0.0.1:<port>".
    std::string url() const;
    /// The requests read so far; one is listed before its reply is sent, so a client that has its
    /// answer finds its request here.
    std::vector<Request> Requests() const;

    /// A reply of `status` with a Content-Length, `Connection: close`, the content type when not empty
    /// and `headers` (whole lines, each ending in "\r\n").
    static std::string Reply(int status, std::string_view contentType, std::string_view body,
                             std::string_view headers = {});

private:
    void Serve();
    void Answer(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

/// The answers of a CouchDB server holding the database "earflip" with no documents, to the requests the
/// game's cloud sends: the welcome, the database, a sign-up in _users, a session (with a cookie), a
/// document read (404), a document write (201 with its id and a revision) and a range read (no rows).
/// Anything else is a 400 error. A test answers one request differently and the rest with this.
std::string CouchLikeReply(const ScriptedHttpServer::Request& request);

}  // namespace testsupport
