/*
 * Turns values into display text and fills numbered placeholders in a pattern. `Format` has
 * already converted each argument to a `FormatArg`, so `FormatIndexed` picks between that finished
 * text and, for numeric specs, the stored double. It walks the pattern once and never rescans
 * inserted text, so braces inside an argument come out unchanged.
 */
#include "engine/core/Format.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string ToText(std::string_view value) { return std::string(value); }
std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(float value) { return Culture::FormatFloat(value); }
// Narrowed to float first, so a double shows at most 7 significant digits: 0.1 + 0.2 gives "0.3".
std::string ToText(double value) { return Culture::FormatFloat(static_cast<float>(value)); }

namespace {

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on chains of literal + string.
std::string Parenthesised(std::initializer_list<float> values) {
    // A comma-decimal culture would blur the component separator, as in "(1,00, 2,50)".
    const CultureInfo invariant = Culture::Invariant();
    std::string text = "(";
    bool first = true;
    for (float value : values) {
        if (!first) text += ", ";
        first = false;
        text += Culture::FormatFixed(value, 2, invariant);
    }
    text += ')';
    return text;
}

}  // namespace

std::string ToText(Vec2 value) { return Parenthesised({value.x, value.y}); }
std::string ToText(Vec3 value) { return Parenthesised({value.x, value.y, value.z}); }

namespace detail {

std::string FormatIndexed(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces must be tested before placeholders: "{{0}}" yields "{0}" whatever the
        // arguments.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            out += pattern.substr(i);
            break;
        }
        std::string_view inside = pattern.substr(i + 1, close - i - 1);
        std::string_view spec;
        if (auto colon = inside.find(':'); colon != std::string_view::npos) {
            spec = inside.substr(colon + 1);
            inside = inside.substr(0, colon);
        }
        std::size_t index = 0;
        // "{}" has no index and counts as invalid, so it is copied as written.
        bool valid = !inside.empty();
        for (char d : inside) {
            if (d < '0' || d > '9') valid = false;
            index = index * 10 + static_cast<std::size_t>(d - '0');
        }
        if (!valid || index >= args.size()) {
            out += pattern.substr(i, close - i + 1);
        } else if (!spec.empty() && args[index].isNumber && (spec[0] == 'F' || spec[0] == 'f')) {
            // A bare "F" means two decimals, while "F0" gives none.
            int decimals = spec.size() > 1 ? std::atoi(std::string(spec.substr(1)).c_str()) : 2;
            out += Culture::FormatFixed(args[index].number, decimals);
        } else if (!spec.empty() && args[index].isNumber && (spec[0] == 'D' || spec[0] == 'd')) {
            int width = spec.size() > 1 ? std::atoi(std::string(spec.substr(1)).c_str()) : 0;
            // Halves round away from zero: 2.5 becomes 3.
            long long value = std::llround(args[index].number);
            // The sign stays out of the padding, so the width counts digits only: -7 with "D3"
            // gives "-007".
            std::string digits = std::to_string(value < 0 ? -value : value);
            while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
            out += (value < 0 ? Culture::Current().negativeSign : std::string()) + digits;
        } else {
            // Other specs, and numeric specs on non-numbers, are ignored.
            out += args[index].text;
        }
        // The loop's increment then steps past the closing brace.
        i = close;
    }
    return out;
}

}  // namespace detail
}  // namespace engine
