/*
 * Holds the whole database as one JSON tree in memory and mirrors it to a folder, or to nothing
 * when no folder is given. A start loads database.json, replays the journal begun on it and folds
 * the two together; base_, the fingerprint of database.json, ties them to each other. A write is
 * planned and checked against the size cap, reaches the disk, and then shows in the tree: a small
 * tree is rewritten whole, a larger one gets a journal line until the journal is folded. Failing
 * disk calls leave their reason in errno, which is carried up to the count of writes lost for lack
 * of space. A file that is there but cannot be read blocks what depends on it for the rest of the
 * run.
 */
#include "engine/cloud/detail/EmbeddedBackend.h"

#include "engine/cloud/detail/Tree.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace engine::cloud::detail {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDatabaseFile = "database.json";
constexpr std::string_view kJournalFile = "database.journal";
// A header with another number does not count as a header: the replay then leaves the journal's
// writes out.
constexpr int kJournalVersion = 1;
constexpr std::string_view kAuthFile = "auth.json";
constexpr int kAuthVersion = 1;
constexpr int kUserIdLength = 28;

// Keeps a damaged file for whoever wants to look at it; the backend then starts without it.
void MoveAside(const fs::path& file, const std::string& fault, const std::string& startsWith) {
    // `startsWith` is the clause of the log line that tells what the backend goes on with, not a
    // prefix to look for.
    const std::string aside = FreeAsideName(file).string();
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        Log::Error("[Kelvane] " + file.string() + " " + fault + "; it cannot be moved aside (" + std::strerror(errno) +
                   "), " + startsWith + " and the next write replaces it");
        return;
    }
    Log::Error("[Kelvane] " + file.string() + " " + fault + "; moved aside as " + fs::path(aside).filename().string() +
               ", " + startsWith);
}

// Read means that the text parsed as JSON; whether it has the right form is for the caller to
// check. Damaged lets the caller move the file away, Unreadable does not.
enum class Found { Read, Missing, Unreadable, Damaged };

// Read from outside, so the same bounds as any file. `fault` says what kept a file that is there from
// use: Unreadable when it could not be read at all (its contents unknown), Damaged when they are wrong.
Found ReadJson(const fs::path& file, Value& document, std::string& fault) {
    std::string text;
    if (!JsonReader::ReadText(file, JsonReader::kMaxBytes, text)) {
        // ENOTDIR means that a part of the path is no folder, so the file cannot be there either.
        // Both count as a first start, not as a fault.
        if (errno == ENOENT || errno == ENOTDIR) return Found::Missing;
        fault = "cannot be read (" + ReadErrorText(errno) + ")";
        return Found::Unreadable;
    }
    const JsonReader::Result read = JsonReader::Parse(text, document);
    if (!read.ok()) {
        fault = read.error;
        return Found::Damaged;
    }
    return Found::Read;
}

// What the backend says when a file that is there could not be read: it is left as it is, never
// written over, and what needed it fails.
constexpr std::string_view kTreeUnread = "; it is left as it is, and the database reads and writes nothing this run";
constexpr std::string_view kUserUnread = "; it is left as it is, and the sign-in fails rather than make a new user";

// The generator is seeded with 64 bits from the random device. `sizeof kDigits` is 63 with the
// closing NUL, so the remainder runs from 0 to 61 and picks one of the 62 characters.
std::string NewUserId() {
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    std::mt19937_64 random((std::uint64_t{device()} << 32) ^ device());
    std::string id(kUserIdLength, '0');
    for (char& c : id) c = kDigits[random() % (sizeof kDigits - 1)];
    return id;
}

// Without indentation, and with control characters escaped by the JSON writer, the text holds no
// line break, which lets the journal keep one record per line. Bytes that are not UTF-8 become the
// replacement character; the default handler would throw.
std::string StoredText(const Value& value) { return value.dump(-1, ' ', false, Value::error_handler_t::replace); }

