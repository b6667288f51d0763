#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::cloud::detail {

/// What came back from one HTTP request. `status` is 0 when no answer arrived, and then `error` says
/// why (the transport's own words: refused, timed out, certificate not trusted...).
struct HttpResponse {
    long status = 0;
    std::string body;
    /// The `Date` header in milliseconds since 1970-01-01 UTC (whole seconds); -1 when there was none.
    std::int64_t dateMs = -1;
    /// The value of an `AuthSession` cookie the answer set; empty when it set none.
    std::string sessionCookie;
    std::string error;
};

/// One request at a time over libcurl, for the cloud's worker thread: blocking, so never on the main
/// loop. TLS peers and host names are always verified; a connection must open within kConnectTimeout
/// and a whole request end within kRequestTimeout. Bodies are always sent as `application/json`: a
/// CouchDB-protocol server may take a body of another type as an empty document without saying so.
///
/// Nothing here logs: the credentials it carries (a session cookie, a password) reach no log line.
class HttpClient {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kRequestTimeout{15000};
    /// After Interrupt(), how long requests may still take, so that what the last frame started can land.
    static constexpr std::chrono::milliseconds kShutdownGrace{2000};

    struct Request {
        std::string_view method = "GET";
        std::string url;
        /// Sent when not empty (a JSON text).
        std::string body;
        /// An `AuthSession` cookie to send, when not empty.
        std::string sessionCookie;
        /// HTTP basic credentials, when `user` is not empty.
        std::string user;
        std::string password;
    };

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpResponse Send(const Request& request);
    /// Safe from any thread: from now on every request, the running one included, ends at the latest
    /// kShutdownGrace later.
    void Interrupt();

    /// `text` with every byte but the unreserved ones (letters, digits, "-._~") percent-encoded, so that a
    /// "/" inside a document id stays inside its path segment.
    static std::string Escape(std::string_view text);

private:
    bool PastGrace() const;

    void* handle_;
    std::atomic<bool> interrupted_{false};
    std::atomic<std::chrono::steady_clock::rep> interruptedAt_{0};
};

}  // namespace engine::cloud::detail
