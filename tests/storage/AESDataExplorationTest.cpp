/*
 * Checks the export of stored values to a text or JSON file, from reading the listed keys to the
 * message logged at the end. Tests store values through AESHelper, add an AESDataExploration from
 * scene text with AddExport, save, and compare the file in a temporary folder literally or as
 * parsed JSON. Storing and exporting share the world's preferences and the same key. Beyond plain
 * exports they cover absent, unreadable, unsupported and too deeply nested values, and targets
 * that cannot be written.
 */
#include "engine/core/GameObject.h"
#include "engine/testing/World.h"

#include "storage/AESDataExploration.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"
#include "tests/storage/StoreFixture.h"

using engine::LogLevel;
using game::AESDataExploration;
using game::AESHelper;
using storagetest::TestEntry;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// A world with a key manager and an export whose settings come from the scene text.
class Exploration : public storagetest::StoreTest {
protected:
    // Puts the export beside a key manager with kTestKey, so values stored earlier under that key
    // stay readable. Type and folder are set here, over whatever the settings say. The load is
    // checked with EXPECT_TRUE because gtest's ASSERT macros need a function returning void.
    AESDataExploration& AddExport(const std::string& settings) {
        nlohmann::ordered_json component = nlohmann::ordered_json::parse(settings);
        component["type"] = "AESDataExploration";
        // This folder does not exist yet; the first save has to create it.
        component["saveDirectory"] = (folder.path() / "out").string();
        auto scene = nlohmann::ordered_json::parse(storagetest::ManagerScene(storagetest::kTestKey));
        scene["objects"].push_back({{"name", "Export"}, {"components", nlohmann::ordered_json::array({component})}});
        EXPECT_TRUE(world.LoadSceneText(scene.dump())) << world.LogText();
        // The loaded scene has its own manager, so the fixture's pointer is taken again.
        manager = game::EncryptionKeyManager::Instance().Get();
        return *engine::GameObject::Find("Export")->GetComponent<AESDataExploration>();
    }
    std::filesystem::path Out(const std::string& name) const { return folder.path() / "out" / name; }

    TempFolder folder;
};

// Two List entries, because a list of records and a list of plain strings are shown differently.
const char* kEveryType = R"({"keyValueList": [
    {"key": "clearCount", "dataType": "Int"}, {"key": "time", "dataType": "Float"},
    {"key": "name", "dataType": "String"}, {"key": "gameClear", "dataType": "Bool"},
    {"key": "HighScore_Normal", "dataType": "List"}, {"key": "tags", "dataType": "List"},
    {"key": "spot", "dataType": "Vector2"}, {"key": "place", "dataType": "Vector3"},
    {"key": "dict", "dataType": "Dictionary"}]})";

// The values are chosen to show the formatting: a negative integer, text outside ASCII, and
// -0.126, which becomes -0.13 with two decimals.
void StoreEveryType() {
    AESHelper::SetEncryptedInt("clearCount", -3);
    AESHelper::SetEncryptedFloat("time", 12.5f);
    AESHelper::SetEncryptedString("name", "うさぎ");
    AESHelper::SetEncryptedBool("gameClear", true);
    AESHelper::SetEncryptedList<TestEntry>("HighScore_Normal", {{"a", 120}});
    AESHelper::SetEncryptedList<std::string>("tags", {"x", "y"});
    AESHelper::SetEncryptedVector2("spot", {1.0f, 2.5f});
    AESHelper::SetEncryptedVector3("place", {-0.126f, 0.0f, 3.0f});
    AESHelper::SetEncryptedDictionary("dict", {{"k", "v"}});
}

}  // namespace

TEST_F(Exploration, ExportsEveryTypeAsText) {
    StoreEveryType();
    AESDataExploration& exploration = AddExport(kEveryType);
    exploration.fileExtension = game::FileExtension::Txt;
    EXPECT_TRUE(exploration.SaveEncryptedData());
    // Vectors are shown in brackets with two decimals rather than as their stored JSON. A record
    // in a list appears as a string holding the record's own JSON, hence the escaped quotes around
    // name and score, while a plain string element stays as it is.
    EXPECT_EQ(ReadFile(Out("EncryptedData.txt")),
              "キー: clearCount, 保存された値: -3\n"
              "キー: time, 保存された値: 12.5\n"
              "キー: name, 保存された値: うさぎ\n"
              "キー: gameClear, 保存された値: True\n"
              "キー: HighScore_Normal, 保存された値: {\"list\":[\"{\\\"name\\\":\\\"a\\\",\\\"score\\\":120}\"]}\n"
              "キー: tags, 保存された値: {\"list\":[\"x\",\"y\"]}\n"
              "キー: spot, 保存された値: (1.00, 2.50)\n"
              "キー: place, 保存された値: (-0.13, 0.00, 3.00)\n"
              "キー: dict, 保存された値: {\"keys\":[\"k\"],\"values\":[\"v\"]}\n");
    // The path from Out ends in a separator here; parent_path removes it and leaves the folder as
    // the log names it.
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "保存先のディレクトリを作成しました: " + Out("").parent_path().string()));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "データをTXT形式で保存しました: " + Out("EncryptedData.txt").string()));
}

