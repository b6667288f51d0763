#pragma once

#include "engine/cloud/Backend.h"

#include <filesystem>
#include <string>

namespace engine::cloud::detail {

/// The database kept on this device: the whole tree in memory and, with a data folder, in
/// `<data>/cloud/database.json` (rewritten whole and atomically after every change), the anonymous
/// user id in `<data>/cloud/auth.json` (`{"version":1,"uid":"..."}`). Without a data folder nothing
/// touches the disk and the user id lasts as long as the backend.
///
/// Both files are read when the backend is made, on the main thread, through engine::JsonReader. A
/// file that cannot be read or has the wrong form is moved aside as `<name>.corrupt-<UTC time>` with an
/// error line starting "[Kelvane] ", and the backend starts without it (an empty tree, a new user id).
/// A change that would make the file larger than JsonReader::kMaxBytes is refused.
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

private:
    void LoadTree();
    void LoadUser();
    bool Store(const Value& tree, std::string& error);

    std::filesystem::path folder_;
    Value tree_ = Value::object();
    std::string userId_;
    bool userStored_ = false;
};

}  // namespace engine::cloud::detail
