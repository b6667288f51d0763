/*
 * Plays a small CouchDB-like HTTP server on a loopback port from one background thread, and can
 * fall silent on purpose so that a client's waiting can be tested. Serve polls for bytes and
 * gathers them per connection, Handle cuts whole requests out of them, and Answer picks the reply,
 * where an empty string means the client is left waiting. Test threads look on through Requests,
 * AbandonedByClient and WaitFor, so the state they share with the server thread is guarded by
 * mutex_, and changed_ is notified after it changes.
 */
#include "tests/common/QuietCouchServer.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

using Json = nlohmann::json;

// Decodes percent escapes, so "a%2Fb" becomes "a/b". A '%' without two hex digits after it, as in
// "50%" or "%2", is kept as it stands.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Builds a whole response with the dumped JSON as its body. `extraHeaders` must end each of its
// lines with "\r\n", because the blank line that closes the head follows it directly.
std::string Reply(int status, const Json& body, const std::string& extraHeaders = {}) {
    static const std::map<int, std::string> kReasons = {
        {200, "OK"}, {201, "Created"}, {404, "Object Not Found"}, {409, "Conflict"}, {400, "Bad Request"}};
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    const std::string text = body.dump();
    const auto reason = kReasons.find(status);
    return "HTTP/1.1 " + std::to_string(status) + " " + (reason == kReasons.end() ? "Status" : reason->second) +
           "\r\nDate: " + date +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(text.size()) + "\r\n" +
           extraHeaders + "\r\n" + text;
}

void SendAll(int socket, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // One send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return; without it SIGPIPE could end the whole test process.
        const ssize_t wrote = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return;
        sent += static_cast<std::size_t>(wrote);
    }
}

}  // namespace

QuietCouchServer::QuietCouchServer(Says says) : says_(says) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at 0, so the system picks a free one, and getsockname writes it back into
    // `address` for port_. If a step fails, no thread is started and listener_ is not set.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        if (listener >= 0) ::close(listener);
        return;
    }
    listener_ = listener;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
    // A test forks its game right after this: the thread must be past its start (which allocates) and
    // waiting in poll, never holding a lock of the allocator that a child would inherit held.
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition also covers a thread that was quicker than this wait: serving_ is then already
    // true and no notification is needed.
    changed_.wait(lock, [this] { return serving_; });
}

QuietCouchServer::~QuietCouchServer() {
    if (thread_.joinable()) {
        // A byte in the pipe is what gets the thread out of a poll that has no time limit. The
        // descriptors are closed after the join, since the thread polls them until it ends.
        const char stop = 's';
        (void)::write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) ::close(fd);
    }
}

std::string QuietCouchServer::databaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/earflip"; }

std::vector<std::string> QuietCouchServer::Requests() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int QuietCouchServer::AbandonedByClient() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return abandoned_;
}

// Waits until `condition` holds and returns whether it did; it is tried one last time when the
// limit passes. It runs with the mutex released, because it will typically call Requests or
// AbandonedByClient, which lock the same mutex and would otherwise deadlock.
bool QuietCouchServer::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        lock.unlock();
        const bool holds = condition();
        lock.lock();
        return holds;
    });
}

void QuietCouchServer::Serve() {
    std::map<int, Connection> connections;
    for (;;) {
        // Rebuilt each round, with fixed places: 0 is the wake pipe, 1 the listener, and
        // connections start at 2. A socket accepted in this round is therefore first read in the
        // next.
        std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const auto& [socket, connection] : connections) watched.push_back({socket, POLLIN, 0});
        if (!serving_) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                // Set under the mutex so that the constructor cannot check the flag, miss the
                // notification and then sleep on.
                serving_ = true;
            }
            changed_.notify_all();
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[0].revents != 0) break;
        if (watched[1].revents & POLLIN) {
            const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket >= 0) connections[socket] = Connection{};
        }
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (watched[i].revents == 0) continue;
            const int socket = watched[i].fd;
            Connection& connection = connections[socket];
            char chunk[4096];
            const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
            // 0 means that the client closed, a negative value that the connection failed. Either
            // counts as abandoned only if a request was still waiting for its answer. Erasing is
            // fine here because the loop walks `watched`, not the map, but `connection` dangles
            // afterwards.
            if (got <= 0) {
                {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    if (connection.unanswered) ++abandoned_;
                }
                changed_.notify_all();
                ::close(socket);
                connections.erase(socket);
                continue;
            }
            // A request may arrive in several pieces, so bytes pile up here until Handle finds a
            // complete one.
            connection.buffer.append(chunk, static_cast<std::size_t>(got));
            Handle(socket, connection);
        }
    }
    // Connections still open at the stop are closed without being counted as abandoned.
    for (const auto& [socket, connection] : connections) ::close(socket);
}

