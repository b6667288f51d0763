/*
 * Sends HTTP requests through libcurl, one blocking call of Send at a time over one kept handle,
 * and hands back each answer as an HttpResponse. While easyPerform runs, libcurl passes the
 * incoming bytes to KeepHeader and KeepBody, which fill the response through a Transfer on Send's
 * stack and stop the transfer at their limits. Interrupt starts a grace period that Send checks
 * before a request and the progress callback checks during one. A failed request comes back with
 * an error text and the status left unset.
 */
#include "engine/cloud/detail/HttpClient.h"

#include "engine/cloud/detail/CurlLibrary.h"

#include <algorithm>
#include <cctype>

namespace engine::cloud::detail {
namespace {

using Clock = std::chrono::steady_clock;

CURL* Handle(void* handle) { return static_cast<CURL*>(handle); }

// Only called once a client holds a handle, which it has only from a loaded library.
const CurlLibrary& Curl() {
    std::string unused;
    return *CurlLibrary::Get(unused);
}

// One request's answer as it comes in, and which of its limits it went past.
struct Transfer {
    HttpResponse& response;
    // Summed over all header lines of the transfer, so many short lines reach the limit as one
    // long line does.
    std::size_t headerBytes = 0;
    bool bodyOver = false;
    bool headersOver = false;
};

// Returning less than it was handed ends the transfer: the byte past the limit is never kept.
std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string& body = transfer->response.body;
    const std::size_t bytes = size * count;
    // The body never grows past the limit, so the subtraction cannot wrap. With a limit of 100 and
    // 90 bytes kept, 10 more are accepted and 11 are refused whole.
    if (bytes > HttpClient::kMaxBodyBytes - body.size()) {
        transfer->bodyOver = true;
        return 0;
    }
    body.append(data, bytes);
    return bytes;
}

// Header lines arrive with their line ending, which this takes off along with the spaces. The
// casts matter because isspace is undefined for negative char values.
std::string Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

std::size_t KeepHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    HttpResponse* response = &transfer->response;
    const std::string_view line(data, size * count);
    // Checked before the line is parsed, so a line that crosses the limit sets neither date nor
    // cookie.
    if (line.size() > HttpClient::kMaxHeaderBytes - transfer->headerBytes) {
        transfer->headersOver = true;
        return 0;
    }
    transfer->headerBytes += line.size();
    if (StartsWithNoCase(line, "date:")) {
        const std::string date = Trimmed(line.substr(5));
        const time_t seconds = Curl().getdate(date.c_str(), nullptr);
        // getdate gives -1 for a date it cannot parse, and dateMs then stays as it was. A date ten
        // seconds after the epoch becomes 10000.
        if (seconds >= 0) response->dateMs = static_cast<std::int64_t>(seconds) * 1000;
    } else if (StartsWithNoCase(line, "set-cookie:")) {
        std::string_view cookie = line.substr(11);
        while (!cookie.empty() && cookie.front() == ' ') cookie.remove_prefix(1);
        if (StartsWithNoCase(cookie, "AuthSession=")) {
            cookie.remove_prefix(12);
            // "Set-Cookie: AuthSession=abc; Path=/" leaves "abc". Without a semicolon find gives
            // npos, so the rest of the line is taken and trimmed.
            response->sessionCookie = Trimmed(cookie.substr(0, cookie.find(';')));
        }
    }
    // Ignored headers must report their full size too, or libcurl would end the transfer.
    return size * count;
}

}  // namespace

HttpClient::HttpClient() {
    std::string error;
    // When the library or the handle cannot be had, handle_ stays null and Send reports it on each
    // call.
    if (const CurlLibrary* curl = CurlLibrary::Get(error)) handle_ = curl->easyInit();
}

HttpClient::~HttpClient() {
    if (handle_) Curl().easyCleanup(Handle(handle_));
}

void HttpClient::Interrupt() {
    // The time is stored before the flag, so whoever sees the flag set also finds the time. A
    // further call starts the grace period anew.
    interruptedAt_.store(Clock::now().time_since_epoch().count());
    interrupted_.store(true);
}

bool HttpClient::PastGrace() const {
    if (!interrupted_.load()) return false;
    const Clock::time_point at{Clock::duration{interruptedAt_.load()}};
    return Clock::now() - at >= kShutdownGrace;
}

