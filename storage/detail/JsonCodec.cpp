#include "storage/detail/JsonCodec.h"

#include <charconv>
#include <cmath>

namespace game::detail {
namespace {

// Doubles below this narrow to a finite float; at it and above they would round to an infinity.
constexpr double FloatLimit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;

}  // namespace

OrderedJson FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // The shortest digits of the float, carried as the double they spell so that the JSON writer prints
    // them as they are. Decimal -> double -> float can land on a neighbour in rare cases; those keep the
    // exact widened value, which always narrows back.
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0.0;
    std::from_chars(buffer, written.ptr, shortest);
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

float FloatFromJson(const OrderedJson& value, const std::string& what) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (text == "Infinity") return std::numeric_limits<float>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    } else if (value.is_number()) {
        const double number = value.get<double>();
        if (std::fabs(number) < FloatLimit) return static_cast<float>(number);
    }
    throw std::invalid_argument(what + " must be a number in the float range, not " + value.dump());
}

float FloatMember(const OrderedJson& object, const char* name) {
    auto found = object.find(name);
    return found == object.end() ? 0.0f : FloatFromJson(*found, std::string("\"") + name + "\"");
}

}  // namespace game::detail