// FNV-1a 64 of a file's bytes, 16 hex digits: enough to tell whether database.json is still the file a
// journal was begun on.
std::string Fingerprint(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : bytes) {
        // Without the cast a byte such as 0xC3 would be negative where char is signed, and its
        // sign bits would flip the upper 56 bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen digits and the NUL. Leading zeros are kept, so equal hashes give equal text of a
    // fixed length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The first line of a journal, such as {"journal":1,"base":null} when there is no database.json to
// begin on, or with the 16 digits of its fingerprint when there is one.
std::string JournalHeader(const std::string& base) {
    Value header = {{"journal", kJournalVersion}, {"base", base.empty() ? Value(nullptr) : Value(base)}};
    return StoredText(header) + "\n";
}

// The write a journal line holds, or what is wrong with it.
std::string ReadJournalWrite(std::string_view line, Path& path, Value& value) {
    Value record;
    JsonReader::Options options;
    // One write may take up nearly the whole journal, so a line gets the journal's limit.
    options.maxBytes = EmbeddedBackend::kJournalMaxBytes;
    const JsonReader::Result read = JsonReader::Parse(line, record, options);
    if (!read.ok()) return read.error;
    auto keys = record.is_object() ? record.find("path") : record.end();
    auto found = record.is_object() ? record.find("value") : record.end();
    // A record that is no object leaves both iterators at the end and fails here, an array of two
    // included. An empty path is a fault because Write() sends a write of the whole tree straight
    // to database.json, not through the journal.
    if (record.size() != 2 || keys == record.end() || !keys->is_array() || keys->empty() || found == record.end()) {
        return "is not of the form {\"path\":[...],\"value\":...}";
    }
    path.clear();
    for (const Value& key : *keys) {
        if (!key.is_string() || !KeyFault(key.get_ref<const std::string&>()).empty())
            return "has a path that no write could have";
        path.push_back(key.get<std::string>());
    }
    // The value is checked as standing below path.size() keys, where LoadTree() checks the whole
    // tree from 0.
    std::string fault = ValueFault(*found, path.size());
    if (!fault.empty()) return "has a value that " + fault;
    value = std::move(*found);
    return {};
}

}  // namespace

// The order matters: the replay compares the journal's header with the base_ that LoadTree() sets,
// and each replayed write adds to treeBytes_. When database.json could not be read the journal is
// not touched, since there is no tree to apply it to.
EmbeddedBackend::EmbeddedBackend(fs::path dataDir) {
    if (!dataDir.empty()) folder_ = dataDir / "cloud";
    LoadTree();
    treeBytes_ = StoredSize(tree_);
    if (treeUnread_.empty()) ReplayJournal();
    std::string error;
    // journalInUse_ is set here when the replay found a journal that still has to be merged.
    // Folding now lets the first write of this run begin with a clean file.
    if (journalInUse_ && !Fold(error)) {
        Log::Error("[Kelvane] " + error + "; the journal stays, and the next write tries again");
    }
    LoadUser();
}

// Folding at the end leaves the next start one file to read. A failure loses no write that reached
// the journal, because Fold() removes it after database.json is in place.
EmbeddedBackend::~EmbeddedBackend() {
    std::string error;
    if (journalInUse_ && !Fold(error)) {
        Log::Error("[Kelvane] " + error + "; the journal stays, and the next start replays it");
    }
    CloseJournal();
}

fs::path EmbeddedBackend::DatabaseFile() const { return folder_ / kDatabaseFile; }
fs::path EmbeddedBackend::JournalFile() const { return folder_ / kJournalFile; }

