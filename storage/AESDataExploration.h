#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

/// The type a stored value is read as by the save-data export.
enum class DataType { Int = 0, Float = 1, String = 2, Bool = 3, List = 4, Vector2 = 5, Vector3 = 6, Dictionary = 7 };

/// The form of the export file.
enum class FileExtension { Txt = 0, Json = 1 };

/// The save-data export: reads the listed keys through `AESHelper`, each as its type, and writes the
/// decrypted values to one file, as JSON or as text lines. A button calls it (`OnGenerateDataButtonPressed`);
/// the game's own flow never does. The command-line tool earflip-savedata runs the same export.
///
/// Value texts: Int and Float as the store writes them (current culture), String as stored, Bool "True"
/// or "False", List the compact JSON `{"list":[...]}` with every element as a JSON string (an element
/// that is not a string, such as a high-score record, as its compact JSON text), Vector2/Vector3
/// "(1.00, 2.50)" with two decimals in the invariant culture, Dictionary the compact JSON
/// `{"keys":[...],"values":[...]}`. A number entry written without the cipher (the first-run flags, the
/// mute choice) is exported as it is stored: its number, or for Bool "True" when it is 1 and "False"
/// otherwise. A key with no entry is exported as absent (below) and named in a warning line, not as
/// its getter's default, which would look like a stored value; an entry of a kind this build does not
/// know stops the export like one that does not decode.
///
/// Files: TXT holds one line "キー: <key>, 保存された値: <value>" per pair, "キー: <key>, 保存されていません"
/// for an absent key; JSON one compact object `{"list":[{"key":"...","dataType":"Int","value":"..."},...]}`
/// (value null for an unsupported type; `"value":null,"absent":true` for an absent key).
/// Both are UTF-8 and replace an existing file only once the new one is complete.
class AESDataExploration : public engine::Component {
public:
    struct KeyValuePair {
        std::string key;
        DataType dataType = DataType::Int;

        static void Describe(engine::Fields<KeyValuePair>& fields);
    };

    /// Setting. The keys to export with the type each is read as, in output order.
    std::vector<KeyValuePair> keyValueList;
    /// Setting. データを保存する際のファイル形式（TxtまたはJson）
    FileExtension fileExtension = FileExtension::Json;
    /// Setting. Output folder, relative to the working directory unless absolute; created when missing.
    std::string saveDirectory = "Assets/SaveData";
    /// Setting. Output file name without its extension (".json" or ".txt" is added).
    std::string fileName = "EncryptedData";

    /// For the button: runs SaveEncryptedData().
    void OnGenerateDataButtonPressed();
    /// The export into `saveDirectory`/`fileName`.json or .txt. A value that cannot be read, or a folder
    /// that cannot be created, throws and writes no file. Returns false when writing the file failed
    /// (logged), true once it is written.
    bool SaveEncryptedData();
    /// The export into `filePath` as `format`, the folder already existing: what SaveEncryptedData does
    /// once it has its path. Same errors and result; the keys exported as absent, in list order, go to
    /// `absentKeys` when given.
    bool ExportTo(const std::filesystem::path& filePath, FileExtension format,
                  std::vector<std::string>* absentKeys = nullptr) const;

    /// The name of a type as scene files and the tool write it ("Vector2"), and back.
    static std::string_view DataTypeName(DataType type);
    static std::optional<DataType> ParseDataType(std::string_view name);

    static void Describe(engine::Fields<AESDataExploration>& fields);

private:
    struct ExportedValue {
        std::string key;
        DataType dataType;
        std::optional<std::string> text;  // nullopt: the type is not supported, or the key is absent
        bool absent = false;              // no entry under the key
    };

    ExportedValue Exported(const KeyValuePair& entry) const;

    std::optional<std::string> GetEncryptedValueBasedOnType(const std::string& key, DataType dataType) const;
    bool SaveToJson(const std::filesystem::path& filePath, const std::vector<ExportedValue>& pairs) const;
    bool SaveToTxt(const std::filesystem::path& filePath, const std::vector<ExportedValue>& pairs) const;
};

}  // namespace game

template <>
struct engine::EnumNames<game::DataType> {
    static constexpr std::array<std::pair<std::string_view, game::DataType>, 8> values{{
        {"Int", game::DataType::Int},
        {"Float", game::DataType::Float},
        {"String", game::DataType::String},
        {"Bool", game::DataType::Bool},
        {"List", game::DataType::List},
        {"Vector2", game::DataType::Vector2},
        {"Vector3", game::DataType::Vector3},
        {"Dictionary", game::DataType::Dictionary},
    }};
};

template <>
struct engine::EnumNames<game::FileExtension> {
    static constexpr std::array<std::pair<std::string_view, game::FileExtension>, 2> values{{
        {"Txt", game::FileExtension::Txt},
        {"Json", game::FileExtension::Json},
    }};
};
