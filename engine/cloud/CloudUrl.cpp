/*
 * Checks length first, then bytes, and words the first fault found.
 */
#include "engine/cloud/CloudUrl.h"

#include "engine/core/Printable.h"

namespace engine::cloud {

std::string CloudUrlTextFault(std::string_view url) {
    if (url.size() > kMaxCloudUrlBytes) {
        return "is " + std::to_string(url.size()) + " bytes long, more than the " + std::to_string(kMaxCloudUrlBytes) +
               " a cloud URL may have";
    }
    for (std::size_t i = 0; i < url.size(); ++i) {
        // Where char is signed, a byte such as 0xC3 would be negative and wrongly count as below
        // 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(url[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return "holds the control character " + Printable(url.substr(i, 1)) + " (byte " + std::to_string(i + 1) +
                   "), which no URL has";
        }
    }
    return {};
}

}  // namespace engine::cloud
