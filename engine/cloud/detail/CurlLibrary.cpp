#include "engine/cloud/detail/CurlLibrary.h"

#include <cstring>
#include <dlfcn.h>

namespace engine::cloud::detail {
namespace {

struct Loaded {
    CurlLibrary library;
    bool complete = false;
    std::string error;
};

template <class Function>
bool Find(void* handle, const char* name, Function& out, std::string& error) {
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        error = std::string("libcurl has no ") + name;
        return false;
    }
    // dlsym answers with an object pointer; copying its bytes is the portable way to a function pointer.
    static_assert(sizeof(Function) == sizeof(void*));
    std::memcpy(&out, &symbol, sizeof(out));
    return true;
}

Loaded Open() {
    Loaded loaded;
    // The library stays open for the life of the process: its global state must not be torn down.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) handle = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        loaded.error = std::string("libcurl cannot be loaded: ") + (why ? why : "not found");
        return loaded;
    }
    CurlLibrary& library = loaded.library;
    const auto find = [&](const char* name, auto& out) { return Find(handle, name, out, loaded.error); };
    loaded.complete = find("curl_global_init", library.globalInit) && find("curl_easy_init", library.easyInit) &&
                      find("curl_easy_cleanup", library.easyCleanup) && find("curl_easy_reset", library.easyReset) &&
                      find("curl_easy_setopt", library.easySetopt) && find("curl_easy_perform", library.easyPerform) &&
                      find("curl_easy_getinfo", library.easyGetinfo) &&
                      find("curl_easy_strerror", library.easyStrerror) &&
                      find("curl_slist_append", library.slistAppend) &&
                      find("curl_slist_free_all", library.slistFreeAll) && find("curl_getdate", library.getdate);
    // curl_global_init is not safe to race with anything else of libcurl: it runs here, inside the
    // one-time initialisation every user waits for, before the first handle.
    if (loaded.complete && library.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.complete = false;
        loaded.error = "libcurl could not be initialised";
    }
    return loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    static const Loaded loaded = Open();
    if (!loaded.complete) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace engine::cloud::detail