void EmbeddedBackend::LoadTree() {
    if (folder_.empty()) return;
    const fs::path file = DatabaseFile();
    RemoveAbandonedTemporaries(file);
    std::string text;
    if (!JsonReader::ReadText(file, JsonReader::kMaxBytes, text)) {
        // No file: the tree stays empty and base_ too, which a journal header writes as null.
        if (errno == ENOENT || errno == ENOTDIR) return;
        // A text in treeUnread_ is also the flag that makes Read(), Write() and CompareAndWrite()
        // fail, so the file with unknown contents is not written over.
        treeUnread_ = file.string() + " cannot be read (" + ReadErrorText(errno) + ")";
        Log::Error("[Kelvane] " + treeUnread_ + std::string(kTreeUnread));
        return;
    }
    // What is on the disk from here is this text, until a move aside below takes it away.
    base_ = Fingerprint(text);
    Value document;
    const JsonReader::Result read = JsonReader::Parse(text, document);
    std::string fault;
    if (!read.ok()) {
        fault = read.error;
    } else if (!document.is_object()) {
        fault = std::string("holds a JSON ") + document.type_name() + " where an object belongs";
    } else {
        // The file was written by a build that checked every key; one that was not is damage too, since
        // nothing could ever address it.
        fault = ValueFault(document, 0);
    }
    if (!fault.empty()) {
        MoveAside(file, fault, "the database starts empty");
        // When the move failed the damaged file is still there, and base_ has to go on describing
        // it, or a journal begun now would not match it at the next start.
        if (!fs::exists(file)) base_.clear();
        return;
    }
    tree_ = std::move(document);
}

void EmbeddedBackend::ReplayJournal() {
    if (folder_.empty()) return;
    const fs::path file = JournalFile();
    RemoveAbandonedTemporaries(file);
    std::string text;
    if (!JsonReader::ReadText(file, kJournalMaxBytes, text)) {
        if (errno == ENOENT || errno == ENOTDIR) return;
        treeUnread_ = file.string() + " cannot be read (" + ReadErrorText(errno) + ")";
        Log::Error("[Kelvane] " + treeUnread_ + std::string(kTreeUnread));
        return;
    }
    // From here the journal is on the disk with something database.json may lack: it is folded in below.
    journalInUse_ = true;
    if (text.size() > kJournalMaxBytes) {
        MoveAside(file, "is larger than " + std::to_string(kJournalMaxBytes) + " bytes", "its writes are left out");
        return;
    }
    // The lines are views into `text`, which must outlive them. "a\nb\n" gives two lines, not a
    // third empty one.
    std::vector<std::string_view> lines;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    // Each record is written with its line break, so a text that ends without one stopped in the
    // middle of an append.
    const bool lastCut = !text.empty() && text.back() != '\n';
    // A header for another database.json: when the journal was already folded into this one, its last
    // fold mark says so; otherwise its writes do not belong here.
    Value header;
    const bool headed = !lines.empty() && JsonReader::Parse(lines[0], header).ok() && header.is_object() &&
                        header.size() == 2 && header.value("journal", Value()) == kJournalVersion &&
                        header.contains("base");
    // Null stands for no database.json on both sides, so a journal begun before the first one was
    // written still matches.
    const Value base = base_.empty() ? Value(nullptr) : Value(base_);
    if (!headed || header["base"] != base) {
        for (std::size_t i = lines.size(); headed && i-- > 1;) {
            Value mark;
            // `value` gives null for a record without "folded". Without the test for a null base,
            // any record with one member would pass as a mark when there is no database.json.
            if (JsonReader::Parse(lines[i], mark).ok() && mark.is_object() && mark.size() == 1 &&
                mark.value("folded", Value()) == base && !base.is_null()) {
                ::unlink(file.c_str());
                // All its writes are in database.json already, so there is nothing for the
                // constructor to fold.
                journalInUse_ = false;
                return;
            }
        }
        bool moved = false;
        const fs::path aside = KeepAsFound(file, moved);
        Log::Error("[Kelvane] " + file.string() + " " +
                   (headed ? "was begun on another database.json" : "does not begin with a journal header") + "; its " +
                   std::to_string(lines.size() > 0 ? lines.size() - 1 : 0) + " lines are left out, and " +
                   (aside.empty() ? "it cannot be kept aside (" + std::string(std::strerror(errno)) + ")"
                                  : "the journal as found is kept as " + aside.filename().string()));
        return;
    }
    // Writes are applied in file order, each planned on the tree the ones before it left, so
    // treeBytes_ stays right throughout the replay.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        Path path;
        Value value;
        Value mark;
        // With a header that matches, a mark belongs to a fold that did not replace database.json.
        // The journal went on after it, so it is passed over.
        if (JsonReader::Parse(lines[i], mark).ok() && mark.is_object() && mark.size() == 1 && mark.contains("folded")) {
            continue;
        }
        std::string fault = ReadJournalWrite(lines[i], path, value);
        const Change change = fault.empty() ? Plan(path, value) : Change{};
        if (fault.empty() && change.bytes > static_cast<long long>(JsonReader::kMaxBytes)) {
            fault = "would grow the database past its cap of " + std::to_string(JsonReader::kMaxBytes) + " bytes";
        }
        if (fault.empty()) {
            Apply(change, path, value);
            continue;
        }
        // A last line that lacks just its line break still parses and was applied above. Only a
        // faulty last line without one is taken for a cut write; a faulty line anywhere else is
        // damage.
        if (lastCut && i + 1 == lines.size()) {
            Log::Error("[Kelvane] " + file.string() + " ends in a write that was cut short (" +
                       std::to_string(lines[i].size()) +
                       " bytes, the process stopped while writing it); that "
                       "write is lost, the ones before it are kept");
            return;
        }
        // The replay stops at the first damaged line. Applying the later ones over the gap could
        // build a state the database never had.
        bool moved = false;
        const fs::path aside = KeepAsFound(file, moved);
        Log::Error("[Kelvane] " + file.string() + " line " + std::to_string(i + 1) + " " + fault + "; it and the " +
                   std::to_string(lines.size() - i - 1) + " lines after it are left out, and " +
                   (aside.empty() ? "it cannot be kept aside (" + std::string(std::strerror(errno)) + ")"
                                  : "the journal as found is kept as " + aside.filename().string()));
        return;
    }
}

