#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// The length in bytes of the well-formed UTF-8 sequence starting at `at` (1 to 4), or 0 when there is
/// none there: a stray continuation byte, a truncated, overlong or surrogate sequence, or a code point
/// above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

/// True when the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace engine
