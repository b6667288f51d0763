#include "engine/cloud/detail/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <mutex>

namespace engine::cloud::detail {
namespace {

using Clock = std::chrono::steady_clock;

CURL* Handle(void* handle) { return static_cast<CURL*>(handle); }

// curl_global_init is not safe to race with anything else of libcurl; once per process, before the
// first handle.
void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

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
    auto* response = static_cast<HttpResponse*>(user);
    const std::string_view line(data, size * count);
    if (StartsWithNoCase(line, "date:")) {
        const std::string date = Trimmed(line.substr(5));
        const time_t seconds = curl_getdate(date.c_str(), nullptr);
        if (seconds >= 0) response->dateMs = static_cast<std::int64_t>(seconds) * 1000;
    } else if (StartsWithNoCase(line, "set-cookie:")) {
        std::string_view cookie = line.substr(11);
        while (!cookie.empty() && cookie.front() == ' ') cookie.remove_prefix(1);
        if (StartsWithNoCase(cookie, "AuthSession=")) {
            cookie.remove_prefix(12);
            response->sessionCookie = Trimmed(cookie.substr(0, cookie.find(';')));
        }
    }
    return size * count;
}

}  // namespace

HttpClient::HttpClient() {
    InitialiseCurl();
    handle_ = curl_easy_init();
}

HttpClient::~HttpClient() { curl_easy_cleanup(Handle(handle_)); }

void HttpClient::Interrupt() {
    interruptedAt_.store(Clock::now().time_since_epoch().count());
    interrupted_.store(true);
}

bool HttpClient::PastGrace() const {
    if (!interrupted_.load()) return false;
    const Clock::time_point at{Clock::duration{interruptedAt_.load()}};
    return Clock::now() - at >= kShutdownGrace;
}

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
        response.error = "libcurl could not make a request handle";
        return response;
    }
    auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kRequestTimeout);
    if (interrupted_.load()) {
        const Clock::time_point at{Clock::duration{interruptedAt_.load()}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at + kShutdownGrace - Clock::now());
        if (left.count() <= 0) {
            response.error = "the cloud is shutting down";
            return response;
        }
        timeout = std::min(timeout, left);
    }
    // One handle for every request keeps the connection (and the TLS session) open between them; each
    // request starts from clean options.
    curl_easy_reset(curl);
    const std::string method(request.method);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    if (!request.body.empty() || method == "PUT" || method == "POST") {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const std::string cookie = "AuthSession=" + request.sessionCookie;
    if (!request.sessionCookie.empty()) curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.c_str());
    if (!request.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &KeepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &KeepHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
    curl_xferinfo_callback progress = [](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<const HttpClient*>(user)->PastGrace() ? 1 : 0;
    };
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        response.error = "the cloud is shutting down";
    } else if (result != CURLE_OK) {
        response.error = curl_easy_strerror(result);
    } else {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    }
    // The handle keeps no credential for the next request.
    curl_easy_reset(curl);
    return response;
}

}  // namespace engine::cloud::detail