void EmbeddedBackend::LoadUser() {
    if (folder_.empty()) return;
    const fs::path file = folder_ / kAuthFile;
    RemoveAbandonedTemporaries(file);
    Value document;
    std::string fault;
    switch (ReadJson(file, document, fault)) {
        case Found::Missing: return;
        // userId_ stays empty and SignInAnonymously() refuses, because storing a new user would
        // overwrite an identity that may be intact.
        case Found::Unreadable:
            userUnread_ = file.string() + " " + fault;
            Log::Error("[Kelvane] " + userUnread_ + std::string(kUserUnread));
            return;
        case Found::Damaged: MoveAside(file, fault, "the next sign-in makes a new user"); return;
        case Found::Read: break;
    }
    auto uid = document.is_object() ? document.find("uid") : document.end();
    auto version = document.is_object() ? document.find("version") : document.end();
    // The type is tested before get_ref, which throws on a value that is no string.
    if (uid == document.end() || !uid->is_string() || uid->get_ref<const std::string&>().empty() ||
        !KeyFault(uid->get_ref<const std::string&>()).empty() || version == document.end() ||
        *version != kAuthVersion) {
        MoveAside(file, "is not of the form {\"version\":1,\"uid\":\"...\"}", "the next sign-in makes a new user");
        return;
    }
    userId_ = uid->get<std::string>();
    // The file holds this id already, so a sign-in hands it out without writing.
    userStored_ = true;
}

bool EmbeddedBackend::SignInAnonymously(std::string& userId, std::string& error) {
    if (!userUnread_.empty()) {
        error = "[Kelvane] " + userUnread_ + std::string(kUserUnread);
        return false;
    }
    // The id is kept even when storing it fails below, so another try stores the same user.
    // Without a folder it lasts as long as this object.
    if (userId_.empty()) userId_ = NewUserId();
    if (!userStored_ && !folder_.empty()) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (ec) {
            error = "[Kelvane] cannot create the folder " + folder_.string() + " (" + ec.message() + ")";
            return false;
        }
        const Value document = {{"version", kAuthVersion}, {"uid", userId_}};
        if (!WriteFileAtomically(folder_ / kAuthFile, document.dump(), error)) {
            // Comes before the error text is rebuilt, since it reads the errno the failed write
            // left.
            NoteFailedWrite(folder_ / kAuthFile);
            error = "[Kelvane] sign-in failed: " + error;
            return false;
        }
        userStored_ = true;
    }
    userId = userId_;
    return true;
}

