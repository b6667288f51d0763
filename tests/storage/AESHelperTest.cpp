/*
 * Checks how typed values become text, are encrypted, stored in the preferences and read back, and
 * what the getters do with entries they cannot read. The table from PlainTextCases pairs a setter
 * with its expected plain text and a getter, and runs once with encryption on and once off.
 * AESHelper is static and follows the manager's current key and setting, so tests change manager
 * between calls. Three outcomes recur: a default for absent entries and texts that are no number,
 * StoredValueError for undecodable entries or malformed JSON, and InvalidOperationError where a
 * manager is needed but missing.
 */
#include "engine/core/Culture.h"
#include "engine/core/Runtime.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"
#include "storage/EncryptionKeyManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/storage/StoreFixture.h"

using engine::Keepbox;
using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using game::AESHelper;
using game::InvalidOperationError;
using game::StoredValueError;
using storagetest::DecryptWith;
using storagetest::EncryptWith;
using storagetest::kTestKey;
using storagetest::StoreTest;
using storagetest::TestEntry;

namespace {

// Full text of the InvalidOperationError for a scene without a key manager; it asks to place one
// in the scene.
const std::string kManagerMissing = "EncryptionKeyManagerが見つかりません。シーンに配置してください。";

// One value with the exact text it must become. The functions share the entry k, so the cases
// overwrite each other and have to run one at a time: set, inspect, read back.
struct PlainTextCase {
    const char* name;
    std::function<void()> set;  // stores under "k"
    std::string plain;
    std::function<void()> expectReadBack;  // reads "k"
};

std::vector<PlainTextCase> PlainTextCases() {
    using Dictionary = std::map<std::string, std::string>;
    // Floats are written with at most seven significant digits, so 123.456789 becomes 123.4568 and
    // is read back as that. 0.00001 and 15000000 switch to an exponent with two digits. Inside
    // JSON a whole number keeps its decimal, as in -2.0, while a plain float is written as -100.
    // The dictionary becomes two parallel arrays in key order, since std::map sorts its keys.
    return {
        {"int", [] { AESHelper::SetEncryptedInt("k", 42); }, "42",
         [] { EXPECT_EQ(AESHelper::GetEncryptedInt("k", 0), 42); }},
        {"negative int", [] { AESHelper::SetEncryptedInt("k", std::numeric_limits<int>::min()); }, "-2147483648",
         [] { EXPECT_EQ(AESHelper::GetEncryptedInt("k", 0), std::numeric_limits<int>::min()); }},
        {"float 0.1", [] { AESHelper::SetEncryptedFloat("k", 0.1f); }, "0.1",
         [] { EXPECT_EQ(AESHelper::GetEncryptedFloat("k", 0.0f), 0.1f); }},
        {"small float", [] { AESHelper::SetEncryptedFloat("k", 0.00001f); }, "1E-05",
         [] { EXPECT_FLOAT_EQ(AESHelper::GetEncryptedFloat("k", 0.0f), 0.00001f); }},
        {"large float", [] { AESHelper::SetEncryptedFloat("k", 15000000.0f); }, "1.5E+07",
         [] { EXPECT_EQ(AESHelper::GetEncryptedFloat("k", 0.0f), 15000000.0f); }},
        {"float rounded to 7 digits", [] { AESHelper::SetEncryptedFloat("k", 123.456789f); }, "123.4568",
         [] { EXPECT_EQ(AESHelper::GetEncryptedFloat("k", 0.0f), 123.4568f); }},
        {"whole float", [] { AESHelper::SetEncryptedFloat("k", -100.0f); }, "-100",
         [] { EXPECT_EQ(AESHelper::GetEncryptedFloat("k", 0.0f), -100.0f); }},
        {"string", [] { AESHelper::SetEncryptedString("k", "うさぎ ear"); }, "うさぎ ear",
         [] { EXPECT_EQ(AESHelper::GetEncryptedString("k", "-"), "うさぎ ear"); }},
        {"2D vector", [] { AESHelper::SetEncryptedVector2("k", Vec2(0.1f, -2.0f)); }, R"({"x":0.1,"y":-2.0})",
         [] {
             // The coordinates are compared exactly: the short decimal 0.1 must lead back to the
             // same float.
             Vec2 v = AESHelper::GetEncryptedVector2("k");
             EXPECT_EQ(v.x, 0.1f);
             EXPECT_EQ(v.y, -2.0f);
         }},
        {"3D vector", [] { AESHelper::SetEncryptedVector3("k", Vec3(1.5f, 0.0f, 3.25f)); },
         R"({"x":1.5,"y":0.0,"z":3.25})",
         [] {
             Vec3 v = AESHelper::GetEncryptedVector3("k");
             EXPECT_EQ(v.x, 1.5f);
             EXPECT_EQ(v.y, 0.0f);
             EXPECT_EQ(v.z, 3.25f);
         }},
        {"list of records",
         [] {
             AESHelper::SetEncryptedList<TestEntry>("k", {{"あ", 3}, {"b", -1}});
         },
         R"({"list":[{"name":"あ","score":3},{"name":"b","score":-1}]})",
         [] {
             EXPECT_EQ(AESHelper::GetEncryptedList<TestEntry>("k"), (std::vector<TestEntry>{{"あ", 3}, {"b", -1}}));
         }},
        {"list of strings",
         [] {
             // The quotes in the second element have to be escaped in the stored JSON and come
             // back without the escapes.
             AESHelper::SetEncryptedList<std::string>("k", {"a", "\"q\""});
         },
         R"({"list":["a","\"q\""]})",
         [] {
             EXPECT_EQ(AESHelper::GetEncryptedList<std::string>("k"), (std::vector<std::string>{"a", "\"q\""}));
         }},
        {"dictionary",
         [] {
             AESHelper::SetEncryptedDictionary("k", Dictionary{{"b", "2"}, {"a", "1"}});
         },
         R"({"keys":["a","b"],"values":["1","2"]})",
         [] {
             EXPECT_EQ(AESHelper::GetEncryptedDictionary("k"), (Dictionary{{"a", "1"}, {"b", "2"}}));
         }},
    };
}

}  // namespace

