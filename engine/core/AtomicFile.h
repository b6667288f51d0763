#pragma once

#include <cstddef>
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
/// naming the step, the file or folder concerned and the system's reason, and errno to that reason (so a
/// caller can tell a full disk, ENOSPC or EDQUOT, from other failures); the temporary file is removed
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

/// A free name to keep a damaged `path` under, beside it: "<path>.corrupt-<UTC time, YYYYMMDDTHHMMSSZ>",
/// with "-2", "-3"... added when that name is taken.
std::filesystem::path FreeAsideName(const std::filesystem::path& path);

/// Keeps the file at `path` as it is now under a FreeAsideName beside it, for whoever wants to look at
/// it: as a second link, the file itself staying in its place (a later WriteFileAtomically replaces it by
/// a rename, which leaves the kept contents as they were). Where the file system has no links it is
/// moved there instead, and `moved` is set. Returns the name it is kept under, or an empty path with
/// errno set when neither worked (the file then is still in its place).
std::filesystem::path KeepAsFound(const std::filesystem::path& path, bool& moved);

/// Appends `contents` to the file open as `fd` (opened with O_APPEND) and flushes it to the disk
/// (fdatasync), so that once it returns true the contents survive a crash or a power loss. The writes and
/// the flush are shown to the installed AtomicWriteHook as the steps of a write to `path` (Write, then
/// FlushFile). Returns false on a failure, with `error` set to one line naming the step, `path` and the
/// system's reason and errno to that reason; what was written before the failure stays in the file (the
/// caller cuts it off).
bool AppendDurably(int fd, const std::filesystem::path& path, std::string_view contents, std::string& error);

/// The steps of WriteFileAtomically that reach the disk, in the order they come: the writes of the
/// contents (one or more), the flush of the temporary file, the rename over the file and the flush of
/// the folder.
enum class AtomicWriteStepKind { Write, FlushFile, Rename, FlushFolder };

/// A step about to run, as a write hook sees it.
struct AtomicWriteStep {
    AtomicWriteStepKind kind = AtomicWriteStepKind::Write;
    /// 1 for the first step of the call, counting steps of every kind.
    int number = 0;
    /// The file the call replaces.
    const std::filesystem::path* file = nullptr;
    /// Write: how many bytes of the contents are already written.
    std::size_t offset = 0;
    /// Write: how many bytes this write is about to be handed. The hook may lower it (to 1 at least) to
    /// make the system write only part of the rest, as a short write would; the next write goes on from
    /// there.
    std::size_t length = 0;
};

/// Sees every step of every WriteFileAtomically in the process before it runs, to find out what
/// crashes and failed writes do to the callers' files. Called on the writing thread.
class AtomicWriteHook {
public:
    virtual ~AtomicWriteHook() = default;
    /// 0 lets the step run; an errno value makes it fail with that error, as the system would report
    /// it, without running it.
    virtual int BeforeStep(AtomicWriteStep& step) = 0;
};

/// Installs `hook` for every later write (nullptr removes it; not owned, it must outlive its
/// installation) and returns the one it replaces. With none installed a write only checks the pointer
/// once and behaves exactly as without this.
AtomicWriteHook* SetAtomicWriteHook(AtomicWriteHook* hook);

}  // namespace engine
