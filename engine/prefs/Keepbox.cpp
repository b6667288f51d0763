#include "engine/prefs/Keepbox.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Utf8.h"
#include "engine/prefs/FloatJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr int kFileVersion = 1;
constexpr std::string_view kFileName = "keepbox.json";

// Revisions are handed out from one count for all stores: a store made where one that is gone lived
// never shows a revision that a reader saw there.
std::atomic<std::uint64_t> lastRevision{0};

Keepbox*& Installed() {
    static Keepbox* installed = nullptr;
    return installed;
}

std::string ErrnoText(int error) { return ReadErrorText(error); }

}  // namespace

Keepbox::Keepbox() { Changed(); }

Keepbox::Keepbox(std::filesystem::path folder) : dataDir(std::move(folder)), filePath(dataDir / kFileName) {
    RemoveAbandonedTemporaries(filePath);
    Load();
    Changed();
}

Keepbox::~Keepbox() {
    if (Installed() == this) Installed() = nullptr;
}

Keepbox& Keepbox::Current() {
    static Keepbox fallback;
    Keepbox* installed = Installed();
    return installed ? *installed : fallback;
}

void Keepbox::SetCurrent(Keepbox* keepbox) { Installed() = keepbox; }

void Keepbox::Changed() { revision = lastRevision.fetch_add(1, std::memory_order_relaxed) + 1; }

void Keepbox::Set(std::string_view key, Value value) {
    Changed();
    auto found = entries.find(key);
    if (found != entries.end()) {
        found->second.value = std::move(value);
    } else {
        entries.emplace(std::string(key), Entry{std::move(value), nextOrder++});
    }
}

const Keepbox::Value* Keepbox::Find(std::string_view key) const {
    ++readCount;
    auto found = entries.find(key);
    return found == entries.end() ? nullptr : &found->second.value;
}

void Keepbox::SetString(std::string_view key, std::string value) {
    if (!IsValidUtf8(value) || !IsValidUtf8(key)) {
        Log::Warning("[Keepbox] the entry " + PrintableQuoted(key) +
                     " is not valid UTF-8; its invalid bytes will be saved as U+FFFD");
    }
    Set(key, std::move(value));
}

void Keepbox::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }

void Keepbox::SetFloat(std::string_view key, float value) { Set(key, value); }

std::string Keepbox::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

std::int32_t Keepbox::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const Value* value = Find(key);
    const auto* number = value ? std::get_if<std::int32_t>(value) : nullptr;
    return number ? *number : defaultValue;
}

float Keepbox::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    const auto* number = value ? std::get_if<float>(value) : nullptr;
    return number ? *number : defaultValue;
}

bool Keepbox::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::optional<Keepbox::EntryType> Keepbox::TypeOf(std::string_view key) const {
    const Value* value = Find(key);
    if (!value) return std::nullopt;
    // The alternatives of Value are in the order of EntryType.
    return static_cast<EntryType>(value->index());
}

std::vector<std::string> Keepbox::Keys() const {
    std::vector<std::pair<std::uint64_t, const std::string*>> ordered;
    ordered.reserve(entries.size());
    for (const auto& [key, entry] : entries) ordered.emplace_back(entry.order, &key);
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> keys;
    keys.reserve(ordered.size());
    for (const auto& [order, key] : ordered) keys.push_back(*key);
    return keys;
}

void Keepbox::DeleteKey(std::string_view key) {
    auto found = entries.find(key);
    if (found == entries.end()) return;
    entries.erase(found);
    Changed();
}

void Keepbox::DeleteAll() {
    entries.clear();
    Changed();
}

void Keepbox::Load() {
    std::string text;
    if (!JsonReader::ReadText(filePath, JsonReader::kMaxBytes, text)) {
        if (errno == ENOENT || errno == ENOTDIR) return;  // first run: nothing saved yet
        // Not damage: the contents were never seen, so they stay where they are, untouched.
        readFault = "cannot be read (" + ErrnoText(errno) + ")";
        Log::Error("[Keepbox] " + Printable(filePath.string()) + " " + readFault +
                   "; it is left as it is, the store starts empty and will not save over it");
        return;
    }
    std::string fault;
    std::vector<LeftOut> leftOut;
    if (!Parse(text, fault, leftOut)) {
        entries.clear();
        nextOrder = 0;
        damageInPlace = fault;
        MoveAside();
        return;
    }
    if (!leftOut.empty()) KeepAside(leftOut);
}

