#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

/// Raw bytes: keys, plain texts and cipher texts.
using Bytes = std::vector<std::uint8_t>;

/// The bytes of a text (UTF-8 stays UTF-8), as a view into it: valid as long as the text is.
inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// The bytes read back as a text, unchanged (no validation of UTF-8).
inline std::string ToText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace engine::crypto