std::vector<std::string> EmbeddedBackend::UnreadFiles() const {
    std::vector<std::string> lines;
    for (const std::string* line : {&treeUnread_, &userUnread_}) {
        if (!line->empty()) lines.push_back(*line);
    }
    return lines;
}

void EmbeddedBackend::NoteFailedWrite(const fs::path& file) {
    // Copied first: the lock and the string work below may change errno. Other failures than a
    // full disk or an exhausted quota are not counted.
    const int code = errno;
    if (code != ENOSPC && code != EDQUOT) return;
    std::lock_guard lock(fullMutex_);
    if (firstFull_.empty()) firstFull_ = file.string() + " (" + std::strerror(code) + ")";
    ++writesLostForSpace_;
}

std::string EmbeddedBackend::StorageFull() const {
    std::lock_guard lock(fullMutex_);
    if (writesLostForSpace_ == 0) return {};
    return "the disk had no room for the cloud's data: " + std::to_string(writesLostForSpace_) + " cloud write" +
           (writesLostForSpace_ == 1 ? " was" : "s were") + " lost, the first to " + firstFull_;
}

std::int64_t EmbeddedBackend::ServerTimeMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool EmbeddedBackend::Read(const Path& path, Value& value, std::string& error) {
    if (!treeUnread_.empty()) {
        error = "[Kelvane] " + treeUnread_ + std::string(kTreeUnread);
        return false;
    }
    const Value* node = Find(path);
    // A node that is not there reads as null and is no error. The caller gets a copy, which later
    // writes do not change.
    value = node ? *node : Value();
    return true;
}

