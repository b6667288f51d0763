#pragma once

#include <curl/curl.h>
#include <string>

namespace engine::cloud::detail {

/// The libcurl functions the HTTP client calls, looked up in the library opened at run time. libcurl
/// brings some thirty libraries of its own (TLS, Kerberos, LDAP, SSH, ...); linked to the program they
/// would all be loaded on every start, while only a game playing against a cloud server sends a request.
struct CurlLibrary {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL* handle) = nullptr;
    void (*easyReset)(CURL* handle) = nullptr;
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* handle) = nullptr;
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*slistFreeAll)(curl_slist* list) = nullptr;
    time_t (*getdate)(const char* text, const time_t* unused) = nullptr;

    /// The library, opened and globally initialised (curl_global_init) once per process, the first time
    /// any thread asks; later calls return the same answer. Null when libcurl cannot be opened or lacks
    /// a function, with `error` saying why.
    static const CurlLibrary* Get(std::string& error);
};

}  // namespace engine::cloud::detail
