#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Replaces the file at `path` (whose folder must exist) with `contents`, so that after a crash or a
/// power loss at any moment it holds either its old contents or all of the new ones:
/// - a temporary file `<name>.tmp-<pid>` is created next to it, exclusively and never through a link
///   (when that name is taken, `<name>.tmp-<pid>-2`, `-3`... up to `-100`);
/// - the contents are written whole and flushed, the temporary file is renamed over `path`, and the
///   folder is flushed so that the rename itself lasts.
///
/// Mode: a regular file already at `path` keeps its permission bits (a 0600 file stays 0600); a new
/// file is 0644 less the process's umask. A link at `path` is replaced by the file, never written
/// through.
///
/// Returns true once every step has succeeded. Otherwise returns false and sets `error` to one line
/// naming the step, the file or folder concerned and the system's reason; the temporary file is removed
/// then. A failure before the rename leaves `path` as it was; only a failed flush of the folder comes
/// after it, and leaves the new file in place but perhaps not yet on the disk.
///
/// Safe to call from several threads at once, on the same path too (the last rename wins).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error);

/// Removes the temporary files that WriteFileAtomically left next to `path` in processes that were
/// killed while writing. Files of a live process (this one included) are kept, as it may be in the
/// middle of a write; any other name is left alone. Errors are ignored: what cannot be removed now is
/// tried again next time.
void RemoveAbandonedTemporaries(const std::filesystem::path& path);

}  // namespace engine
