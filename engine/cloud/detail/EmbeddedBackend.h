#pragma once

#include "engine/cloud/Backend.h"
#include "engine/core/JsonReader.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::cloud::detail {

/// The database kept on this device: the whole tree in memory and, with a data folder, in
/// `<data>/cloud/database.json` (the compact JSON text of the tree), the anonymous user id in
/// `<data>/cloud/auth.json` (`{"version":1,"uid":"..."}`). Without a data folder nothing touches the
/// disk and the user id lasts as long as the backend.
///
/// Writes: while the tree's text is at most kDirectBytes, a write replaces database.json whole and
/// atomically, as engine::WriteFileAtomically does it. A bigger tree would make every write cost its
/// whole size, so from there a write is appended to the journal `<data>/cloud/database.journal` as one
/// line and flushed (fdatasync) before it counts as done: its cost then depends on the size of the
/// written node, not of the tree. The journal's first line names the database.json it continues
/// (`{"journal":1,"base":"<FNV-1a 64 of its bytes, 16 hex digits>"}`, null for none); each further line
/// is one write, `{"path":["users","<uid>",...],"value":<the value, null to remove>}`. It is folded into
/// database.json (an atomic rewrite, then the journal is removed) once it holds more bytes than
/// kDirectBytes and half the tree (so a fold's cost is spread over as many bytes of writes), when the
/// backend is made after a run that left one, and when the backend ends: database.json is the whole tree
/// again after every run that ended. An object with kIndexedMembers members or more (a user's clear
/// records) is found through an index of its keys, so that finding the written node does not grow with
/// the records either; the index is made at the first look into the object in a run.
///
/// Both files are read when the backend is made, on the main thread, through engine::JsonReader. A
/// file whose contents have the wrong form is moved aside as `<name>.corrupt-<UTC time>` with an error
/// line starting "[Kelvane] ", and the backend starts without it (an empty tree, a new user id). A file
/// that is there but cannot be read at all (no permission, an I/O error) is not damage: it stays as it
/// is, with an error line naming the system's reason, and nothing ever writes over it. An unreadable
/// database or journal fails every read and write of the run; an unreadable user file fails the
/// sign-in. They are listed by UnreadFiles().
///
/// The journal at start: read with a bound of kJournalMaxBytes, each line with JsonReader's bounds and
/// the checks every write gets. Its writes are replayed over database.json in order. A last line cut
/// short (the process died while appending it) loses that write only, with an error line. A line that
/// is not a write, or a journal that does not begin with a header for this database.json (another file
/// was put in its place), stops the replay there: an error line says how many writes are left out, and
/// the journal as found is kept as `database.journal.corrupt-<UTC time>`. A journal already folded into
/// database.json (the process died between the two steps) is removed without a word.
///
/// On each write:
/// - size: a change that would make the tree's text larger than JsonReader::kMaxBytes is refused, so
///   that database.json can always be read back, with an error line starting "[Kelvane] " naming the
///   path and the cap that the write's task faults with too;
/// - nodes of the wrong type: a write under a node that holds something else than an object (`users`
///   an array, a user a number) replaces that node by an object, as a server does. The node is named
///   with its JSON type in one error line, and database.json as it was (the journal folded in first) is
///   kept as `database.json.corrupt-<UTC time>` (engine::KeepAsFound); when it cannot be kept the write
///   is refused;
/// - the disk: a write the disk has no room for (ENOSPC, EDQUOT), to either file, fails like any other
///   (its task faults with the reason) and is also counted for StorageFull().
///
/// One process per data folder (the game holds the folder's lock for its run); two backends over the
/// same folder would overwrite each other's changes and journals.
class EmbeddedBackend final : public Backend {
public:
    /// A tree whose text is at most this many bytes is rewritten whole on every write.
    static constexpr std::size_t kDirectBytes = 64 * 1024;
    /// An object with this many members or more is found through an index of its keys.
    static constexpr std::size_t kIndexedMembers = 32;
    /// The largest journal read or written: room for a tree's worth of writes and one more of the
    /// largest.
    static constexpr std::size_t kJournalMaxBytes = 2 * JsonReader::kMaxBytes + 1024 * 1024;

    explicit EmbeddedBackend(std::filesystem::path dataDir = {});
    /// Folds the journal into database.json.
    ~EmbeddedBackend() override;
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    DependencyStatus CheckDependencies() override { return DependencyStatus::Available; }
    bool SignInAnonymously(std::string& userId, std::string& error) override;
    std::int64_t ServerTimeMs() override;
    bool Read(const Path& path, Value& value, std::string& error) override;
    bool Write(const Path& path, const Value& value, std::string& error) override;
    Commit CompareAndWrite(const Path& path, const Value& expected, const Value& value, std::string& error) override;
    std::vector<std::string> UnreadFiles() const override;
    std::string StorageFull() const override;

private:
    // What a write of a value at a path changes, worked out before anything changes. With `parent` set
    // it is the usual write, a member of an object that is there getting a value (`member`, the one it
    // replaces, or null for a new one); else the path is walked as Put walks it.
    struct Change {
        Value* parent = nullptr;
        Value* member = nullptr;
        // The path of `parent` as "/users/<uid>/clears", the key of its index.
        std::string where;
        // The tree's stored size after the write.
        long long bytes = 0;
        // ReplacedOnTheWay for the path.
        std::size_t replaced = 0;
    };

    // The member `key` of `object`, whose path is `where`, or null; by its index when the object is big.
    Value* Member(Value& object, const std::string& where, const std::string& key);
    const Value* Find(const Path& path);
    Change Plan(const Path& path, const Value& value);
    // Makes the change; nothing else may have changed the tree since Plan.
    void Apply(const Change& change, const Path& path, const Value& value);
    // Called after a write of `file` failed, errno still its reason: counts a full disk.
    void NoteFailedWrite(const std::filesystem::path& file);
    void LoadTree();
    void ReplayJournal();
    void LoadUser();
    std::filesystem::path DatabaseFile() const;
    std::filesystem::path JournalFile() const;
    bool WriteWhole(const Value& tree, std::string& error);
    bool Append(const std::string& line, std::string& error);
    bool Fold(std::string& error);
    bool KeepReplacedNode(const Path& path, std::size_t depth, std::string& error);
    void CloseJournal();

    std::filesystem::path folder_;
    Value tree_ = Value::object();
    // StoredSize(tree_), kept up to date write by write.
    std::size_t treeBytes_ = 2;
    // The FNV-1a 64 hash of database.json as it is on the disk (16 hex digits), empty when there is none.
    std::string base_;
    // The journal: open for appending while journalFd_ >= 0; on the disk with writes that database.json
    // lacks while journalInUse_ (even when it could not be kept open: the next write folds it first).
    int journalFd_ = -1;
    bool journalInUse_ = false;
    std::size_t journalBytes_ = 0;
    // For each big object of the tree, by its path: where each key is among its members. Kept right by
    // Apply for the usual write; emptied whenever the tree changes another way.
    std::unordered_map<std::string, std::unordered_map<std::string, std::size_t>> indexes_;
    // The file that failed the last write, for NoteFailedWrite.
    std::filesystem::path failedFile_;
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