TEST_F(Exploration, ExportsEveryTypeAsJsonAndAbsentKeysAsAbsent) {
    StoreEveryType();
    AESDataExploration& exploration = AddExport(kEveryType);
    // fileExtension is left alone, so this also pins JSON as the default format.
    exploration.fileName = "dump";
    exploration.SaveEncryptedData();
    const auto json = nlohmann::ordered_json::parse(ReadFile(Out("dump.json")));
    ASSERT_EQ(json["list"].size(), 9u);
    // Values are JSON strings whatever their type, so the integer -3 appears as "-3". Comparing
    // the dump pins the member order as well.
    EXPECT_EQ(json["list"][0].dump(), R"({"key":"clearCount","dataType":"Int","value":"-3"})");
    EXPECT_EQ(json["list"][6].dump(), R"j({"key":"spot","dataType":"Vector2","value":"(1.00, 2.50)"})j");
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "データをJSON形式で保存しました: " + Out("dump.json").string()));
    EXPECT_FALSE(world.HasLog(LogLevel::Warning, "[AESDataExploration] not stored, so exported as absent: "));

    // With nothing stored, no type shows its getter's default, which would read as a stored value.
    AESHelper::DeleteAllEncryptedData();
    // Writes to the same file again, so the new content must replace the nine stored values.
    exploration.SaveEncryptedData();
    const auto absent = nlohmann::ordered_json::parse(ReadFile(Out("dump.json")));
    ASSERT_EQ(absent["list"].size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        const auto& element = absent["list"][i];
        EXPECT_EQ(element["key"], exploration.keyValueList[i].key);
        EXPECT_EQ(element["dataType"], AESDataExploration::DataTypeName(exploration.keyValueList[i].dataType));
        // A null value alone does not mean absent: an unsupported type gives null too, but without
        // the absent member.
        EXPECT_TRUE(element["value"].is_null()) << element.dump();
        EXPECT_EQ(element["absent"], true) << element.dump();
    }
    // One line names the absent keys together, in list order.
    EXPECT_TRUE(world.HasLog(LogLevel::Warning,
                             "[AESDataExploration] not stored, so exported as absent: clearCount, time, name, "
                             "gameClear, HighScore_Normal, tags, spot, place, dict"));
    exploration.fileExtension = game::FileExtension::Txt;
    exploration.keyValueList.resize(2);
    exploration.SaveEncryptedData();
    EXPECT_EQ(ReadFile(Out("dump.txt")), "キー: clearCount, 保存されていません\nキー: time, 保存されていません\n");
}

TEST_F(Exploration, EmptyListAndRepeatedKeys) {
    AESDataExploration& exploration = AddExport(R"({"keyValueList": []})");
    exploration.SaveEncryptedData();
    EXPECT_EQ(ReadFile(Out("EncryptedData.json")), R"({"list":[]})");
    exploration.fileExtension = game::FileExtension::Txt;
    exploration.SaveEncryptedData();
    // Checked on its own, so that the empty text below means an empty file and not a missing one.
    EXPECT_TRUE(std::filesystem::exists(Out("EncryptedData.txt")));
    EXPECT_EQ(ReadFile(Out("EncryptedData.txt")), "");

    AESHelper::SetEncryptedInt("langID", 2);
    // A key listed twice is exported twice; repeated entries are not merged.
    exploration.keyValueList = {{"langID", game::DataType::Int}, {"langID", game::DataType::Int}};
    exploration.SaveEncryptedData();
    EXPECT_EQ(ReadFile(Out("EncryptedData.txt")), "キー: langID, 保存された値: 2\nキー: langID, 保存された値: 2\n");
}

TEST_F(Exploration, UnreadableValueStopsTheExportAndLeavesTheOldFile) {
    AESDataExploration& exploration = AddExport(R"({"keyValueList": [{"key": "a", "dataType": "Int"},
                                                                     {"key": "b", "dataType": "Int"}]})");
    AESHelper::SetEncryptedInt("a", 1);
    exploration.SaveEncryptedData();
    // b is absent at this point, which is no error, so the first save leaves a file to compare
    // with.
    const std::string before = ReadFile(Out("EncryptedData.json"));
    // Written past AESHelper: a text of three characters is not valid Base64, so b cannot be
    // decoded although a still can.
    prefs().SetString("b", "abc");
    EXPECT_THROW(exploration.SaveEncryptedData(), game::StoredValueError);
    // Nothing of the failed export may reach the file, not even the value of a.
    EXPECT_EQ(ReadFile(Out("EncryptedData.json")), before);

    // Through the button, the error ends the button's step and is logged with the component.
    world.ClearLogs();
    // Guard catches what the handler throws and logs it with the component and its object, so the
    // exception does not reach the test.
    engine::Runtime::Current().Guard(&exploration, "a click", [&] { exploration.OnGenerateDataButtonPressed(); });
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "AESDataExploration on 'Export'")) << world.LogText();
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "\"b\"")) << world.LogText();
}