TEST_F(StoreTest, EncryptedEntryIsBase64OfTheCipherTextOfThePlainText) {
    for (const PlainTextCase& c : PlainTextCases()) {
        SCOPED_TRACE(c.name);
        c.set();
        // Numbers are string entries too once encrypted, so the type is checked before the text is
        // read.
        ASSERT_EQ(prefs().TypeOf("k"), Keepbox::EntryType::String);
        const std::string stored = prefs().GetString("k");
        // Comparing with a fresh encryption works because equal text and key give equal output.
        EXPECT_EQ(stored, EncryptWith(c.plain, kTestKey));
        EXPECT_EQ(DecryptWith(stored, kTestKey), c.plain);
        c.expectReadBack();
    }
}

TEST_F(StoreTest, WithEncryptionOffTheEntryIsThePlainText) {
    manager->SetUseEncryption(false);
    for (const PlainTextCase& c : PlainTextCases()) {
        SCOPED_TRACE(c.name);
        c.set();
        ASSERT_EQ(prefs().TypeOf("k"), Keepbox::EntryType::String);
        EXPECT_EQ(prefs().GetString("k"), c.plain);
        c.expectReadBack();
    }
}

TEST_F(StoreTest, BoolIsEncryptedDigitOrPlainIntEntry) {
    // A bool becomes the digit 1 or 0 and is then encrypted. The reads below pass the opposite
    // value as default, so a default returned by mistake would show.
    AESHelper::SetEncryptedBool("on", true);
    AESHelper::SetEncryptedBool("offValue", false);
    EXPECT_EQ(DecryptWith(prefs().GetString("on"), kTestKey), "1");
    EXPECT_EQ(DecryptWith(prefs().GetString("offValue"), kTestKey), "0");
    EXPECT_TRUE(AESHelper::GetEncryptedBool("on", false));
    EXPECT_FALSE(AESHelper::GetEncryptedBool("offValue", true));

    // Any number other than 1 is false; a text that is not a number gives the default.
    prefs().SetString("two", EncryptWith("2", kTestKey));
    prefs().SetString("word", EncryptWith("yes", kTestKey));
    // 2 is a number, so the default true is not used and the answer is false; yes is no number, so
    // the default is.
    EXPECT_FALSE(AESHelper::GetEncryptedBool("two", true));
    EXPECT_TRUE(AESHelper::GetEncryptedBool("word", true));
    EXPECT_TRUE(AESHelper::GetEncryptedBool("absent", true));

    // With encryption off a bool is stored as an int entry, unlike the values in the table, which
    // stay strings.
    manager->SetUseEncryption(false);
    AESHelper::SetEncryptedBool("plain", true);
    EXPECT_EQ(prefs().TypeOf("plain"), Keepbox::EntryType::Int);
    EXPECT_EQ(prefs().GetInt("plain"), 1);
    EXPECT_TRUE(AESHelper::GetEncryptedBool("plain", false));
    AESHelper::SetEncryptedBool("plain", false);
    // The default -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(prefs().GetInt("plain", -1), 0);
    EXPECT_FALSE(AESHelper::GetEncryptedBool("plain", true));
    EXPECT_TRUE(AESHelper::GetEncryptedBool("absent", true));
    // The string entry written with encryption on is not an int entry: the default.
    EXPECT_TRUE(AESHelper::GetEncryptedBool("offValue", true));
}

