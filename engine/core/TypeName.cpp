/*
 * Gives C++ types readable names for messages: a name registered for a type wins, otherwise the
 * mangled name is demangled and cut after its last "::".
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {
namespace {

// The map is built on first use, so names can be registered during static initialisation whatever
// the order of the source files.
std::unordered_map<std::type_index, std::string>& Names() {
    static std::unordered_map<std::type_index, std::string> names;
    return names;
}

}  // namespace

std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    // `__cxa_demangle` allocates its result with malloc, hence `std::free` as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

namespace detail {

void RegisterTypeName(const std::type_info& type, std::string_view name) { Names()[type] = std::string(name); }

std::string RegisteredTypeName(const std::type_info& type) {
    auto found = Names().find(type);
    if (found != Names().end()) return found->second;
    std::string full = DemangledTypeName(type.name());
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace detail
}  // namespace engine
