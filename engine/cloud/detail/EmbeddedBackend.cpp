#include "engine/cloud/detail/EmbeddedBackend.h"

#include "engine/cloud/detail/Tree.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <system_error>

namespace engine::cloud::detail {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDatabaseFile = "database.json";
constexpr std::string_view kAuthFile = "auth.json";
constexpr int kAuthVersion = 1;
constexpr int kUserIdLength = 28;

// Keeps a damaged file for whoever wants to look at it; the backend then starts without it.
void MoveAside(const fs::path& file, const std::string& fault, const std::string& startsWith) {
    const std::string aside = FreeAsideName(file).string();
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        Log::Error("[Kelvane] " + file.string() + " " + fault + "; it cannot be moved aside (" + std::strerror(errno) +
                   "), " + startsWith + " and the next write replaces it");
        return;
    }
    Log::Error("[Kelvane] " + file.string() + " " + fault + "; moved aside as " + fs::path(aside).filename().string() +
               ", " + startsWith);
}

enum class Found { Read, Missing, Unreadable, Damaged };

// Read from outside, so the same bounds as any file. `fault` says what kept a file that is there from
// use: Unreadable when it could not be read at all (its contents unknown), Damaged when they are wrong.
Found ReadJson(const fs::path& file, Value& document, std::string& fault) {
    std::string text;
    if (!JsonReader::ReadText(file, JsonReader::kMaxBytes, text)) {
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

std::string NewUserId() {
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    std::mt19937_64 random((std::uint64_t{device()} << 32) ^ device());
    std::string id(kUserIdLength, '0');
    for (char& c : id) c = kDigits[random() % (sizeof kDigits - 1)];
    return id;
}

}  // namespace

EmbeddedBackend::EmbeddedBackend(fs::path dataDir) {
    if (!dataDir.empty()) folder_ = dataDir / "cloud";
    LoadTree();
    LoadUser();
}

void EmbeddedBackend::LoadTree() {
    if (folder_.empty()) return;
    const fs::path file = folder_ / kDatabaseFile;
    RemoveAbandonedTemporaries(file);
    Value document;
    std::string fault;
    switch (ReadJson(file, document, fault)) {
        case Found::Missing: return;
        case Found::Unreadable:
            treeUnread_ = file.string() + " " + fault;
            Log::Error("[Kelvane] " + treeUnread_ + std::string(kTreeUnread));
            return;
        case Found::Damaged: MoveAside(file, fault, "the database starts empty"); return;
        case Found::Read: break;
    }
    if (!document.is_object()) {
        MoveAside(file, std::string("holds a JSON ") + document.type_name() + " where an object belongs",
                  "the database starts empty");
        return;
    }
    // The file was written by a build that checked every key; one that was not is damage too, since
    // nothing could ever address it.
    std::string valueFault = ValueFault(document, 0);
    if (!valueFault.empty()) {
        MoveAside(file, valueFault, "the database starts empty");
        return;
    }
    tree_ = std::move(document);
}

void EmbeddedBackend::LoadUser() {
    if (folder_.empty()) return;
    const fs::path file = folder_ / kAuthFile;
    RemoveAbandonedTemporaries(file);
    Value document;
    std::string fault;
    switch (ReadJson(file, document, fault)) {
        case Found::Missing: return;
        case Found::Unreadable:
            userUnread_ = file.string() + " " + fault;
            Log::Error("[Kelvane] " + userUnread_ + std::string(kUserUnread));
            return;
        case Found::Damaged: MoveAside(file, fault, "the next sign-in makes a new user"); return;
        case Found::Read: break;
    }
    auto uid = document.is_object() ? document.find("uid") : document.end();
    auto version = document.is_object() ? document.find("version") : document.end();
    if (uid == document.end() || !uid->is_string() || uid->get_ref<const std::string&>().empty() ||
        !KeyFault(uid->get_ref<const std::string&>()).empty() || version == document.end() ||
        *version != kAuthVersion) {
        MoveAside(file, "is not of the form {\"version\":1,\"uid\":\"...\"}", "the next sign-in makes a new user");
        return;
    }
    userId_ = uid->get<std::string>();
    userStored_ = true;
}

bool EmbeddedBackend::SignInAnonymously(std::string& userId, std::string& error) {
    if (!userUnread_.empty()) {
        error = "[Kelvane] " + userUnread_ + std::string(kUserUnread);
        return false;
    }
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
    value = Get(tree_, path);
    return true;
}

bool EmbeddedBackend::Store(const Value& tree, std::string& error) {
    if (folder_.empty()) return true;
    const std::string text = tree.dump(-1, ' ', false, Value::error_handler_t::replace);
    if (text.size() > JsonReader::kMaxBytes) {
        error = "[Kelvane] the database would grow past " + std::to_string(JsonReader::kMaxBytes) +
                " bytes; the write is refused";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        error = "[Kelvane] cannot create the folder " + folder_.string() + " (" + ec.message() + ")";
        return false;
    }
    if (!WriteFileAtomically(folder_ / kDatabaseFile, text, error)) {
        NoteFailedWrite(folder_ / kDatabaseFile);
        error = "[Kelvane] the database cannot be saved: " + error;
        return false;
    }
    return true;
}

bool EmbeddedBackend::Write(const Path& path, const Value& value, std::string& error) {
    if (!treeUnread_.empty()) {
        error = "[Kelvane] " + treeUnread_ + std::string(kTreeUnread);
        return false;
    }
    // Changed on a copy: a write that does not reach the disk must not show in later reads either.
    Value tree = tree_;
    Put(tree, path, value);
    if (!tree.is_object()) tree = Value::object();
    if (!Store(tree, error)) return false;
    tree_ = std::move(tree);
    return true;
}

Backend::Commit EmbeddedBackend::CompareAndWrite(const Path& path, const Value& expected, const Value& value,
                                                 std::string& error) {
    if (!treeUnread_.empty()) {
        error = "[Kelvane] " + treeUnread_ + std::string(kTreeUnread);
        return Commit::Failed;
    }
    if (Get(tree_, path) != expected) return Commit::Conflict;
    return Write(path, value, error) ? Commit::Written : Commit::Failed;
}

}  // namespace engine::cloud::detail
