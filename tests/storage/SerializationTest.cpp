/*
 * These tests fix the JSON shapes the store relies on: a list wrapper, a keys-and-values wrapper
 * for dictionaries, and vectors of floats. Values are turned into JSON, often dumped to text and
 * parsed again, and then compared. Missing or unknown members are tolerated, while wrong types,
 * numbers out of range and keys that do not pair up must throw. The StoreTest case takes the same
 * dictionary errors through AESHelper, where they surface as a StoredValueError naming the stored
 * key.
 */
#include "storage/AESHelper.h"
#include "storage/SerializableVector2.h"
#include "storage/SerializableVector3.h"
#include "storage/Serialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/storage/StoreFixture.h"

using game::AESHelper;
using game::SerializableVector2;
using game::SerializableVector3;
using game::Serialization;
using game::detail::OrderedJson;
using storagetest::StoreTest;
using storagetest::TestEntry;

using StringPairs = Serialization<std::string, std::string>;

// Pairing goes by index: "b" takes "2", "a" takes "1", and the surplus third value is ignored. The
// map sorts its keys, but the JSON keeps the lists' own order and the surplus value.
TEST(Serialization, DictionaryWrapperPairsKeysWithValuesInOrder) {
    StringPairs pairs;
    pairs.keys = {"b", "a"};
    pairs.values = {"2", "1", "unused"};
    EXPECT_EQ(pairs.ToDictionary(), (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(pairs.ToJson().dump(), R"({"keys":["b","a"],"values":["2","1","unused"]})");
    const StringPairs fromMap(std::map<std::string, std::string>{{"x", "1"}, {"y", "2"}});
    EXPECT_EQ(fromMap.keys, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(fromMap.values, (std::vector<std::string>{"1", "2"}));
}

TEST(Serialization, DictionaryWrapperFailsOnAMissingValueOrARepeatedKey) {
    StringPairs shortValues;
    shortValues.keys = {"a", "b", "c"};
    shortValues.values = {"1"};
    // A try block is used so that the message can be examined too; the ADD_FAILURE catches the
    // case where nothing is thrown.
    try {
        shortValues.ToDictionary();
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("keys[1] has no value"), std::string::npos) << error.what();
    }

    StringPairs repeated;
    // Index 2 repeats "a" and index 3 has no value. Reporting the repeat shows that entries are
    // checked in order, each for both faults, and not all lengths first.
    repeated.keys = {"a", "b", "a", "c"};
    repeated.values = {"1", "2", "3"};  // the repeat comes before the first missing value
    try {
        repeated.ToDictionary();
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("keys[2] is \"a\" again"), std::string::npos) << error.what();
    }
}

TEST_F(StoreTest, DictionaryEntriesThatDoNotPairUpFailNamingTheKey) {
    struct Case {
        const char* json;
        const char* why;
    };
    // The first two lists parse and fail on pairing; the third fails earlier, on the type of an
    // element. All three must reach the caller as the same exception type, with the specific
    // reason kept in its text.
    const Case cases[] = {
        {R"({"keys":["a","b"],"values":["1"]})", "has no value"},
        {R"({"keys":["a","a"],"values":["1","2"]})", "repeats a key"},
        {R"({"keys":["a"],"values":[1]})", "values[0]: expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AESHelper::SetEncryptedString("dict", c.json);
        try {
            AESHelper::GetEncryptedDictionary("dict");
            ADD_FAILURE() << "no error";
        } catch (const game::StoredValueError& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find("\"dict\" is not a dictionary"), std::string::npos) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
    }
    // A missing "keys" member reads as an empty list, so the lone value is surplus and the result
    // is an empty dictionary, not an error.
    AESHelper::SetEncryptedString("dict", R"({"values":["1"],"other":3})");
    EXPECT_TRUE(AESHelper::GetEncryptedDictionary("dict").empty());
}

TEST(Serialization, RecordElementsReadLeniently) {
    const OrderedJson json = OrderedJson::parse(R"({"list":[{"score":4,"name":"a","rank":1},{"name":"b"}]})");
    EXPECT_EQ(Serialization<TestEntry>::FromJson(json).list, (std::vector<TestEntry>{{"a", 4}, {"b", 0}}))
        << "unknown members are skipped, missing ones keep their defaults";

    // In turn: a name that is no string, a fractional score, an element that is no object, a list
    // that is no array, and a root that is no object. Leniency covers absent and extra members,
    // not wrong types.
    for (const char* bad : {R"({"list":[{"name":3}]})", R"({"list":[{"score":1.5}]})", R"({"list":[7]})",
                            R"({"list":{"name":"a"}})", R"(["a"])"}) {
        SCOPED_TRACE(bad);
        EXPECT_ANY_THROW(Serialization<TestEntry>::FromJson(OrderedJson::parse(bad)));
    }
}

TEST(Serialization, IntegerElementsMustBeWholeAndInRange) {
    EXPECT_EQ(Serialization<int>::FromJson(OrderedJson::parse(R"({"list":[-2147483648,2147483647]})")).list,
              (std::vector<int>{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}));
    // 2147483648 is one above the largest int and must not wrap round; 1.5 must not be truncated,
    // nor "1" converted from text.
    for (const char* bad : {R"({"list":[2147483648]})", R"({"list":[1.5]})", R"({"list":["1"]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Serialization<int>::FromJson(OrderedJson::parse(bad)), std::invalid_argument);
    }
}

TEST(Serialization, VectorFloatsRoundTripExactly) {
    // Covers a fraction with no exact binary form, both ends of the float range, and the
    // infinities, which JSON numbers cannot express.
    const float values[] = {0.1f,
                            -2.0f,
                            1.0e-38f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float value : values) {
        SCOPED_TRACE(value);
        const SerializableVector3 written(engine::Vec3(value, -value, 0.5f));
        // Dumping and parsing again sends the value through text, where lost digits would show;
        // handing over the JSON object directly would hide them.
        const OrderedJson json = OrderedJson::parse(written.ToJson().dump());
        const SerializableVector3 read = SerializableVector3::FromJson(json);
        EXPECT_EQ(read.x, value);
        EXPECT_EQ(read.y, -value);
        EXPECT_EQ(read.z, 0.5f);
    }
    const SerializableVector2 nan(engine::Vec2(std::nanf(""), 1.0f));
    EXPECT_EQ(nan.ToJson().dump(), R"({"x":"NaN","y":1.0})");
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(SerializableVector2::FromJson(nan.ToJson()).x));

    // The absent x stays 0, the unknown w is skipped, and the whole number 2 is accepted for a
    // float.
    const SerializableVector2 partial = SerializableVector2::FromJson(OrderedJson::parse(R"({"y":2,"w":9})"));
    EXPECT_EQ(partial.x, 0.0f);
    EXPECT_EQ(partial.y, 2.0f);
    // 1e300 fits a double but exceeds the float maximum of about 3.4e38, so it is refused and not
    // turned into infinity. Text is refused too unless it stands for a special value such as
    // "NaN".
    EXPECT_THROW(SerializableVector2::FromJson(OrderedJson::parse(R"({"x":1e300})")), std::invalid_argument);
    EXPECT_THROW(SerializableVector2::FromJson(OrderedJson::parse(R"({"x":"1"})")), std::invalid_argument);
}
