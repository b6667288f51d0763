#include "engine/prefs/FloatJson.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Doubles below this narrow to a finite float (FLT_MAX or less); at it and above they would round to an
// infinity.
constexpr double kFloatLimit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;

}  // namespace

double ShortestDouble(float value) {
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0.0;
    std::from_chars(buffer, written.ptr, shortest);
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

std::optional<float> NarrowToFloat(double value) {
    if (!(std::fabs(value) < kFloatLimit)) return std::nullopt;
    return static_cast<float>(value);
}

const char* NonFiniteName(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return nullptr;
}

std::optional<float> FloatFromName(std::string_view text) {
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

}  // namespace engine