TEST_F(StoreTest, EmptyStringIsOneCipherBlockWithEncryptionAndTheDefaultWithout) {
    AESHelper::SetEncryptedString("name", "");
    // Padding turns an empty text into one full 16-byte block, and 16 bytes take 24 Base64
    // characters, six groups of four.
    EXPECT_EQ(prefs().GetString("name").size(), 24u);
    EXPECT_EQ(AESHelper::GetEncryptedString("name", "default"), "");

    manager->SetUseEncryption(false);
    AESHelper::SetEncryptedString("name", "");
    EXPECT_TRUE(prefs().HasKey("name"));
    EXPECT_EQ(prefs().GetString("name", "absent"), "");
    // The entry exists, yet without encryption an empty text reads like an absent one and gives
    // the default. The encrypted form above keeps the two apart.
    EXPECT_EQ(AESHelper::GetEncryptedString("name", "default"), "default");
}

TEST_F(StoreTest, EqualValuesGiveEqualStoredTexts) {
    // The encryption has no random part, so 1234 gives the same text under both names. The
    // comparisons with EncryptWith depend on this.
    AESHelper::SetEncryptedInt("a", 1234);
    AESHelper::SetEncryptedInt("b", 1234);
    AESHelper::SetEncryptedInt("c", 1235);
    EXPECT_EQ(prefs().GetString("a"), prefs().GetString("b"));
    EXPECT_NE(prefs().GetString("a"), prefs().GetString("c"));
}

TEST_F(StoreTest, TextThatIsNotANumberGivesTheDefault) {
    // Each of these decrypts; it is the parse that fails and leads to the default. For example 12x
    // has a trailing letter, 1.5 is not an integer and 99999999999 does not fit in 32 bits.
    for (const char* text : {"abc", "", " ", "12x", "1.5", "99999999999"}) {
        SCOPED_TRACE(text);
        prefs().SetString("n", EncryptWith(text, kTestKey));
        EXPECT_EQ(AESHelper::GetEncryptedInt("n", -9), -9);
        EXPECT_FALSE(AESHelper::GetEncryptedBool("n", false));
    }
    // White space around a number is accepted, unlike white space alone.
    prefs().SetString("n", EncryptWith(" -17 ", kTestKey));
    EXPECT_EQ(AESHelper::GetEncryptedInt("n", 0), -17);
    prefs().SetString("f", EncryptWith("ear", kTestKey));
    EXPECT_EQ(AESHelper::GetEncryptedFloat("f", 2.5f), 2.5f);
}

