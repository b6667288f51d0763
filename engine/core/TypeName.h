#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

/// "game::Flipper" for a mangled C++ type name.
std::string DemangledTypeName(const char* mangled);

namespace detail {
/// Registered component names by C++ type, so logs say "Flipper" rather than "game::Flipper".
void RegisterTypeName(const std::type_info& type, std::string_view name);
std::string RegisteredTypeName(const std::type_info& type);
}  // namespace detail

}  // namespace engine
