#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The double with the fewest decimal digits that narrows back to `value` ("0.1", not
/// "0.10000000149011612"), so a JSON writer prints the float as it reads; widening the float itself
/// would print all seventeen digits of its binary value. Reading goes decimal -> double -> float, and
/// that double rounding can land on a neighbour (two finite floats in all 2^32 do, 0x15ae43fd and its
/// negative): those keep the exact widened value, which always narrows back.
double ShortestDouble(float value);
/// The float a stored number stands for; none when it lies outside the float range (it would round to
/// an infinity).
std::optional<float> NarrowToFloat(double value);
/// The text a non-finite float is stored as, JSON having no number for it: "NaN", "Infinity" or
/// "-Infinity"; null for a finite float.
const char* NonFiniteName(float value);
/// The float one of those texts names; none for any other text.
std::optional<float> FloatFromName(std::string_view text);

/// A float as stored JSON: the shortest number, or the name of a non-finite value. `J` is
/// nlohmann::json or nlohmann::ordered_json.
template <class J>
J FloatToJson(float value) {
    if (const char* name = NonFiniteName(value)) return J(name);
    return J(ShortestDouble(value));
}

/// Reads what FloatToJson writes, and any JSON number in the float range; none for anything else.
template <class J>
std::optional<float> FloatFromJson(const J& value) {
    if (value.is_string()) return FloatFromName(value.template get_ref<const std::string&>());
    if (value.is_number()) return NarrowToFloat(value.template get<double>());
    return std::nullopt;
}

}  // namespace engine
