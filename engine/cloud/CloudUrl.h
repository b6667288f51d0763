#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::cloud {

/// Longest URL of a cloud database the game takes, from `--cloud` or a scene's setting: 2048 bytes.
/// A real one is well under a hundred; this leaves room for any server name while a mistaken paste (a
/// whole file) is refused before it reaches a request or a log line.
inline constexpr std::size_t kMaxCloudUrlBytes = 2048;

/// Why the text of `url` cannot be a cloud database URL, whatever its parts: it is longer than
/// kMaxCloudUrlBytes, or holds a control character (below U+0020, or U+007F: a newline would end the
/// log line that shows it); empty when neither. The phrase follows the URL's name ("is 2049 bytes
/// long, ...", "holds the control character \n (byte 19)") and never quotes the URL, which may hold a
/// password.
std::string CloudUrlTextFault(std::string_view url);

}  // namespace engine::cloud