// Percent-encodes byte by byte, so a multi-byte character becomes several escapes. A slash is
// escaped too, so pass single path segments and not whole paths: "a/b c" gives "a%2Fb%20c".
std::string HttpClient::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

HttpResponse HttpClient::Send(const Request& request) {
    HttpResponse response;
    CURL* curl = Handle(handle_);
    if (!curl) {
        std::string error;
        // Asking for the library again tells the two causes of a null handle apart: no library,
        // with its own reason in error, or a failed easyInit.
        response.error = CurlLibrary::Get(error) ? "libcurl could not make a request handle" : error;
        return response;
    }
    const CurlLibrary& lib = Curl();
    auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kRequestTimeout);
    if (interrupted_.load()) {
        const Clock::time_point at{Clock::duration{interruptedAt_.load()}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at + kShutdownGrace - Clock::now());
        // Zero must not get through as the timeout, since libcurl takes 0 as no limit at all.
        if (left.count() <= 0) {
            response.error = "the cloud is shutting down";
            return response;
        }
        timeout = std::min(timeout, left);
    }
    // One handle for every request keeps the connection (and the TLS session) open between them; each
    // request starts from clean options.
    lib.easyReset(curl);
    const std::string method(request.method);
    lib.easySetopt(curl, CURLOPT_URL, request.url.c_str());
    lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which is unsuited to a program with
    // several threads.
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host being contacted.
    lib.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout.count()));
    lib.easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    if (method == "HEAD") {
        // Without this libcurl would wait for a body that an answer to HEAD doesn't carry.
        lib.easySetopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        lib.easySetopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_slist* headers = lib.slistAppend(nullptr, "Accept: application/json");
    // A PUT or POST with an empty body still goes through here, so that it is sent with a length
    // of 0.
    if (!request.body.empty() || method == "PUT" || method == "POST") {
        headers = lib.slistAppend(headers, "Content-Type: application/json");
        // libcurl keeps only the pointer, so request.body must stay unchanged until easyPerform
        // returns. The explicit size lets the body hold zero bytes.
        lib.easySetopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        lib.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    lib.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    const std::string cookie = "AuthSession=" + request.sessionCookie;
    if (!request.sessionCookie.empty()) lib.easySetopt(curl, CURLOPT_COOKIE, cookie.c_str());
    if (!request.user.empty()) {
        lib.easySetopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        lib.easySetopt(curl, CURLOPT_USERNAME, request.user.c_str());
        lib.easySetopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    }
    // A body announced as larger than the limit is refused before any of it is read; one that does not
    // say its length is cut off by KeepBody.
    lib.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    Transfer transfer{response};
    lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, &KeepBody);
    lib.easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib.easySetopt(curl, CURLOPT_HEADERFUNCTION, &KeepHeader);
    lib.easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
    // Covers an Interrupt that comes while a request is already running with its full timeout. A
    // non-zero return makes easyPerform end with CURLE_ABORTED_BY_CALLBACK.
    curl_xferinfo_callback progress = [](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<const HttpClient*>(user)->PastGrace() ? 1 : 0;
    };
    lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    lib.easySetopt(curl, CURLOPT_XFERINFODATA, this);
    // The progress callback is called only with this switched off.
    lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = lib.easyPerform(curl);
    // The handle refers to this list without copying it, so it can be freed only after the
    // transfer.
    lib.slistFreeAll(headers);
    // The flags come before the result code, because a callback that stops the transfer shows up
    // there only as a general write error.
    if (transfer.headersOver) {
        response.tooLarge = true;
        response.error = "the answer's headers are larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
    } else if (transfer.bodyOver || result == CURLE_FILESIZE_EXCEEDED) {
        response.tooLarge = true;
        response.error = "the answer is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else if (result == CURLE_ABORTED_BY_CALLBACK) {
        response.error = "the cloud is shutting down";
    } else if (result != CURLE_OK) {
        response.error = lib.easyStrerror(result);
    } else {
        lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        const char* type = nullptr;
        // The string belongs to the handle, so it is copied; it is null when the answer named no
        // content type.
        if (lib.easyGetinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
    }
    if (response.status == 0) {
        // Nothing of an answer that was not read to its end is kept.
        response.body.clear();
        response.body.shrink_to_fit();
        response.sessionCookie.clear();
        response.dateMs = -1;
    }
    // The handle keeps no credential for the next request.
    lib.easyReset(curl);
    return response;
}

}  // namespace engine::cloud::detail