TEST_F(StoreTest, UndecodableEntriesFailNamingTheKey) {
    // 32 characters long, so it is a usable AES-256 key and the entry fails on its content, not on
    // the key's length.
    const std::string wrongKey = "vutsrqponmlkjihgfedcba9876543210";
    struct Case {
        const char* name;
        std::string stored;
        const char* why;
    };
    // Ordered by how far decoding gets: abc fails on its length and ab!d on the alphabet; abcd
    // decodes to 3 bytes and 12345678 to 6, neither a whole block; the last entry decrypts but
    // ends in bad padding.
    const Case cases[] = {
        {"three letters", "abc", "its length 3 is not a multiple of 4"},
        {"outside the alphabet", "ab!d", "outside the alphabet"},
        {"not whole blocks", "abcd", "3 bytes are not whole 16-byte blocks"},
        {"clear digits", "12345678", "not whole 16-byte blocks"},
        {"another key", EncryptWith("12345", wrongKey), "padding is not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().SetString("langID", c.stored);
        try {
            AESHelper::GetEncryptedInt("langID", 0);
            ADD_FAILURE() << "no error";
        } catch (const StoredValueError& error) {
            EXPECT_NE(std::string(error.what()).find("\"langID\""), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
        }
        // The other getters must throw as well: a broken entry must not turn into a default, which
        // would pass for a missing value.
        EXPECT_THROW(AESHelper::GetEncryptedString("langID", ""), StoredValueError);
        EXPECT_THROW(AESHelper::GetEncryptedBool("langID", false), StoredValueError);
    }
}

TEST_F(StoreTest, DecryptedNoiseIsAnErrorAndAByteOrderMarkIsDropped) {
    // Under a wrong key the padding check passes now and then; the bytes it yields are then noise. This
    // entry is such a case by construction: its last byte is valid padding, the rest is not UTF-8.
    engine::crypto::Bytes block(15, 0xFF);
    // A final 0x01 is valid padding of one byte, so the 15 bytes of 0xFF remain as the plain text,
    // and 0xFF cannot occur in UTF-8.
    block.push_back(0x01);
    const engine::crypto::Bytes iv(16, 0);
    // The block goes in whole with its padding already in place, and the result is stored past
    // AESHelper, whose setters would refuse such text.
    prefs().SetString("noise", engine::crypto::Base64::Encode(engine::crypto::Aes::EncryptCbcBlocks(
                                   block, engine::crypto::AsBytes(kTestKey), iv)));
    EXPECT_THROW(AESHelper::GetEncryptedInt("noise", 0), StoredValueError);
    EXPECT_THROW(AESHelper::GetEncryptedString("noise", ""), StoredValueError);

    // The three bytes are the UTF-8 byte order mark. The literal is split because a hex escape
    // takes in the hex digits that follow, so 42 would otherwise become part of the last byte's
    // escape.
    prefs().SetString("bom", EncryptWith("\xEF\xBB\xBF"
                                         "42",
                                         kTestKey));
    EXPECT_EQ(AESHelper::GetEncryptedInt("bom", 0), 42);
    EXPECT_EQ(AESHelper::GetEncryptedString("bom", ""), "42");
}

TEST_F(StoreTest, ValuesWrittenWithTheOtherSettingReadAsTheCurrentOne) {
    manager->SetUseEncryption(false);
    AESHelper::SetEncryptedInt("clear", 12);
    manager->SetUseEncryption(true);
    // The plain text 12 has two characters, so reading it as cipher text fails at the Base64
    // length.
    EXPECT_THROW(AESHelper::GetEncryptedInt("clear", 0), StoredValueError);

    AESHelper::SetEncryptedInt("cipher", 12);
    AESHelper::SetEncryptedString("text", "hello");
    const std::string storedText = prefs().GetString("text");
    manager->SetUseEncryption(false);
    // The cipher text is now taken as plain text: it is no number, so the int getter gives its
    // default, and the string getter below returns the stored Base64 itself.
    EXPECT_EQ(AESHelper::GetEncryptedInt("cipher", 5), 5);
    EXPECT_EQ(AESHelper::GetEncryptedString("text", ""), storedText);
}

TEST_F(StoreTest, AChangedKeyTakesEffectOnTheNextCall) {
    AESHelper::SetEncryptedString("s", "ear");
    manager->encryptionKey = "another key";
    // The entry was written under the old key, and changing the key does not convert what is
    // stored; it has to be written again.
    EXPECT_THROW(AESHelper::GetEncryptedString("s", ""), StoredValueError);
    AESHelper::SetEncryptedString("s", "ear");
    // Key text is filled with spaces up to 32 characters: this one has 11, so 21 are added.
    EXPECT_EQ(prefs().GetString("s"), EncryptWith("ear", "another key" + std::string(21, ' ')));
    EXPECT_EQ(AESHelper::GetEncryptedString("s", ""), "ear");
}

TEST_F(StoreTest, EmptyKeyTextEncryptsWith32Spaces) {
    manager->encryptionKey = "";
    AESHelper::SetEncryptedInt("n", 7);
    EXPECT_EQ(DecryptWith(prefs().GetString("n"), std::string(32, ' ')), "7");
    EXPECT_EQ(AESHelper::GetEncryptedInt("n", 0), 7);
}

TEST_F(StoreTest, KeyTextOutsideAsciiFailsEveryEncryptionAndDecryption) {
    // Stored while the key is still usable, so that there is an entry to decrypt below; an absent
    // one would give the default without needing the key.
    AESHelper::SetEncryptedInt("n", 7);
    manager->encryptionKey = "鍵";  // 1 character and 31 spaces, 34 bytes
    EXPECT_THROW(AESHelper::SetEncryptedInt("m", 1), std::invalid_argument);
    // Encryption fails before the store is touched, so no entry is left behind.
    EXPECT_FALSE(prefs().HasKey("m"));
    try {
        AESHelper::GetEncryptedInt("n", 0);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        // The length is counted in UTF-8 bytes after the filling with spaces, 3 + 31 = 34, not in
        // characters.
        EXPECT_NE(std::string(error.what()).find("34 bytes"), std::string::npos) << error.what();
        EXPECT_EQ(std::string(error.what()).find("鍵"), std::string::npos) << "the key must not be shown";
    }
}

TEST_F(StoreTest, StringThatIsNotUtf8IsRefusedBeforeWriting) {
    // 0xC3 opens a two-byte sequence, and an opening bracket cannot continue it. Stored anyway,
    // such text could not be read back, as the getters reject plain text that is not UTF-8.
    EXPECT_THROW(AESHelper::SetEncryptedString("s", "\xC3("), std::invalid_argument);
    EXPECT_FALSE(prefs().HasKey("s"));
}

TEST_F(StoreTest, CommaDecimalCultureWritesACommaAndReadsItBack) {
    engine::CultureInfo comma;
    comma.name = "de_DE.UTF-8";
    comma.decimalSeparator = ",";
    comma.groupSeparator = ".";
    // The decimal mark follows the current culture, so the stored text depends on this setting
    // while the value read back must not.
    engine::Culture::SetCurrent(comma);
    AESHelper::SetEncryptedFloat("time", 12.5f);
    EXPECT_EQ(DecryptWith(prefs().GetString("time"), kTestKey), "12,5");
    EXPECT_EQ(AESHelper::GetEncryptedFloat("time", 0.0f), 12.5f);
    AESHelper::SetEncryptedFloat("tiny", -0.000015f);
    EXPECT_EQ(DecryptWith(prefs().GetString("tiny"), kTestKey), "-1,5E-05");
    EXPECT_EQ(AESHelper::GetEncryptedFloat("tiny", 0.0f), -0.000015f);

    // A value written under the other decimal mark keeps its value instead of reading the mark as a
    // group mark (which would turn 1.5 into 15); group marks, which the store never writes, do not read.
    prefs().SetString("dot", EncryptWith("1.5", kTestKey));
    EXPECT_EQ(AESHelper::GetEncryptedFloat("dot", 0.0f), 1.5f);
    prefs().SetString("grouped", EncryptWith("1.234,5", kTestKey));
    // The default comes back: the group mark makes the text unreadable as a number instead of
    // giving 1234.5.
    EXPECT_EQ(AESHelper::GetEncryptedFloat("grouped", -1.0f), -1.0f);

    engine::Culture::SetCurrent(engine::Culture::Invariant());
    // Written as 12,5 and still read as 12.5 now that the decimal mark is a dot.
    EXPECT_EQ(AESHelper::GetEncryptedFloat("time", 0.0f), 12.5f);
}

TEST_F(StoreTest, CompareDifferencesSubtractTheStoredValues) {
    struct Case {
        int a, b, difference;
    };
    // The last two cases leave the range of int and wrap around: 2147483647 - (-1) is 2^31 and
    // becomes the minimum, and the minimum less 1 becomes the maximum. Signed overflow is
    // undefined in C++, so the subtraction must not be done directly in int.
    const Case cases[] = {
        {5, 3, 2},
        {3, 5, -2},
        {std::numeric_limits<int>::max(), -1, std::numeric_limits<int>::min()},
        {std::numeric_limits<int>::min(), 1, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
        AESHelper::SetEncryptedInt("a", c.a);
        AESHelper::SetEncryptedInt("b", c.b);
        EXPECT_EQ(AESHelper::CompareIntDifference("a", "b"), c.difference);
    }
    // An absent entry counts as 0. The entry a still holds the minimum from the last case, so the
    // difference is that minimum.
    EXPECT_EQ(AESHelper::CompareIntDifference("a", "absent"), std::numeric_limits<int>::min());
    AESHelper::SetEncryptedFloat("x", 1.5f);
    AESHelper::SetEncryptedFloat("y", 0.25f);
    EXPECT_EQ(AESHelper::CompareFloatDifference("x", "y"), 1.25f);
    EXPECT_EQ(AESHelper::CompareFloatDifference("absent", "y"), -0.25f);
}

TEST_F(StoreTest, DeletingRemovesEntriesAndLogs) {
    AESHelper::SetEncryptedInt("langID", 1);
    AESHelper::SetEncryptedInt("clearCount", 2);
    // Written straight to the preferences without AESHelper, to see that deleting everything
    // reaches such entries too.
    prefs().SetInt("hasSeenOP", 1);
    prefs().SetInt("hasSeenED", 1);

    AESHelper::DeleteEncryptedKey("langID");
    EXPECT_FALSE(prefs().HasKey("langID"));
    EXPECT_EQ(AESHelper::GetEncryptedInt("clearCount", 0), 2);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "langIDのキーを削除しました"));

    AESHelper::DeleteAllEncryptedData();
    EXPECT_TRUE(prefs().Keys().empty());
    EXPECT_EQ(prefs().GetInt("hasSeenOP", -1), -1);
    EXPECT_EQ(prefs().GetInt("hasSeenED", -1), -1);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "すべてのデータを削除しました。"));
}

