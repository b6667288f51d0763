#pragma once

#include "engine/core/JsonReader.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::cloud::detail {

/// What came back from one HTTP request. `status` is 0 when no answer arrived, and then `error` says
/// why (the transport's own words: refused, timed out, certificate not trusted...), or when one came
/// that was larger than the client reads: then `tooLarge` is set and `error` says which part.
struct HttpResponse {
    long status = 0;
    std::string body;
    /// The `Content-Type` header as the server sent it; empty when there was none.
    std::string contentType;
    /// The `Date` header in milliseconds since 1970-01-01 UTC (whole seconds); -1 when there was none.
    std::int64_t dateMs = -1;
    /// The value of an `AuthSession` cookie the answer set; empty when it set none.
    std::string sessionCookie;
    std::string error;
    bool tooLarge = false;
};

/// One request at a time over libcurl, for the cloud's worker thread: blocking, so never on the main
/// loop. TLS peers and host names are always verified; a connection must open within kConnectTimeout
/// and a whole request end within kRequestTimeout. An answer is read up to kMaxBodyBytes of body and
/// kMaxHeaderBytes of headers: one byte more ends the transfer there, so a server (or anything between)
/// that sends more costs no more memory than that. Bodies are always sent as `application/json`: a
/// CouchDB-protocol server may take a body of another type as an empty document without saying so.
///
/// Nothing here logs: the credentials it carries (a session cookie, a password) reach no log line.
class HttpClient {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kRequestTimeout{15000};
    /// After Interrupt(), how long requests may still take, so that what the last frame started can land.
    static constexpr std::chrono::milliseconds kShutdownGrace{2000};
    /// The largest body an answer may have: the largest JSON text the program reads from outside.
    static constexpr std::size_t kMaxBodyBytes = kJsonMaxBytes;
    /// The most header bytes an answer may have, all its header lines together (a CouchDB answer has
    /// well under 1 KiB, a session cookie included).
    static constexpr std::size_t kMaxHeaderBytes = 64u * 1024u;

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