// Finds a member by key, with a plain search in a small object and through an index in a large
// one. `object` must be an object, and `where` is its path as text, "" for the root and "/a/b"
// below. The pointer holds until the object's members are next added to or removed.
Value* EmbeddedBackend::Member(Value& object, const std::string& where, const std::string& key) {
    auto& members = static_cast<std::vector<Value::object_t::value_type>&>(object.get_ref<Value::object_t&>());
    if (members.size() < kIndexedMembers) {
        auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    }
    auto& index = indexes_[where];
    // A differing size is the sign of a stale or new index. It is enough because Apply() replaces
    // values in place, extends the index when it appends, and drops all indexes when it changes
    // the tree in another way.
    if (index.size() != members.size()) {
        index.clear();
        // Positions are kept, not pointers, so an index stays right when the vector moves its
        // members to grow.
        for (std::size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
    }
    auto found = index.find(key);
    return found == index.end() ? nullptr : &members[found->second].second;
}

const Value* EmbeddedBackend::Find(const Path& path) {
    Value* node = &tree_;
    std::string where;
    for (const std::string& key : path) {
        // A path that leads through a number or a string finds nothing. An empty path skips the
        // loop and gives the whole tree.
        if (!node->is_object()) return nullptr;
        node = Member(*node, where, key);
        if (!node) return nullptr;
        where += "/" + key;
    }
    return node;
}

// Works out where a write goes and how large the tree becomes, without changing the tree. The
// result points into tree_, so Apply() must come before any other change to it.
EmbeddedBackend::Change EmbeddedBackend::Plan(const Path& path, const Value& value) {
    Change change;
    Value* node = &tree_;
    std::size_t level = 0;
    // Stops at the parent: for a/b/c it walks a and b, and level ends at 2 when both are objects.
    // It ends sooner where one is missing or of another type.
    for (; level + 1 < path.size(); ++level) {
        Value* child = Member(*node, change.where, path[level]);
        if (!child || !child->is_object()) break;
        node = child;
        change.where += "/" + path[level];
    }
    long long grown = 0;
    if (level + 1 == path.size() && !value.is_null()) {
        // The usual write: a member of an object that is there gets a value.
        change.parent = node;
        change.member = Member(*node, change.where, path.back());
        const auto valueBytes = static_cast<long long>(StoredSize(value));
        // A new member costs its quoted key, a colon, the value, and a comma unless it is the
        // first. Adding "b":12 to {"a":1} costs 3 + 1 + 2 + 1 = 7, from 7 bytes to 14.
        grown = change.member
                    ? valueBytes - static_cast<long long>(StoredSize(*change.member))
                    : static_cast<long long>(StoredSize(Value(path.back()))) + 1 + valueBytes + (node->empty() ? 0 : 1);
    } else {
        // Objects made or removed on the way, or a node of the wrong type replaced: seldom, and worked out
        // on the whole path.
        grown = StoredSizeChange(tree_, path, value);
        // The number of keys that lead to the node in the way, 0 when there is none. A removal
        // puts no object in a node's place, so it is not asked.
        if (!value.is_null()) change.replaced = ReplacedOnTheWay(tree_, path);
    }
    // Signed, because a smaller value or a removal makes `grown` negative.
    change.bytes = static_cast<long long>(treeBytes_) + grown;
    return change;
}

void EmbeddedBackend::Apply(const Change& change, const Path& path, const Value& value) {
    treeBytes_ = static_cast<std::size_t>(change.bytes);
    if (!change.parent) {
        Put(tree_, path, value);
        // Put() may make or remove objects at several levels, and a removal shifts positions, so
        // no index is trusted after it.
        indexes_.clear();
        return;
    }
    if (change.member) {
        *change.member = value;
        // Indexes of objects in the value replaced describe nothing any more.
        const std::string replaced = change.where + "/" + path.back();
        // The slash matters: replacing /a/b drops the index of /a/b/c but leaves that of /a/bc.
        // The parent's own index stays, since the member keeps its position.
        std::erase_if(indexes_, [&](const auto& entry) {
            return entry.first == replaced || entry.first.starts_with(replaced + "/");
        });
        return;
    }
    auto& members = static_cast<std::vector<Value::object_t::value_type>&>(change.parent->get_ref<Value::object_t&>());
    // Appends without searching for the key, since Plan() found none. This keeps adding to a large
    // object from costing a pass over its members.
    members.emplace_back(path.back(), value);
    auto index = indexes_.find(change.where);
    // The index is extended only if it was complete before: with 100 entries and now 101 members,
    // the new one is at 100. Otherwise Member() builds it anew.
    if (index != indexes_.end() && index->second.size() + 1 == members.size()) {
        index->second.emplace(path.back(), members.size() - 1);
    }
}

// Closes the descriptor only. journalInUse_ is left as it is, because the file may still hold
// writes that database.json lacks.
void EmbeddedBackend::CloseJournal() {
    if (journalFd_ >= 0) ::close(journalFd_);
    journalFd_ = -1;
}

bool EmbeddedBackend::WriteWhole(const Value& tree, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        error = "cannot create the folder " + folder_.string() + " (" + ec.message() + ")";
        // With no file named, the failure is not counted among the writes lost for space.
        failedFile_.clear();
        return false;
    }
    const std::string text = StoredText(tree);
    if (!WriteFileAtomically(DatabaseFile(), text, error)) {
        // errno is put back after the assignment, which may change it, because Write() hands it on
        // to NoteFailedWrite().
        const int code = errno;
        failedFile_ = DatabaseFile();
        errno = code;
        return false;
    }
    base_ = Fingerprint(text);
    return true;
}