TEST_F(Exploration, FailedWritesAreLoggedAndReported) {
    AESDataExploration& exploration = AddExport(R"({"keyValueList": [{"key": "a", "dataType": "Int"}]})");
    // Folders under the names of the target files make writing fail even for a user with full
    // rights, which file permissions would not do.
    std::filesystem::create_directories(Out("EncryptedData.json"));
    std::filesystem::create_directories(Out("EncryptedData.txt"));
    // A failed write is reported by the return value and a log line, unlike an unreadable value,
    // which throws.
    EXPECT_FALSE(exploration.SaveEncryptedData());
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "データ保存に失敗しました（JSON）: ")) << world.LogText();
    exploration.fileExtension = game::FileExtension::Txt;
    EXPECT_FALSE(exploration.SaveEncryptedData());
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "データ保存に失敗しました（TXT）: ")) << world.LogText();
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "形式で保存しました"));

    // A file where the folder should be: the export stops before reading anything.
    exploration.saveDirectory = (folder.path() / "blocked").string();
    WriteFile(folder.path() / "blocked", "x");
    EXPECT_THROW(exploration.SaveEncryptedData(), std::runtime_error);
}

TEST_F(Exploration, UnsupportedTypeIsLoggedAndGivesNoText) {
    // The number 9 matches no supported type, yet the scene loads with it, so the export has to
    // deal with it.
    AESDataExploration& exploration = AddExport(R"({"keyValueList": [{"key": "a", "dataType": 9},
                                                                     {"key": "b", "dataType": "Int"}]})");
    AESHelper::SetEncryptedInt("a", 1);
    // A stored 0 shows that zero is exported as a value and not taken for absent.
    AESHelper::SetEncryptedInt("b", 0);
    exploration.SaveEncryptedData();
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "対応していないデータ型です"));
    // The bad entry keeps its place and its raw number 9, and the export goes on to b.
    EXPECT_EQ(ReadFile(Out("EncryptedData.json")),
              R"({"list":[{"key":"a","dataType":9,"value":null},{"key":"b","dataType":"Int","value":"0"}]})");
    exploration.fileExtension = game::FileExtension::Txt;
    exploration.SaveEncryptedData();
    // In the text format the entry has an empty value, not the wording used for an absent key.
    EXPECT_EQ(ReadFile(Out("EncryptedData.txt")), "キー: a, 保存された値: \nキー: b, 保存された値: 0\n");
}

TEST_F(Exploration, ADeeplyNestedStoredListFailsNamingItsKey) {
    AESDataExploration& exploration =
        AddExport(R"({"keyValueList": [{"key": "HighScore_Normal", "dataType": "List"}]})");
    struct Case {
        const char* name;
        std::size_t levels;  // inside {"list":[...]}, which is two
        bool reads;
    };
    // The limit is 256 levels and the wrapper takes two: 254 + 2 = 256 still reads, 255 + 2 = 257
    // does not. The 200000 case would exhaust the stack of a reader that recurses without a bound.
    const Case cases[] = {
        {"far too deep", 200000, false}, {"one past the limit", 255, false}, {"at the limit", 254, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string nested = std::string(c.levels, '[') + std::string(c.levels, ']');
        // Stored with the string setter, so the JSON text reaches the entry exactly as built here.
        AESHelper::SetEncryptedString("HighScore_Normal", R"({"list":[)" + nested + "]}");
        // Tried in a child process first, so that a crash from deep recursion ends the child and
        // shows as a failed check instead of ending the test run. StoredValueError is an expected
        // outcome there, hence the empty handler.
        const testsupport::ChildEnd end = testsupport::RunInChild([&] {
            try {
                exploration.ExportTo(folder / "child.json", game::FileExtension::Json);
            } catch (const game::StoredValueError&) {
            }
        });
        ASSERT_TRUE(end.Clean()) << "exporting " << end.Describe();
        // The child ended cleanly, so the export is repeated here, where its file or its exception
        // can be examined.
        if (c.reads) {
            ASSERT_TRUE(exploration.ExportTo(folder / "x.json", game::FileExtension::Json));
            const auto json = nlohmann::ordered_json::parse(ReadFile(folder / "x.json"));
            // The nested array is shown as text within a string, like the records of a list.
            EXPECT_EQ(json["list"][0]["value"], R"({"list":[")" + nested + R"("]})");
            continue;
        }
        try {
            exploration.ExportTo(folder / "x.json", game::FileExtension::Json);
            // Reached when nothing was thrown; without it a missing error would pass unnoticed.
            ADD_FAILURE() << "the export went through";
        } catch (const game::StoredValueError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("\"HighScore_Normal\""), std::string::npos) << message;
            EXPECT_NE(message.find("nests deeper than 256 levels"), std::string::npos) << message;
        }
    }
}