TEST_F(StoreTest, JsonGettersFailOnTextThatIsNotTheirJson) {
    const std::function<void()> getters[] = {
        [] { AESHelper::GetEncryptedVector2("j"); },
        [] { AESHelper::GetEncryptedVector3("j"); },
        [] { AESHelper::GetEncryptedList<TestEntry>("j"); },
        [] { AESHelper::GetEncryptedDictionary("j"); },
    };
    // No JSON at all, an object that breaks off, an array in place of an object, and an object
    // whose members have the wrong types. The last one carries x, list and keys together so that
    // one text serves the four getters.
    for (const char* text : {"not json", R"({"x":)", "[1,2]", R"({"x":"left","list":{},"keys":7})"}) {
        SCOPED_TRACE(text);
        // Written through the string setter, so decryption succeeds and the failure comes from
        // reading the JSON.
        AESHelper::SetEncryptedString("j", text);
        for (const auto& get : getters) EXPECT_THROW(get(), StoredValueError);
    }
}

TEST(AESHelperWithoutManager, AbsentEntriesGiveDefaultsAndEverythingElseFails) {
    // A bare world instead of the StoreTest fixture, which supplies a manager.
    engine::testing::World world;
    // These getters give the default for an absent entry without needing the manager.
    EXPECT_EQ(AESHelper::GetEncryptedInt("difficultyNum", 3), 3);
    EXPECT_EQ(AESHelper::GetEncryptedFloat("time", 1.5f), 1.5f);
    EXPECT_EQ(AESHelper::GetEncryptedString("name", "rabbit"), "rabbit");
    EXPECT_TRUE(AESHelper::GetEncryptedList<TestEntry>("HighScore_Normal").empty());
    EXPECT_TRUE(AESHelper::GetEncryptedDictionary("d").empty());
    EXPECT_EQ(AESHelper::GetEncryptedVector2("v").x, 0.0f);

    // Demands the exact message, and ADD_FAILURE covers a call that returns normally.
    auto expectMissingManager = [](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const InvalidOperationError& error) {
            EXPECT_EQ(error.what(), kManagerMissing);
        }
    };
    // A bool needs the manager even when its entry is absent: the setting decides whether a string
    // or an int entry counts.
    expectMissingManager([] { AESHelper::GetEncryptedBool("gameClear", false); });

    const std::function<void()> setters[] = {
        [] { AESHelper::SetEncryptedInt("k", 1); },
        [] { AESHelper::SetEncryptedFloat("k", 1.0f); },
        [] { AESHelper::SetEncryptedString("k", "x"); },
        [] { AESHelper::SetEncryptedBool("k", true); },
        [] {
            AESHelper::SetEncryptedList<TestEntry>("k", {{"a", 1}});
        },
        [] {
            AESHelper::SetEncryptedVector2("k", {1, 2});
        },
        [] {
            AESHelper::SetEncryptedVector3("k", {1, 2, 3});
        },
        [] {
            AESHelper::SetEncryptedDictionary("k", {{"a", "b"}});
        },
    };
    for (const auto& set : setters) expectMissingManager(set);
    // The setters must fail before writing, so none of them leaves an entry.
    EXPECT_FALSE(world.prefs().HasKey("k"));

    // With an entry present the getters need the manager, so calls like those that gave defaults
    // above now fail.
    world.prefs().SetString("k", "AAAAAAAAAAAAAAAAAAAAAA==");
    expectMissingManager([] { AESHelper::GetEncryptedInt("k", 0); });
    expectMissingManager([] { AESHelper::GetEncryptedString("k", ""); });
    expectMissingManager([] { AESHelper::GetEncryptedList<TestEntry>("k"); });
}