bool Keepbox::LoadReadOnly(const std::filesystem::path& file, std::string& fault, std::vector<LeftOut>& leftOut) {
    Changed();
    entries.clear();
    nextOrder = 0;
    leftOut.clear();
    readFault.clear();
    std::string text;
    if (!JsonReader::ReadText(file, JsonReader::kMaxBytes, text)) {
        fault = readFault = "cannot be read (" + ErrnoText(errno) + ")";
        return false;
    }
    if (!Parse(text, fault, leftOut)) {
        entries.clear();
        nextOrder = 0;
        leftOut.clear();
        return false;
    }
    return true;
}

bool Keepbox::Parse(const std::string& text, std::string& fault, std::vector<LeftOut>& leftOut) {
    // Each entry stands alone: one nested too deeply to read is left out rather than costing the rest.
    JsonReader::Options options;
    options.separateMembersOf = std::vector<std::string>{"entries"};
    Json document;
    const JsonReader::Result read = JsonReader::Parse(text, document, options);
    if (!read.ok()) {
        fault = read.error;
        return false;
    }
    leftOut.clear();
    for (const std::string& key : read.leftOut) {
        leftOut.push_back({key, "has the entry " + PrintableQuoted(key) + " nested deeper than " +
                                    std::to_string(JsonReader::kMaxDepth) + " levels"});
    }
    if (!document.is_object()) {
        fault = std::string("holds a JSON ") + document.type_name() + " where an object belongs";
        return false;
    }
    auto version = document.find("version");
    if (version == document.end()) {
        fault = "has no \"version\"";
        return false;
    }
    if (!version->is_number_integer()) {
        fault = std::string("has a JSON ") + version->type_name() + " as \"version\", not an integer";
        return false;
    }
    if (version->get<std::int64_t>() != kFileVersion) {
        fault =
            "has version " + JsonReader::Shown(*version) + ", this build reads version " + std::to_string(kFileVersion);
        return false;
    }
    auto list = document.find("entries");
    if (list == document.end()) {
        fault = "has no \"entries\"";
        return false;
    }
    if (!list->is_object()) {
        fault = std::string("has a JSON ") + list->type_name() + " as \"entries\", not an object";
        return false;
    }

    // Loads one entry; what is wrong with it, as the phrase its line gives after the file's name, when it
    // is not of the form above.
    auto readEntry = [this](const std::string& key, const Json& entry) -> std::optional<std::string> {
        const std::string where = "entry " + PrintableQuoted(key);
        if (!entry.is_object())
            return "has a JSON " + std::string(entry.type_name()) + " as " + where + ", not an object";
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) return "has no \"type\" text in " + where;
        const auto& typeName = type->get_ref<const std::string&>();
        if (typeName != "string" && typeName != "int" && typeName != "float") {
            Set(key, UnknownEntry{entry.dump()});
            return std::nullopt;
        }
        auto value = entry.find("value");
        if (value == entry.end()) return "has no \"value\" in " + where;
        const std::string wrongValue =
            "has " + JsonReader::Shown(*value) + " as the value of the " + typeName + " " + where;
        if (typeName == "string") {
            if (!value->is_string()) return wrongValue;
            Set(key, value->get<std::string>());
        } else if (typeName == "int") {
            bool fits = value->is_number_unsigned()
                            ? value->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                            : value->is_number_integer() &&
                                  value->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                  value->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
            if (!fits) return wrongValue;
            Set(key, static_cast<std::int32_t>(value->get<std::int64_t>()));
        } else {
            std::optional<float> number = FloatFromJson(*value);
            if (!number) return wrongValue;
            Set(key, *number);
        }
        return std::nullopt;
    };
    // Each entry stands alone here too: one that is not of that form is left out, by key, and costs no
    // other entry.
    // A key the reader left out for its depth that comes again, badly, in the same file is named once.
    const std::unordered_set<std::string> tooDeep(read.leftOut.begin(), read.leftOut.end());
    for (const auto& [key, entry] : list->items()) {
        std::optional<std::string> wrong = readEntry(key, entry);
        if (wrong && !tooDeep.contains(key)) leftOut.push_back({key, std::move(*wrong)});
    }
    return true;
}

