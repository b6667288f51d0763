#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game::detail {

/// `text` extended on the right with `fill` to `units` UTF-16 code units, then cut to its first `units`
/// units: what the key text of the encryption key manager becomes. A character above U+FFFF counts two
/// units; when the cut falls between its two halves, the lone first half is written as U+FFFD, which is
/// what a UTF-8 encoder makes of it. Bytes that are not valid UTF-8 count one unit each and are kept.
std::string PadOrCutUtf16(std::string_view text, std::size_t units, char fill);

}  // namespace game::detail
