/*
 * Exports the listed save-data entries as readable text: it works out the file path, turns each
 * key into a text or an absent mark, then writes them all in one go. SaveEncryptedData makes the
 * folder and hands over to ExportTo, which collects the values through Exported before either
 * writer runs. Exported looks at the entry's stored kind first and uses the AESHelper getters for
 * string entries. Unreadable values leave as exceptions, while a failed file write is logged and
 * comes back as false.
 */
#include "storage/AESDataExploration.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Culture.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/prefs/Keepbox.h"
#include "engine/scene/Registry.h"

#include "storage/AESHelper.h"
#include "storage/Serialization.h"
#include "storage/detail/JsonCodec.h"

#include <map>
#include <stdexcept>
#include <system_error>

namespace game {
namespace {

// One element of an exported list. The export reads lists as lists of strings; an element that is not
// a string (the high-score tables hold records) is kept as its compact JSON text instead of failing, so
// every list the game stores can be looked at.
struct ElementText {
    std::string text;
};

// Gives compact JSON (indent -1) with non-ASCII text left unescaped. The replace handler puts
// U+FFFD in place of invalid UTF-8 bytes, where the default handler would throw and stop the
// export.
std::string Dump(const detail::OrderedJson& json) {
    return json.dump(-1, ' ', false, detail::OrderedJson::error_handler_t::replace);
}

// The invariant culture keeps '.' as the decimal mark, so the comma between vector components
// cannot be mistaken for one.
std::string FixedTwo(float value) { return engine::Culture::FormatFixed(value, 2, engine::Culture::Invariant()); }

}  // namespace

namespace detail {
// This specialization has to stand before the first use of GetEncryptedList with ElementText
// below, since that call instantiates the codec.
template <>
struct JsonCodec<ElementText> {
    static OrderedJson Write(const ElementText& value) { return value.text; }
    static ElementText Read(const OrderedJson& json) {
        // A stored 7 becomes the text 7 and a record {"score":5} the text {"score":5}; the list
        // export then writes both as JSON strings.
        return {json.is_string() ? json.get<std::string>() : Dump(json)};
    }
};
}  // namespace detail

ENGINE_COMPONENT(AESDataExploration)

void AESDataExploration::KeyValuePair::Describe(engine::Fields<KeyValuePair>& fields) {
    fields.Setting("key", &KeyValuePair::key).Setting("dataType", &KeyValuePair::dataType);
}

void AESDataExploration::Describe(engine::Fields<AESDataExploration>& fields) {
    fields.Setting("keyValueList", &AESDataExploration::keyValueList)
        .Setting("fileExtension", &AESDataExploration::fileExtension)
        .Setting("saveDirectory", &AESDataExploration::saveDirectory)
        .Setting("fileName", &AESDataExploration::fileName)
        .Call("OnGenerateDataButtonPressed", &AESDataExploration::OnGenerateDataButtonPressed)
        .Call("SaveEncryptedData", &AESDataExploration::SaveEncryptedData);
}

// An empty result marks a type outside the name table, for instance a number cast to DataType;
// Exported and SaveToJson both rely on that.
std::string_view AESDataExploration::DataTypeName(DataType type) {
    for (const auto& [name, value] : engine::EnumNames<DataType>::values) {
        if (value == type) return name;
    }
    return {};
}

std::optional<DataType> AESDataExploration::ParseDataType(std::string_view name) {
    for (const auto& [known, value] : engine::EnumNames<DataType>::values) {
        if (known == name) return value;
    }
    return std::nullopt;
}

void AESDataExploration::OnGenerateDataButtonPressed() { SaveEncryptedData(); }

bool AESDataExploration::SaveEncryptedData() {
    const std::filesystem::path directory(saveDirectory);
    // An empty saveDirectory skips the folder step, and the path below is then the bare file name,
    // resolved against the working directory.
    if (!directory.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(directory, ec)) {
            // Makes missing parent folders too. Its own outcome replaces whatever is_directory
            // left in `ec`, so the test below judges the creation alone.
            std::filesystem::create_directories(directory, ec);
            if (ec) {
                throw std::runtime_error("[AESDataExploration] cannot create the folder " +
                                         engine::Printable(saveDirectory) + ": " + ec.message());
            }
            engine::Log::Info("保存先のディレクトリを作成しました: " + engine::Printable(saveDirectory));
        }
    }
    const bool json = fileExtension == FileExtension::Json;
    return ExportTo(directory / (fileName + (json ? ".json" : ".txt")),
                    json ? FileExtension::Json : FileExtension::Txt);
}

bool AESDataExploration::ExportTo(const std::filesystem::path& filePath, FileExtension format,
                                  std::vector<std::string>* absentKeys) const {
    // Every value is read before anything is written: a value that fails leaves no half export behind.
    std::vector<ExportedValue> pairs;
    pairs.reserve(keyValueList.size());
    std::vector<std::string> absent;
    for (const KeyValuePair& entry : keyValueList) {
        pairs.push_back(Exported(entry));
        if (pairs.back().absent) absent.push_back(entry.key);
    }
    if (!absent.empty()) {
        std::string names;
        for (const std::string& key : absent) names += (names.empty() ? "" : ", ") + engine::Printable(key);
        engine::Log::Warning("[AESDataExploration] not stored, so exported as absent: " + names);
    }
    // Moved only after the warning above has read it. The caller's vector is replaced even when no
    // key is absent, and it is filled even when the write below then fails.
    if (absentKeys) *absentKeys = std::move(absent);
    return format == FileExtension::Json ? SaveToJson(filePath, pairs) : SaveToTxt(filePath, pairs);
}

