#include "engine/cloud/detail/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/engine/cloud/ScriptedHttpServer.h"

namespace engine::cloud::detail {
namespace {

using testsupport::ScriptedHttpServer;

// A server that answers every request with `reply`.
struct OneReplyServer : ScriptedHttpServer {
    explicit OneReplyServer(std::string reply)
        : ScriptedHttpServer([reply = std::move(reply)](const Request&) { return reply; }) {}
};

HttpResponse Get(const ScriptedHttpServer& server) {
    HttpClient client;
    HttpClient::Request request;
    request.url = server.url() + "/db/doc";
    return client.Send(request);
}

TEST(HttpClient, SendsTheRequestAndReadsStatusBodyDateAndSessionCookie) {
    OneReplyServer server(
        "HTTP/1.1 201 Created\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\nSet-Cookie: AuthSession=c2Vzc2lvbg; "
        "Path=/\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 11\r\nConnection: "
        "close\r\n\r\n{\"ok\":true}");
    ASSERT_TRUE(server.ok());
    HttpClient client;
    HttpClient::Request request;
    request.method = "PUT";
    request.url = server.url() + "/db/doc";
    request.body = "{\"a\":1}";
    request.sessionCookie = "earlier";
    const HttpResponse response = client.Send(request);
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "{\"ok\":true}");
    EXPECT_EQ(response.contentType, "application/json; charset=utf-8");
    // 1994-11-06 08:49:37 UTC is 784 111 777 s after 1970-01-01.
    EXPECT_EQ(response.dateMs, 784111777000);
    EXPECT_EQ(response.sessionCookie, "c2Vzc2lvbg");
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string sent = server.Requests()[0].raw;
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

// A body or headers one byte past their limit end the transfer there: nothing of that answer is kept
// (not its cookie or clock either), and the error says which limit it went past. A body whose length is
// announced is refused before it is read; one that runs to the connection's end is cut in the middle.
TEST(HttpClient, AnAnswerIsReadUpToItsLimitsAndOneByteMoreIsRefusedWhole) {
    const std::string kept = "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\nSet-Cookie: AuthSession=c2Vzc2lvbg\r\n";
    const std::size_t cap = HttpClient::kMaxBodyBytes;
    auto withLength = [&](std::size_t bytes) {
        return ScriptedHttpServer::Reply(200, "application/json", std::string(bytes, ' '), kept);
    };
    auto toTheEnd = [&](std::size_t bytes) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n" + kept + "\r\n" +
               std::string(bytes, ' ');
    };
    // Headers of exactly `bytes`: the status line, the fixed lines, one filler line and the blank line.
    auto withHeaders = [&](std::size_t bytes) {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n" + kept;
        const std::string filler = "X-Filler: ";
        const std::size_t fill = bytes - head.size() - filler.size() - 4;
        return head + filler + std::string(fill, 'f') + "\r\n\r\n{}";
    };
    const std::string bodyError = "the answer is larger than 16777216 bytes";
    const std::string headerError = "the answer's headers are larger than 65536 bytes";
    struct Case {
        const char* name;
        std::string reply;
        std::size_t body;  // what is read of the body when it is taken
        std::string error;
    };
    const Case cases[] = {
        {"an announced body at the limit", withLength(cap), cap, ""},
        {"an announced body one byte over", withLength(cap + 1), 0, bodyError},
        {"a body to the connection's end at the limit", toTheEnd(cap), cap, ""},
        {"a body to the connection's end one byte over", toTheEnd(cap + 1), 0, bodyError},
        {"headers at the limit", withHeaders(HttpClient::kMaxHeaderBytes), 2, ""},
        {"headers one byte over", withHeaders(HttpClient::kMaxHeaderBytes + 1), 0, headerError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneReplyServer server(c.reply);
        ASSERT_TRUE(server.ok());
        const HttpResponse response = Get(server);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.tooLarge, !c.error.empty());
        EXPECT_EQ(response.status, c.error.empty() ? 200 : 0);
        EXPECT_EQ(response.body.size(), c.body);
        EXPECT_EQ(response.sessionCookie, c.error.empty() ? "c2Vzc2lvbg" : "");
        EXPECT_EQ(response.dateMs, c.error.empty() ? 784111777000 : -1);
        EXPECT_EQ(response.contentType, c.error.empty() ? "application/json" : "");
    }
}

}  // namespace
}  // namespace engine::cloud::detail