// Answers the complete requests in the buffer in turn, so several sent at once are all served.
// After one that gets no answer it stops for good on this connection: later bytes stay in the
// buffer and are not recorded as requests.
void QuietCouchServer::Handle(int socket, Connection& connection) {
    while (!connection.unanswered) {
        const std::size_t end = connection.buffer.find("\r\n\r\n");
        if (end == std::string::npos) return;
        const std::string head = connection.buffer.substr(0, end);
        std::size_t bodyLength = 0;
        std::size_t at = 0;
        // The first "\r\n" ends the request line, so the walk starts at the first header. Names
        // are lowercased because HTTP ignores their case; without a Content-Length the body counts
        // as empty.
        while ((at = head.find("\r\n", at)) != std::string::npos) {
            at += 2;
            std::string name = head.substr(at, head.find(':', at) - at);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == "content-length") bodyLength = std::stoul(head.substr(head.find(':', at) + 1));
        }
        // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with a body of 12 needs 116.
        // Until they are there nothing is consumed, and the head is parsed again with the next
        // chunk.
        if (connection.buffer.size() < end + 4 + bodyLength) return;
        const std::string body = connection.buffer.substr(end + 4, bodyLength);
        connection.buffer.erase(0, end + 4 + bodyLength);
        const std::string line = head.substr(0, head.find("\r\n"));
        const std::string method = line.substr(0, line.find(' '));
        const std::size_t targetAt = line.find(' ') + 1;
        const std::string target = line.substr(targetAt, line.find(' ', targetAt) - targetAt);
        // Called before the mutex is taken, since Answer locks it itself for the documents.
        const std::string reply = Answer(method, target, body);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before the reply is sent, so a client that has its answer will find its
            // request in Requests.
            requests_.push_back(line);
            connection.unanswered = reply.empty();
        }
        changed_.notify_all();
        if (!reply.empty()) SendAll(socket, reply);
    }
}

// Chooses the reply for one request, or an empty string for silence. The order matters: the
// start-up requests come first, and with StartUpOnly whatever is not among them goes unanswered.
std::string QuietCouchServer::Answer(const std::string& method, const std::string& target, const std::string& body) {
    if (says_ == Says::Nothing) return {};
    const std::string path = target.substr(0, target.find('?'));
    if (method == "GET" && path == "/") return Reply(200, {{"couchdb", "Welcome"}, {"version", "3.3.3"}});
    if (method == "GET" && path == "/earflip") return Reply(200, {{"db_name", "earflip"}, {"doc_count", 0}});
    if (method == "PUT" && path.rfind("/_users/", 0) == 0) {
        // 8 is the length of "/_users/"; the rest of the path is the user's id, still escaped.
        return Reply(201, {{"ok", true}, {"id", Unescaped(path.substr(8))}, {"rev", "1-1"}});
    }
    if (method == "POST" && path == "/_session") {
        // With exceptions off, a broken body gives a value that is not an object, so the name
        // stays empty and the session is still granted.
        const Json login = Json::parse(body, nullptr, false);
        const std::string name = login.is_object() ? login.value("name", std::string()) : std::string();
        return Reply(200, {{"ok", true}, {"name", name}, {"roles", Json::array()}},
                     "Set-Cookie: AuthSession=cXVpZXQ; Version=1; Path=/; HttpOnly\r\n");
    }
    if (says_ == Says::StartUpOnly) return {};

    const std::string prefix = "/earflip/";
    if (path.rfind(prefix, 0) != 0) return Reply(400, {{"error", "bad_request"}, {"reason", "not the database"}});
    if (path == "/earflip/_all_docs") return Reply(200, {{"total_rows", 0}, {"offset", 0}, {"rows", Json::array()}});
    const std::string id = Unescaped(path.substr(prefix.size()));
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = documents_.find(id);
    if (method == "GET") {
        if (found == documents_.end()) return Reply(404, {{"error", "not_found"}, {"reason", "missing"}});
        return Reply(200, Json::parse(found->second));
    }
    if (method == "PUT") {
        Json document = Json::parse(body, nullptr, false);
        if (!document.is_object()) return Reply(400, {{"error", "bad_request"}, {"reason", "invalid json"}});
        const std::string sentRevision = document.value("_rev", std::string());
        // A write must name the revision it replaces. For a new document both are empty and match;
        // if "4-q" is kept, a PUT carrying "3-q", or none, gets 409 and changes nothing.
        const std::string keptRevision =
            found == documents_.end() ? std::string() : Json::parse(found->second).value("_rev", std::string());
        if (sentRevision != keptRevision) return Reply(409, {{"error", "conflict"}, {"reason", "update conflict"}});
        // One counter serves all documents and deletions too, so a document deleted and made again
        // does not get an old revision back.
        const std::string revision = std::to_string(++revision_) + "-q";
        document["_id"] = id;
        document["_rev"] = revision;
        documents_[id] = document.dump();
        return Reply(201, {{"ok", true}, {"id", id}, {"rev", revision}});
    }
    if (method == "DELETE" && found != documents_.end()) {
        documents_.erase(found);
        return Reply(200, {{"ok", true}, {"id", id}, {"rev", std::to_string(++revision_) + "-q"}});
    }
    // Reached by a DELETE of an unknown id and by methods not handled above.
    return Reply(404, {{"error", "not_found"}, {"reason", "missing"}});
}

}  // namespace testsupport
