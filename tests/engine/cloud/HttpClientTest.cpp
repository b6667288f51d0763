#include "engine/cloud/detail/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/common/QuietCouchServer.h"

namespace engine::cloud::detail {
namespace {

// A loopback server that answers one connection with a fixed reply and keeps the request it read.
class OneReplyServer {
public:
    explicit OneReplyServer(std::string reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ok_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              ::listen(listener_, 1) == 0 &&
              ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port_ = ntohs(address.sin_port);
        if (ok_) thread_ = std::thread([this] { Serve(); });
    }
    ~OneReplyServer() {
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    bool ok() const { return ok_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/db/doc"; }
    // Complete once the client's request has returned.
    const std::string& request() {
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    void Serve() {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
        char buffer[4096];
        while (request_.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request_.append(buffer, static_cast<std::size_t>(got));
        }
        ::send(connection, reply_.data(), reply_.size(), 0);
        ::close(connection);
    }

    std::string reply_;
    std::string request_;
    int listener_ = -1;
    int port_ = 0;
    bool ok_ = false;
    std::thread thread_;
};

TEST(HttpClient, SendsTheRequestAndReadsStatusBodyDateAndSessionCookie) {
    OneReplyServer server(
        "HTTP/1.1 201 Created\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\nSet-Cookie: AuthSession=c2Vzc2lvbg; "
        "Path=/\r\nContent-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}");
    ASSERT_TRUE(server.ok());
    HttpClient client;
    HttpClient::Request request;
    request.method = "PUT";
    request.url = server.url();
    request.body = "{\"a\":1}";
    request.sessionCookie = "earlier";
    const HttpResponse response = client.Send(request);
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "{\"ok\":true}");
    // 1994-11-06 08:49:37 UTC is 784 111 777 s after 1970-01-01.
    EXPECT_EQ(response.dateMs, 784111777000);
    EXPECT_EQ(response.sessionCookie, "c2Vzc2lvbg");
    const std::string& sent = server.request();
    EXPECT_EQ(sent.rfind("PUT /db/doc HTTP/1.1\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("Cookie: AuthSession=earlier"), std::string::npos) << sent;
    EXPECT_NE(sent.find("Content-Type: application/json"), std::string::npos) << sent;
}

TEST(HttpClient, ANobodyListeningIsAnErrorWithNoStatus) {
    // A port that was free a moment ago: bound, then released without listening.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);
    HttpClient client;
    HttpClient::Request request;
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    const HttpResponse response = client.Send(request);
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.error.empty());
}

// A request waiting on a server that never answers is abandoned by Interrupt() from another thread at once
// (its connection is closed, its error is the shutdown's, not a timeout), and later requests fail without a
// connection being made.
TEST(HttpClient, InterruptAbandonsTheRequestUnderWayAndSendsNothingAfter) {
    testsupport::QuietCouchServer server(testsupport::QuietCouchServer::Says::Nothing);
    ASSERT_TRUE(server.ok());
    HttpClient client;
    HttpClient::Request request;
    request.method = "PUT";
    request.url = server.databaseUrl() + "/doc";
    request.body = "{}";
    HttpResponse response;
    std::thread sender([&] { response = client.Send(request); });
    const auto seen = [&] { return !server.Requests().empty(); };
    ASSERT_TRUE(server.WaitFor(seen, std::chrono::minutes(1)));
    client.Interrupt();
    sender.join();
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error, "the cloud is shutting down");
    EXPECT_TRUE(server.WaitFor([&] { return server.AbandonedByClient() == 1; }, std::chrono::minutes(1)));

    const HttpResponse later = client.Send(request);
    EXPECT_EQ(later.status, 0);
    EXPECT_EQ(later.error, "the cloud is shutting down");
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"PUT /earflip/doc HTTP/1.1"});
}

}  // namespace
}  // namespace engine::cloud::detail