AESDataExploration::ExportedValue AESDataExploration::Exported(const KeyValuePair& entry) const {
    using EntryType = engine::Keepbox::EntryType;
    const engine::Keepbox& store = engine::Keepbox::Current();
    const std::optional<EntryType> stored = store.TypeOf(entry.key);
    // An unsupported type gives no text, whatever is stored.
    if (DataTypeName(entry.dataType).empty() || stored == EntryType::String) {
        return {entry.key, entry.dataType, GetEncryptedValueBasedOnType(entry.key, entry.dataType)};
    }
    if (!stored) return {entry.key, entry.dataType, std::nullopt, true};
    // A number entry was written as it is, never through the cipher (the first-run flags, the mute
    // choice, a bool stored with encryption off): its text is the number, a Bool whether it is 1, as
    // the store reads a plain bool.
    if (stored == EntryType::Int) {
        const std::int32_t value = store.GetInt(entry.key);
        // Only 1 counts as true for a Bool: a stored 2 exports as "False", while listed as Int it
        // exports as "2". Apart from Bool the stored kind wins over the listed type, so an int
        // entry listed as Vector2 still exports its plain number.
        return {entry.key, entry.dataType,
                entry.dataType == DataType::Bool ? engine::ToText(value == 1) : engine::Culture::FormatInt(value)};
    }
    if (stored == EntryType::Float) {
        const float value = store.GetFloat(entry.key);
        return {entry.key, entry.dataType,
                entry.dataType == DataType::Bool ? engine::ToText(value == 1.0f) : engine::Culture::FormatFloat(value)};
    }
    throw std::runtime_error("[AESDataExploration] the entry \"" + entry.key +
                             "\" is of a kind this build does not know and cannot be exported");
}

std::optional<std::string> AESDataExploration::GetEncryptedValueBasedOnType(const std::string& key,
                                                                            DataType dataType) const {
    switch (dataType) {
        case DataType::Int: return engine::Culture::FormatInt(AESHelper::GetEncryptedInt(key, 0));
        case DataType::Float: return engine::Culture::FormatFloat(AESHelper::GetEncryptedFloat(key, 0.0f));
        case DataType::String: return AESHelper::GetEncryptedString(key, "");
        case DataType::Bool: return engine::ToText(AESHelper::GetEncryptedBool(key, false));
        // Elements pass through ElementText to accept any JSON value, then are wrapped again as
        // strings: stored elements 1 and "a" leave as {"list":["1","a"]}.
        case DataType::List: {
            std::vector<std::string> texts;
            for (ElementText& element : AESHelper::GetEncryptedList<ElementText>(key)) {
                texts.push_back(std::move(element.text));
            }
            return Dump(Serialization<std::string>::ToJson(texts));
        }
        case DataType::Vector2: {
            engine::Vec2 v = AESHelper::GetEncryptedVector2(key);
            return "(" + FixedTwo(v.x) + ", " + FixedTwo(v.y) + ")";
        }
        case DataType::Vector3: {
            engine::Vec3 v = AESHelper::GetEncryptedVector3(key);
            return "(" + FixedTwo(v.x) + ", " + FixedTwo(v.y) + ", " + FixedTwo(v.z) + ")";
        }
        case DataType::Dictionary:
            return Dump(Serialization<std::string, std::string>(AESHelper::GetEncryptedDictionary(key)).ToJson());
    }
    // Reached only by a value outside the eight enumerators, since each case returns. The missing
    // text shows up as null in JSON and as an empty value in TXT.
    engine::Log::Error("対応していないデータ型です");
    return std::nullopt;
}

bool AESDataExploration::SaveToJson(const std::filesystem::path& filePath,
                                    const std::vector<ExportedValue>& pairs) const {
    detail::OrderedJson list = detail::OrderedJson::array();
    for (const ExportedValue& pair : pairs) {
        detail::OrderedJson element = detail::OrderedJson::object();
        element["key"] = pair.key;
        std::string_view typeName = DataTypeName(pair.dataType);
        if (typeName.empty()) {
            // A type without a name goes out as its number, so a pair with type 9 writes
            // "dataType":9 beside a null value.
            element["dataType"] = static_cast<int>(pair.dataType);
        } else {
            element["dataType"] = std::string(typeName);
        }
        // Null keeps a value without text apart from a stored empty string, which is written as
        // "".
        element["value"] = pair.text ? detail::OrderedJson(*pair.text) : detail::OrderedJson(nullptr);
        if (pair.absent) element["absent"] = true;
        list.push_back(std::move(element));
    }
    detail::OrderedJson document = detail::OrderedJson::object();
    document["list"] = std::move(list);
    std::string error;
    if (!engine::WriteFileAtomically(filePath, Dump(document), error)) {
        engine::Log::Error("データ保存に失敗しました（JSON）: " + error);
        return false;
    }
    engine::Log::Info("データをJSON形式で保存しました: " + engine::Printable(filePath.string()));
    return true;
}

bool AESDataExploration::SaveToTxt(const std::filesystem::path& filePath,
                                   const std::vector<ExportedValue>& pairs) const {
    std::string text;
    for (const ExportedValue& pair : pairs) {
        if (pair.absent) {
            text += "キー: " + pair.key + ", 保存されていません\n";
        } else {
            // The text form has no null: an unsupported type and an empty string give the same
            // line, with nothing after the colon.
            text += "キー: " + pair.key + ", 保存された値: " + pair.text.value_or("") + "\n";
        }
    }
    std::string error;
    if (!engine::WriteFileAtomically(filePath, text, error)) {
        engine::Log::Error("データ保存に失敗しました（TXT）: " + error);
        return false;
    }
    engine::Log::Info("データをTXT形式で保存しました: " + engine::Printable(filePath.string()));
    return true;
}

}  // namespace game