bool EmbeddedBackend::Fold(std::string& error) {
    // A mark first, so that a start after a death between the rewrite and the removal knows the journal
    // is in database.json already. Without it that start keeps the journal aside: nothing is lost.
    const std::string text = StoredText(tree_);
    // There is no descriptor when the journal is left over from an earlier run, and then no mark.
    // A mark that fails to be written does not stop the fold.
    if (journalFd_ >= 0) {
        std::string ignored;
        AppendDurably(journalFd_, JournalFile(), StoredText(Value{{"folded", Fingerprint(text)}}) + "\n", ignored);
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // A folder that could not be made shows up here as a failed write. On failure the journal
    // stays open and in use, so later writes can still be appended.
    if (!WriteFileAtomically(DatabaseFile(), text, error)) {
        const int code = errno;
        failedFile_ = DatabaseFile();
        error = "the journal cannot be folded into the database: " + error;
        errno = code;
        return false;
    }
    // The journal goes only once the new database.json is in place. The other way round, a death
    // in between would lose every write the journal held.
    base_ = Fingerprint(text);
    CloseJournal();
    ::unlink(JournalFile().c_str());
    journalInUse_ = false;
    journalBytes_ = 0;
    return true;
}

bool EmbeddedBackend::Append(const std::string& line, std::string& error) {
    const fs::path file = JournalFile();
    // A full journal is folded, which closes it, so the block below begins a new one for this
    // line.
    if (journalFd_ >= 0 && journalBytes_ + line.size() > kJournalMaxBytes && !Fold(error)) return false;
    if (journalFd_ < 0) {
        // A journal left on the disk that cannot be continued (one whose end could not be cut back after a
        // failed append) is folded in first.
        if (journalInUse_ && !Fold(error)) return false;
        std::error_code ec;
        fs::create_directories(folder_, ec);
        // Taken after the fold above, which changes base_. A header made earlier would name a
        // database.json that is gone.
        const std::string header = JournalHeader(base_);
        if (!WriteFileAtomically(file, header, error)) {
            const int code = errno;
            failedFile_ = file;
            errno = code;
            return false;
        }
        // Set before the file is opened: if the opening fails, the journal is on the disk all the
        // same, and the next append folds first.
        journalInUse_ = true;
        // O_NOFOLLOW refuses a symbolic link at this name, and O_CLOEXEC keeps the descriptor out
        // of programs the process starts.
        journalFd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (journalFd_ < 0) {
            const int code = errno;
            error = "cannot open " + file.string() + " (" + std::strerror(code) + ")";
            failedFile_ = file;
            errno = code;
            return false;
        }
        journalBytes_ = header.size();
    }
    if (!AppendDurably(journalFd_, file, line, error)) {
        const int code = errno;
        failedFile_ = file;
        // What part of the line reached the file is cut off again, so that the next line starts clean.
        if (::ftruncate(journalFd_, static_cast<off_t>(journalBytes_)) != 0) CloseJournal();
        errno = code;
        return false;
    }
    journalBytes_ += line.size();
    return true;
}

// Saves the database before a write puts an object in the place of another kind of value. `depth`
// counts the keys to that value: a write to a/b/c where a/b holds 5 has depth 2. False refuses the
// write.
bool EmbeddedBackend::KeepReplacedNode(const Path& path, std::size_t depth, std::string& error) {
    const Path node(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth));
    const std::string what = "[Kelvane] " + Printable(PathText(node)) + " holds a JSON " +
                             Get(tree_, node).type_name() + " where an object belongs; the write to " +
                             Printable(PathText(path)) + " replaces it";
    if (folder_.empty()) {
        Log::Error(what);
        return true;
    }
    // The value to be replaced may be in the journal alone. Folding first puts it into the
    // database.json that is kept.
    if (journalInUse_ && !Fold(error)) {
        error = what + ", but " + error + ", so the write is refused";
        Log::Error(error);
        return false;
    }
    bool moved = false;
    const fs::path aside = KeepAsFound(DatabaseFile(), moved);
    if (aside.empty() && errno == ENOENT) {
        // Someone removed the file meanwhile: there is nothing left on the disk to keep.
        Log::Error(what);
        base_.clear();
        return true;
    }
    if (aside.empty()) {
        error = what + ", but " + DatabaseFile().filename().string() + " cannot be kept aside (" +
                std::strerror(errno) + "), so the write is refused";
        Log::Error(error);
        failedFile_.clear();
        return false;
    }
    // No database.json is left under its name, so a journal begun now must carry a null base to
    // match at the next start.
    if (moved) base_.clear();
    Log::Error(what + ", and the database as found is kept as " + aside.filename().string());
    return true;
}

