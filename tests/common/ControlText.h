#pragma once

#include <string_view>

namespace testsupport {

/// Whether `text` holds a byte that could end a line or drive a terminal: below 0x20, or 0x7F.
inline bool HasRawControl(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

}  // namespace testsupport
