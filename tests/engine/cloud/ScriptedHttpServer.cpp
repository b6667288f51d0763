/*
 * Runs a small HTTP server on the loopback interface, so tests can exercise a real HTTP client
 * against scripted answers. The constructor opens the socket and starts one thread, which takes
 * connections one at a time, reads a single request from each, records it, and sends back whatever
 * the handler returns. The list of requests is shared with the test's thread under a mutex.
 * CouchLikeReply can serve as the handler: it imitates a CouchDB server that stores nothing.
 */
#include "tests/engine/cloud/ScriptedHttpServer.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Turns percent escapes back into bytes, so "users%2Fu1" becomes "users/u1". A '%' without two hex
// digits after it is kept as it stands.
std::string Unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            plain += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// Header names may come in any case, so the search runs on a lowercase copy. The leading line
// break ties the match to the start of a header line, and 17 is the length of the searched text.
// Without the header the body counts as empty.
std::size_t ContentLength(std::string_view head) {
    std::string lower(head);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::stoul(lower.substr(at + 17));
}

std::string Json(int status, const nlohmann::json& body, std::string_view headers = {}) {
    return ScriptedHttpServer::Reply(status, "application/json", body.dump(), headers);
}

}  // namespace

// Port 0 lets the system pick a free port, which getsockname then reads back. The thread starts
// last, when listener_ is set, because Serve uses it at once.
ScriptedHttpServer::ScriptedHttpServer(Handler handler) : handler_(std::move(handler)) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, 4) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        listener_ = fd;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    } else if (fd >= 0) {
        ::close(fd);
    }
}

ScriptedHttpServer::~ScriptedHttpServer() {
    if (listener_ < 0) return;
    // Wakes the accept() the server thread waits in.
    ::shutdown(listener_, SHUT_RDWR);
    // The join comes before the close: otherwise the descriptor's number could be reused while the
    // thread still accepts on it.
    thread_.join();
    ::close(listener_);
}

std::string ScriptedHttpServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::Requests() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Extra headers go in unchanged, so each must bring its own closing "\r\n". "Connection: close"
// matches the server's habit of answering one request per connection.
std::string ScriptedHttpServer::Reply(int status, std::string_view contentType, std::string_view body,
                                      std::string_view headers) {
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n";
    if (!contentType.empty()) reply += "Content-Type: " + std::string(contentType) + "\r\n";
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
    reply += headers;
    reply += "\r\n";
    reply += body;
    return reply;
}

void ScriptedHttpServer::Serve() {
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        // A client that stops reading or writing cannot hold the server (and the test's end) for long.
        const timeval limit{10, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        Answer(connection);
        ::close(connection);
    }
}

void ScriptedHttpServer::Answer(int connection) {
    std::string raw;
    char buffer[65536];
    auto receive = [&] {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got > 0) raw.append(buffer, static_cast<std::size_t>(got));
        return got > 0;
    };
    std::size_t headEnd;
    while ((headEnd = raw.find("\r\n\r\n")) == std::string::npos) {
        if (!receive()) return;
    }
    const std::size_t length = ContentLength(std::string_view(raw).substr(0, headEnd));
    // The 4 is the blank line's "\r\n\r\n": with the head ending at 50 and a body of 10, 64 bytes
    // are needed. A client that stops before that gets no reply and is not recorded.
    while (raw.size() < headEnd + 4 + length) {
        if (!receive()) return;
    }
    Request request;
    const std::size_t space = raw.find(' ');
    request.method = raw.substr(0, space);
    request.target = raw.substr(space + 1, raw.find(' ', space + 1) - space - 1);
    request.body = raw.substr(headEnd + 4, length);
    request.raw = raw;
    {
        // The lock covers only the recording, so a handler may call Requests() itself. Recording
        // before replying means a client that has its answer can find its request in the list.
        const std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    const std::string reply = handler_(request);
    std::size_t sent = 0;
    while (sent < reply.size()) {
        // MSG_NOSIGNAL makes a send to a closed connection return an error instead of raising
        // SIGPIPE, which would end the test process. A send may also take only part of the reply,
        // hence the loop.
        const ssize_t put = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) return;  // the client ended the transfer
        sent += static_cast<std::size_t>(put);
    }
    ::shutdown(connection, SHUT_WR);
}

std::string CouchLikeReply(const ScriptedHttpServer::Request& request) {
    const std::string& target = request.target;
    const std::string& method = request.method;
    const auto body = nlohmann::json::parse(request.body.empty() ? "{}" : request.body, nullptr, false);
    constexpr std::string_view kDatabase = "/earflip/";
    if (method == "GET" && target == "/") return Json(200, {{"couchdb", "Welcome"}, {"version", "3.3.3"}});
    if (method == "GET" && target == "/earflip") return Json(200, {{"db_name", "earflip"}, {"doc_count", 0}});
    if (method == "PUT" && target == "/earflip") return Json(201, {{"ok", true}});
    if (method == "PUT" && target.rfind("/_users/", 0) == 0) {
        return Json(201, {{"ok", true}, {"id", Unescaped(target.substr(8))}, {"rev", "1-a"}});
    }
    if (method == "POST" && target == "/_session" && body.is_object() && body["name"].is_string()) {
        return Json(200, {{"ok", true}, {"name", body["name"]}, {"roles", nlohmann::json::array()}},
                    "Set-Cookie: AuthSession=c2NyaXB0ZWQ; Path=/; HttpOnly\r\n");
    }
    // This must stand before the general "/earflip/" branch, which would treat "_all_docs" as a
    // document and answer 404.
    if (method == "GET" && target.rfind("/earflip/_all_docs", 0) == 0) {
        return Json(200, {{"total_rows", 0}, {"offset", 0}, {"rows", nlohmann::json::array()}});
    }
    if (target.rfind(kDatabase, 0) == 0) {
        // Without a query, find gives npos, and npos less the prefix length is still far past the
        // end, so substr takes the rest. "/earflip/users%2Fu1?rev=1-b" gives "users/u1".
        const std::string id = Unescaped(target.substr(kDatabase.size(), target.find('?') - kDatabase.size()));
        if (method == "GET") return Json(404, {{"error", "not_found"}, {"reason", "missing"}});
        if (method == "PUT" || method == "DELETE") return Json(201, {{"ok", true}, {"id", id}, {"rev", "1-b"}});
    }
    return Json(400, {{"error", "bad_request"}, {"reason", "not scripted"}});
}

}  // namespace testsupport