bool EmbeddedBackend::Write(const Path& path, const Value& value, std::string& error) {
    if (!treeUnread_.empty()) {
        error = "[Kelvane] " + treeUnread_ + std::string(kTreeUnread);
        return false;
    }
    // Otherwise a failure that names no file would be counted against the one from an earlier
    // write.
    failedFile_.clear();
    auto failed = [&](const std::string& what) {
        if (!failedFile_.empty()) NoteFailedWrite(failedFile_);
        error = "[Kelvane] " + what + ": " + error;
        return false;
    };
    if (path.empty()) {
        // The whole tree at once costs its size whatever the way; it goes straight to database.json.
        Value tree = value.is_object() ? value : Value::object();
        const std::size_t bytes = StoredSize(tree);
        if (bytes > JsonReader::kMaxBytes) {
            error = "[Kelvane] the write to / is refused: the database would grow to " + std::to_string(bytes) +
                    " bytes, past its cap of " + std::to_string(JsonReader::kMaxBytes);
            Log::Error(error);
            return false;
        }
        if (!folder_.empty()) {
            if (!WriteWhole(tree, error)) return failed("the database cannot be saved");
            // The new database.json replaces everything the journal held, and its header names the
            // old one, so it is removed unread.
            CloseJournal();
            if (journalInUse_) ::unlink(JournalFile().c_str());
            journalInUse_ = false;
        }
        tree_ = std::move(tree);
        treeBytes_ = bytes;
        indexes_.clear();
        return true;
    }
    const Change change = Plan(path, value);
    const long long grown = change.bytes;
    // Refused before anything reaches the disk. The files are read with the same cap, so a larger
    // database could be saved but not loaded again.
    if (grown > static_cast<long long>(JsonReader::kMaxBytes)) {
        error = "[Kelvane] the write to " + Printable(PathText(path)) + " is refused: the database would grow to " +
                std::to_string(grown) + " bytes, past its cap of " + std::to_string(JsonReader::kMaxBytes) +
                " (it holds " + std::to_string(treeBytes_) + ")";
        Log::Error(error);
        return false;
    }
    if (change.replaced > 0 && !KeepReplacedNode(path, change.replaced, error)) return false;
    const auto bytes = static_cast<std::size_t>(grown);
    // Once a journal is in use even a small tree goes on with it, since rewriting database.json
    // alone would leave the journal on another base. This is tested after KeepReplacedNode(),
    // whose fold may have ended the journal.
    if (!folder_.empty() && !journalInUse_ && bytes <= kDirectBytes) {
        // A small tree: changed on a copy, so that a write that does not reach the disk does not show in
        // later reads either.
        Value tree = tree_;
        // The places in `change` point into tree_, not into the copy, so the write is made by its
        // path.
        Put(tree, path, value);
        if (!WriteWhole(tree, error)) return failed("the database cannot be saved");
        tree_ = std::move(tree);
        treeBytes_ = bytes;
        indexes_.clear();
        return true;
    }
    if (!folder_.empty()) {
        const std::string line = StoredText(Value{{"path", path}, {"value", value}}) + "\n";
        // The line is on the disk before the tree changes, so a failed append leaves later reads
        // as they were.
        if (!Append(line, error)) return failed("the database cannot be saved");
    }
    Apply(change, path, value);
    // Waiting until the journal outgrows half the tree spreads the cost of a rewrite over many
    // writes: where kDirectBytes is less, a tree of 40 MB is rewritten after about 20 MB of
    // journal.
    if (journalInUse_ && journalBytes_ > std::max(kDirectBytes, treeBytes_ / 2)) {
        // The write is in the journal already; a fold that fails now is tried again with the next one.
        std::string foldError;
        if (!Fold(foldError)) Log::Error("[Kelvane] " + foldError + "; the journal stays and goes on");
    }
    return true;
}

Backend::Commit EmbeddedBackend::CompareAndWrite(const Path& path, const Value& expected, const Value& value,
                                                 std::string& error) {
    if (!treeUnread_.empty()) {
        error = "[Kelvane] " + treeUnread_ + std::string(kTreeUnread);
        return Commit::Failed;
    }
    const Value* node = Find(path);
    // A missing node counts as null, so expecting null means that the node must not exist yet. A
    // conflict is no error and leaves `error` untouched; the caller can read again and retry.
    if (node ? *node != expected : !expected.is_null()) return Commit::Conflict;
    return Write(path, value, error) ? Commit::Written : Commit::Failed;
}

}  // namespace engine::cloud::detail