namespace {

// Reads "langID" every frame, as a localized label does, and counts how far each step got.
class LangIdReader : public engine::Component {
public:
    // started less finished is the number of updates cut short by an exception.
    int started = 0;
    int finished = 0;
    int value = -1;
    void Update() override {
        ++started;
        // When this throws, value keeps its last reading and finished is not raised.
        value = AESHelper::GetEncryptedInt("langID", 0);
        ++finished;
    }
};

}  // namespace

TEST_F(StoreTest, UndecodableEntryEndsTheReadingStepAndTheFrameGoesOn) {
    // Two readers of the same entry, to show that an error in one does not keep the other from
    // running.
    auto& reader = world.CreateObject("Label").AddComponent<LangIdReader>();
    auto& other = world.CreateObject("Other").AddComponent<LangIdReader>();
    AESHelper::SetEncryptedInt("langID", 1);
    world.Step();
    EXPECT_EQ(reader.value, 1);

    prefs().SetString("langID", "abc");
    world.ClearLogs();
    // Two frames with the broken entry: started goes from 1 to 3, while finished stays at 1.
    world.Step(2);
    EXPECT_EQ(reader.started, 3);
    EXPECT_EQ(reader.finished, 1);
    EXPECT_EQ(other.started, 3);
    // One line per component and frame, so a lasting error is reported again and not just the
    // first time.
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "on 'Label'"), 2) << world.LogText();
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "on 'Other'"), 2) << world.LogText();
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "the entry \"langID\" is not Base64 text")) << world.LogText();
}

