#pragma once

namespace game::detail {

/// The store key of the chosen language index, and the fixed texts the language components share.
inline constexpr const char* kLangIdKey = "langID";
inline constexpr const char* kDefaultText = "Default Text";
inline constexpr const char* kUnknownLanguage = "Unknown Language";
inline constexpr const char* kInvalidLangIdWarning = "Invalid langID, default text will be used.";

}  // namespace game::detail
