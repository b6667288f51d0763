#pragma once

#include "engine/core/Culture.h"
#include "engine/core/Math.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// The text of a value as the game writes it into logs and labels: integers in decimal, floats in the
/// culture's general format ("0.1", "1.5E+07"), bools as "True"/"False", vectors as "(1.00, 2.50)".
std::string ToText(std::string_view value);
inline std::string ToText(const std::string& value) { return value; }
inline std::string ToText(const char* value) { return value ? value : ""; }
std::string ToText(bool value);
std::string ToText(float value);
std::string ToText(double value);
std::string ToText(Vec2 value);
std::string ToText(Vec3 value);
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::string ToText(T value) {
    return Culture::FormatInt(static_cast<std::int64_t>(value));
}
template <class E>
requires std::is_enum_v<E> std::string ToText(E value) { return ToText(static_cast<std::underlying_type_t<E>>(value)); }

namespace detail {
/// One argument of `Format`: its text, and its value when it is a number (for "{0:F2}" and "{0:D3}").
struct FormatArg {
    std::string text;
    double number = 0.0;
    bool isNumber = false;
};
std::string FormatIndexed(std::string_view pattern, std::span<const FormatArg> args);
template <class T>
FormatArg Collect(const T& value) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        return {ToText(value), static_cast<double>(value), true};
    } else {
        return {ToText(value), 0.0, false};
    }
}
}  // namespace detail

/// Composite formatting with numbered placeholders: Format("motorSpeed {0} → {1}", a, b). A placeholder
/// may carry a numeric format: {0:F2} (fixed, two decimals), {0:D3} (integer, at least three digits).
/// "{{" and "}}" are literal braces; a placeholder without an argument stays as written.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    // The arguments sit on the stack: labels format a changed score or count in the middle of play.
    const std::array<detail::FormatArg, sizeof...(Args)> collected{detail::Collect(args)...};
    return detail::FormatIndexed(pattern, collected);
}

}  // namespace engine
