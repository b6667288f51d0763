#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

/// The persistent key-value preference store: typed entries (string, 32-bit int, 32-bit float) kept in
/// memory and written to `<dataDir>/keepbox.json` when Save() is called.
///
/// Typing: an entry has one type; a setter of another type replaces it (keeping its place in the
/// file). A getter returns its default when the key is missing or holds another type.
///
/// File: `{"version":1,"entries":{"<key>":{"type":"string","value":"..."},...}}`, entries in the order
/// they were first set. Int values are JSON integers; float values are JSON numbers written with the
/// fewest digits that read back as the same float ("0.1", not "0.10000000149011612"), and the
/// non-finite floats, which JSON has no number for, as the strings "NaN", "Infinity", "-Infinity".
///
/// Entries of a type this build does not know (written by a later one) are kept as they are and
/// written back unchanged: HasKey() is true for them, every getter returns its default, and a setter
/// or DeleteKey() replaces or removes them like any entry.
///
/// Unreadable: a file that is there but cannot be read (no permission, an I/O error: anything but a
/// missing file) is not damage, since its contents were never seen. It stays as it is, under its name; an
/// error line starting "[Keepbox] " names the file and the system's reason, the store starts empty,
/// ReadFault() says why, and Save() refuses to write over it for the life of the store.
///
/// Damage: a file whose contents are not exactly of the form above is never overwritten in
/// place. It is renamed to `keepbox.json.corrupt-<UTC time, YYYYMMDDTHHMMSSZ>` (with "-2", "-3"... when
/// that name exists), an error line starting "[Keepbox] " names the file and the fault, and the store
/// starts empty. If even the rename fails, Save() refuses to write until it succeeds.
///
/// Bounds: the file is read with engine::JsonReader (at most JsonReader::kMaxBytes, nesting at most
/// JsonReader::kMaxDepth levels counted from the top of the file). A file over either bound is damage as
/// above.
///
/// Bad entries: an entry that is not of the form above (not an object, no "type" text, no "value", a
/// value of the wrong JSON type, an int outside the 32-bit range or with a fraction, a float outside the
/// float range), or that nests deeper than the bound, costs only itself: it is left out with one error
/// line naming its key and its fault, the other entries load, and the file as found is kept as
/// `keepbox.json.corrupt-<UTC time>` (a second link to it, the file itself staying in place until the
/// next Save(); moved aside where links fail). Only a file whose top level is not of the form above
/// (not JSON, no "version" 1, no "entries" object) is damage. A file with more than kLeftOutNamed bad
/// entries names the first kLeftOutNamed and counts the rest in one more line, so a hostile file cannot
/// flood the log.
///
/// Sized for preferences (tens to hundreds of entries). Not thread-safe: the store belongs to the main
/// loop.
class Keepbox {
public:
    enum class EntryType { String, Int, Float, Unknown };

    /// How many entries left out of a load are named each in a line of their own.
    static constexpr std::size_t kLeftOutNamed = 100;

    /// An entry left out of a load: its key, and what is wrong with it as a phrase that follows the
    /// file's name ("has 1.5 as the value of the int entry \"lives\"").
    struct LeftOut {
        std::string key;
        std::string fault;
    };

    /// An in-memory store with no file: Save() writes nothing and returns true.
    Keepbox();
    /// Loads `<dataDir>/keepbox.json` if it exists (a missing file or folder is an empty store, not an
    /// error), and removes temporary files that killed processes left behind. The folder itself is
    /// created by the first Save().
    explicit Keepbox(std::filesystem::path dataDir);
    /// Does not save: saving at quit is the owner's call. Uninstalls itself if it is the installed store.
    ~Keepbox();

    Keepbox(const Keepbox&) = delete;
    Keepbox& operator=(const Keepbox&) = delete;

    void SetString(std::string_view key, std::string value);
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    bool HasKey(std::string_view key) const;
    /// The type of the entry, std::nullopt when there is none.
    std::optional<EntryType> TypeOf(std::string_view key) const;
    /// Every key, in file order.
    std::vector<std::string> Keys() const;

    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the whole store to disk atomically with WriteFileAtomically (engine/core/AtomicFile.h): a
    /// temporary file `keepbox.json.tmp-<pid>` in the folder is written and fsynced, renamed over
    /// keepbox.json, and the folder is fsynced; the folder is created if missing. After a crash at any
    /// moment the file holds either the previous or the new contents, and a file made private (0600)
    /// stays so. Returns false, with an error line, when any step fails; a failure before the rename
    /// leaves the old file as it was, a failed folder flush after it leaves the new file unflushed.
    bool Save();

    /// For tools that look at a player's data: replaces the entries with those of `file`, which is read
    /// and never changed, moved or copied, whatever it holds. False, the store left empty, with `fault`
    /// set to the fault a load would report ("is not valid JSON (...)") when the file cannot be used, and
    /// ReadFault() set too when it could not be read at all (its contents were never seen); true
    /// otherwise, with the entries left out (see Bad entries above) in `leftOut`, in file order. Save()
    /// still writes only this store's own file (nothing, for an in-memory store).
    bool LoadReadOnly(const std::filesystem::path& file, std::string& fault, std::vector<LeftOut>& leftOut);

    /// Why the file that is there could not be read when the store was made, or by the last
    /// LoadReadOnly() ("cannot be read (Permission denied)"); empty when it was read, missing or
    /// damaged. While set, Save() fails.
    const std::string& ReadFault() const { return readFault; }

    /// `<dataDir>/keepbox.json`, empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return filePath; }

    /// A number that moves whenever the entries may have changed (every setter, DeleteKey(), DeleteAll(),
    /// a load) and that no other store in the process has had: a reader that keeps a value with the
    /// revision it read it at needs to read again only when Current().Revision() is no longer that
    /// number, whichever store is installed by then. Save() does not move it.
    std::uint64_t Revision() const { return revision; }
    /// How many times an entry was looked up (getters, HasKey(), TypeOf()) since the store was made;
    /// listing the keys and saving do not count. For tests and benchmarks that check what a frame reads.
    std::uint64_t ReadCount() const { return readCount; }

    /// The store game code uses: the one installed with SetCurrent(), else a process-wide in-memory
    /// store.
    static Keepbox& Current();
    /// Installs a store (not owned; it must outlive its installation); nullptr uninstalls.
    static void SetCurrent(Keepbox* keepbox);

private:
    struct UnknownEntry {
        std::string json;  // the whole entry object, compact
    };
    using Value = std::variant<std::string, std::int32_t, float, UnknownEntry>;
    struct Entry {
        Value value;
        std::uint64_t order = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    void Set(std::string_view key, Value value);
    /// Gives the store a new Revision().
    void Changed();
    const Value* Find(std::string_view key) const;
    void Load();
    bool Parse(const std::string& text, std::string& fault, std::vector<LeftOut>& leftOut);
    std::string FreeAsideName() const;
    bool MoveAside();
    void KeepAside(const std::vector<LeftOut>& leftOut);
    std::string Serialize() const;

    std::filesystem::path dataDir;
    std::filesystem::path filePath;
    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries;
    std::uint64_t nextOrder = 0;
    // What was wrong with a damaged file that could not be moved aside; while set, Save() tries the
    // move again first, since saving over the file would destroy it.
    std::string damageInPlace;
    // What kept a file that is there from being read at all; while set, Save() never writes.
    std::string readFault;
    std::uint64_t revision = 0;
    mutable std::uint64_t readCount = 0;
};

}  // namespace engine
