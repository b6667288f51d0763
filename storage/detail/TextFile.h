#pragma once

#include <filesystem>
#include <string_view>

namespace game::detail {

/// Writes `contents` to `path` (whose folder must exist) so that the file holds either its old contents
/// or all of the new ones: a temporary file next to it is written, flushed and renamed over it. Throws
/// std::runtime_error naming the path and the system's reason when any step fails; the temporary file
/// is removed then.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace game::detail