namespace {

// Balanced brackets form a valid JSON array of that depth: Nest(3) is [[[]]].
std::string Nest(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Gives a fixed text when nothing is thrown, so that the callers' searches fail and print it.
// Exceptions of other types pass through.
std::string MessageOf(const std::function<void()>& get) {
    try {
        get();
    } catch (const StoredValueError& error) {
        return error.what();
    }
    return "(no StoredValueError)";
}

}  // namespace

TEST_F(StoreTest, StoredJsonIsReadWithinTheNestingAndSizeBounds) {
    // The vector's object is one level; an extra member may nest 255 more.
    AESHelper::SetEncryptedString("spot", R"({"x":1,"y":2,"w":)" + Nest(255) + "}");
    EXPECT_EQ(AESHelper::GetEncryptedVector2("spot"), Vec2(1, 2));
    // 1 + 256 = 257 levels is one too many, even though the deep member is no part of the vector.
    AESHelper::SetEncryptedString("spot", R"({"x":1,"y":2,"w":)" + Nest(256) + "}");
    std::string message = MessageOf([] { AESHelper::GetEncryptedVector2("spot"); });
    EXPECT_NE(message.find("\"spot\""), std::string::npos) << message;
    EXPECT_NE(message.find("nests deeper than 256 levels"), std::string::npos) << message;

    std::string atCap = R"({"x":1,"y":2})";
    // Spaces after the object are valid JSON, so the text can be filled to exactly 16 * 1024 *
    // 1024 = 16777216 bytes without changing its meaning.
    atCap.append(16u * 1024u * 1024u - atCap.size(), ' ');
    AESHelper::SetEncryptedString("spot", atCap);
    EXPECT_EQ(AESHelper::GetEncryptedVector2("spot"), Vec2(1, 2));
    // One byte more fails on size alone, as the added space is as harmless to the JSON as the ones
    // before it.
    AESHelper::SetEncryptedString("spot", atCap + " ");
    message = MessageOf([] { AESHelper::GetEncryptedVector2("spot"); });
    EXPECT_NE(message.find("larger than 16777216 bytes"), std::string::npos) << message;
}

TEST_F(StoreTest, ErrorsShowOnlyTheStartOfABadStoredValue) {
    // Far longer than the 400 bytes allowed for a message below, so a value copied in full would
    // show.
    const std::string longText(100000, 'z');
    // Four errors that quote stored text: a wrong element type, a wrong member type, a duplicate
    // key and a syntax error.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"an int list element",
         [&] {
             AESHelper::SetEncryptedString("k", R"({"list":[")" + longText + R"("]})");
             AESHelper::GetEncryptedList<int>("k");
         }},
        {"a float",
         [&] {
             AESHelper::SetEncryptedString("k", R"({"x":")" + longText + R"("})");
             AESHelper::GetEncryptedVector2("k");
         }},
        {"a repeated dictionary key",
         [&] {
             // A key that occurs twice is refused, not resolved by keeping one of its two values.
             AESHelper::SetEncryptedString(
                 "k", R"({"keys":[")" + longText + R"(",")" + longText + R"("],"values":["a","b"]})");
             AESHelper::GetEncryptedDictionary("k");
         }},
        {"a bad token",
         [&] {
             // The tab is a real control character here, which JSON forbids inside a string, so
             // parsing stops at the end of the long token.
             AESHelper::SetEncryptedString("k", R"({"list":[")" + longText + "\t\"]}");
             AESHelper::GetEncryptedList<int>("k");
         }},
    };
    for (const auto& [name, get] : cases) {
        SCOPED_TRACE(name);
        const std::string message = MessageOf(get);
        EXPECT_NE(message.find("\"k\""), std::string::npos) << message.substr(0, 300);
        // The quoted value is cut after its first part and marked with an ellipsis, while the name
        // of the entry stays complete.
        EXPECT_NE(message.find("zzzz…"), std::string::npos) << message.substr(0, 300);
        EXPECT_LT(message.size(), 400u) << message.substr(0, 300);
    }
}