std::string Keepbox::FreeAsideName() const { return engine::FreeAsideName(filePath).string(); }

bool Keepbox::MoveAside() {
    const std::string aside = FreeAsideName();
    if (::rename(filePath.c_str(), aside.c_str()) != 0) {
        if (errno == ENOENT) {
            // Someone removed it meanwhile: there is nothing left to protect.
            Log::Error("[Keepbox] " + Printable(filePath.string()) + " " + damageInPlace +
                       "; it is gone, the store starts empty");
            damageInPlace.clear();
            return true;
        }
        Log::Error("[Keepbox] " + Printable(filePath.string()) + " " + damageInPlace + "; it cannot be moved aside (" +
                   ErrnoText(errno) + "), so the store starts empty and will not save over it");
        return false;
    }
    Log::Error("[Keepbox] " + Printable(filePath.string()) + " " + damageInPlace + "; moved aside as " +
               fs::path(aside).filename().string() + ", the store starts empty");
    damageInPlace.clear();
    return true;
}

void Keepbox::KeepAside(const std::vector<LeftOut>& leftOut) {
    // The file as found gets the aside name as a second link and stays in its place, so the entries that
    // did load are still on disk should the game stop before its next save. That save replaces
    // keepbox.json by a rename, which leaves the linked contents as they were. Where the file system
    // has no links the file is moved aside as damage is; the loaded entries then live in memory until
    // the next save.
    bool moved = false;
    const fs::path aside = KeepAsFound(filePath, moved);
    std::string kept;
    if (!aside.empty()) {
        kept =
            std::string("the file as found is ") + (moved ? "moved aside as " : "kept as ") + aside.filename().string();
    } else {
        // Nothing is lost yet: the next save would replace the file, so it must not happen unkept.
        damageInPlace = "has entries that cannot be read";
        kept = "the file as found cannot be kept aside (" + ErrnoText(errno) + "), so the store will not save over it";
    }
    const std::size_t named = std::min(leftOut.size(), kLeftOutNamed);
    for (std::size_t i = 0; i < named; ++i) {
        Log::Error("[Keepbox] " + Printable(filePath.string()) + " " + leftOut[i].fault +
                   "; it is left out, the other entries load, and " + kept);
    }
    if (leftOut.size() > named) {
        Log::Error("[Keepbox] " + Printable(filePath.string()) + " has " + std::to_string(leftOut.size() - named) +
                   " more entries that cannot be read; they are left out too");
    }
}

std::string Keepbox::Serialize() const {
    // Written piece by piece rather than as one ordered_json document: its object inserts search the
    // members linearly, which would make saving quadratic in the number of entries.
    auto dump = [](const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); };
    std::string text = "{\"version\":" + std::to_string(kFileVersion) + ",\"entries\":{";
    bool first = true;
    for (const std::string& key : Keys()) {
        const Value& value = entries.find(key)->second.value;
        if (!first) text += ',';
        first = false;
        text += dump(Json(key));
        text += ':';
        if (const auto* unknown = std::get_if<UnknownEntry>(&value)) {
            text += unknown->json;
        } else if (const auto* string = std::get_if<std::string>(&value)) {
            text += dump(Json{{"type", "string"}, {"value", *string}});
        } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
            text += dump(Json{{"type", "int"}, {"value", *number}});
        } else {
            text += dump(Json{{"type", "float"}, {"value", FloatToJson<Json>(std::get<float>(value))}});
        }
    }
    text += "}}";
    return text;
}

bool Keepbox::Save() {
    if (filePath.empty()) return true;
    auto fail = [this](const std::string& what) {
        Log::Error("[Keepbox] cannot save " + Printable(filePath.string()) + ": " + what);
        return false;
    };
    if (!readFault.empty()) return fail("it " + readFault + " and saving would replace what it holds");
    if (!damageInPlace.empty() && !MoveAside()) return fail("the damaged file is still in its place");

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return fail("cannot create the folder " + dataDir.string() + " (" + ec.message() + ")");

    std::string error;
    if (!WriteFileAtomically(filePath, Serialize(), error)) return fail(error);
    return true;
}

}  // namespace engine
