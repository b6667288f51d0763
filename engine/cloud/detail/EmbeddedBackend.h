#pragma once

#include "engine/cloud/Backend.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace engine::cloud::detail {

/// The database kept on this device: the whole tree in memory and, with a data folder, in
/// `<data>/cloud/database.json` (rewritten whole and atomically after every change), the anonymous
/// user id in `<data>/cloud/auth.json` (`{"version":1,"uid":"..."}`). Without a data folder nothing
/// touches the disk and the user id lasts as long as the backend.
///
/// Both files are read when the backend is made, on the main thread, through engine::JsonReader. A
/// file whose contents have the wrong form is moved aside as `<name>.corrupt-<UTC time>` with an error
/// line starting "[Kelvane] ", and the backend starts without it (an empty tree, a new user id). A file
/// that is there but cannot be read at all (no permission, an I/O error) is not damage: it stays as it
/// is, with an error line naming the system's reason, and nothing ever writes over it. An unreadable
/// database fails every read and write of the run; an unreadable user file fails the sign-in. Both are
/// listed by UnreadFiles().
/// A change that would make the file larger than JsonReader::kMaxBytes is refused. A write the disk has
/// no room for (ENOSPC, EDQUOT) fails like any other and is also counted for StorageFull().
///
/// Sized for the game's statistics and play logs (a few writes per play, kilobytes of data): every
/// change rewrites and flushes the whole file. One process per data folder; two games running over the
/// same folder would overwrite each other's changes.
class EmbeddedBackend final : public Backend {
public:
    explicit EmbeddedBackend(std::filesystem::path dataDir = {});

    DependencyStatus CheckDependencies() override { return DependencyStatus::Available; }
    bool SignInAnonymously(std::string& userId, std::string& error) override;
    std::int64_t ServerTimeMs() override;
    bool Read(const Path& path, Value& value, std::string& error) override;
    bool Write(const Path& path, const Value& value, std::string& error) override;
    Commit CompareAndWrite(const Path& path, const Value& expected, const Value& value, std::string& error) override;
    std::vector<std::string> UnreadFiles() const override;
    std::string StorageFull() const override;

private:
    // Called after a WriteFileAtomically of `file` failed, errno still its reason: counts a full disk.
    void NoteFailedWrite(const std::filesystem::path& file);
    void LoadTree();
    void LoadUser();
    bool Store(const Value& tree, std::string& error);

    std::filesystem::path folder_;
    Value tree_ = Value::object();
    std::string userId_;
    bool userStored_ = false;
    // "<file> cannot be read (<reason>)" for a file that is there but could not be read; while set,
    // everything that needs it fails rather than replace it. Set in the constructor only.
    std::string treeUnread_;
    std::string userUnread_;
    // Written on the worker, read at the end of the run on the main thread.
    mutable std::mutex fullMutex_;
    std::string firstFull_;
    int writesLostForSpace_ = 0;
};

}  // namespace engine::cloud::detail
