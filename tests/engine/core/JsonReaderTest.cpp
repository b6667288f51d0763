/*
 * Checks that JSON is read within fixed bounds on depth and size, and that failures come back as
 * results with short messages. Texts are built in code just inside and just outside a limit, then
 * parsed from memory or, for the size cap, from files in a temporary folder as well. Where a text
 * is accepted, the outcome is compared with its source, with a written-out result or with what
 * nlohmann's parser makes of the same text. Options lower the depth limit and name an object whose
 * members may be dropped one by one.
 */
#include "engine/core/JsonReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

namespace {

using engine::JsonFault;
using engine::JsonReader;
using Json = nlohmann::ordered_json;

std::string Arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// The innermost value is the number 1, which is not a level of its own: Objects(256) has to read
// under a limit of 256.
std::string Objects(std::size_t levels) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += "{\"a\":";
    text += "1";
    for (std::size_t i = 0; i < levels; ++i) text += "}";
    return text;
}

TEST(JsonReader, NestingIsBoundedOnBothSidesOfTheLimit) {
    ASSERT_EQ(JsonReader::kMaxDepth, 256u);
    struct Case {
        const char* name;
        std::string text;
        bool reads;
    };
    // The unclosed arrays must be reported as too deep and not as a syntax error, so the limit has
    // to act as brackets open, before the missing ends are noticed. A million levels could also
    // exhaust the stack of a reader that recursed without a limit.
    const Case cases[] = {
        {"256 arrays", Arrays(256), true},
        {"257 arrays", Arrays(257), false},
        {"256 objects", Objects(256), true},
        {"257 objects", Objects(257), false},
        {"a scalar at the top", "7", true},
        {"a million arrays", Arrays(1000000), false},
        {"a million unclosed arrays", std::string(1000000, '['), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value set beforehand shows whether a failed parse writes to the output.
        Json out = "untouched";
        const JsonReader::Result read = JsonReader::Parse(c.text, out);
        EXPECT_EQ(read.ok(), c.reads) << read.error;
        if (c.reads) {
            EXPECT_EQ(out.dump(), c.text);
        } else {
            EXPECT_EQ(read.fault, JsonFault::TooDeep);
            EXPECT_EQ(read.error, "nests deeper than 256 levels");
            EXPECT_EQ(out, "untouched");
        }
    }

    JsonReader::Options shallow;
    // The outer array counts as level 1, so the first text below reaches 2 and the second reaches
    // 3.
    shallow.maxDepth = 2;
    Json out;
    EXPECT_TRUE(JsonReader::Parse("[[1],{\"a\":2}]", out, shallow).ok());
    EXPECT_EQ(JsonReader::Parse("[[[1]]]", out, shallow).fault, JsonFault::TooDeep);
}

TEST(JsonReader, SizeIsBoundedOnBothSidesOfTheCap) {
    ASSERT_EQ(JsonReader::kMaxBytes, 16u * 1024u * 1024u);
    std::string atCap = "[\"" + std::string(1024 * 1024, 'x') + "\"]";  // a megabyte of real content
    // JSON allows white space after the value, so padding with spaces brings a valid text to
    // exactly the cap; the newline added below puts it one byte over.
    atCap.append(JsonReader::kMaxBytes - atCap.size(), ' ');
    testsupport::TempFolder temp{"json"};
    testsupport::WriteFile(temp / "at.json", atCap);
    testsupport::WriteFile(temp / "over.json", atCap + "\n");

    Json out;
    EXPECT_TRUE(JsonReader::Parse(atCap, out).ok());
    EXPECT_EQ(out[0].get_ref<const std::string&>().size(), 1024u * 1024u);
    EXPECT_TRUE(JsonReader::ReadFile(temp / "at.json", out).ok());

    const JsonReader::Result text = JsonReader::Parse(atCap + "\n", out);
    EXPECT_EQ(text.fault, JsonFault::TooBig);
    EXPECT_NE(text.error.find("larger than 16777216 bytes"), std::string::npos) << text.error;
    const JsonReader::Result file = JsonReader::ReadFile(temp / "over.json", out);
    EXPECT_EQ(file.fault, JsonFault::TooBig);
    EXPECT_NE(file.error.find("larger than 16777216 bytes"), std::string::npos) << file.error;

    // A file is read only up to one byte past the cap, however large it is.
    std::string start;
    // With a limit of 100 it yields 101 bytes and still succeeds: the extra byte tells a longer
    // file from one that ends on the limit.
    ASSERT_TRUE(JsonReader::ReadText(temp / "over.json", 100, start));
    EXPECT_EQ(start, atCap.substr(0, 101));

    const JsonReader::Result missing = JsonReader::ReadFile(temp / "none.json", out);
    EXPECT_EQ(missing.fault, JsonFault::Unreadable);
    EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
}

TEST(JsonReader, FaultsAreResultsWithShortTexts) {
    const std::string longDigits(100000, '9');
    const std::string longText(100000, 'y');
    struct Case {
        const char* name;
        std::string text;
        JsonFault fault;
        const char* mention;
    };
    // Some texts run to a hundred thousand bytes while the error must stay under 300, so the
    // quoted part has to be cut, as the ellipsis after yyyy shows.
    const Case cases[] = {
        {"a number beyond a double", "{\"g\":1e309}", JsonFault::NumberOutOfRange, "1e309"},
        {"a negative one", "[-1e309]", JsonFault::NumberOutOfRange, "-1e309"},
        {"a hundred thousand digits", longDigits + "e9", JsonFault::NumberOutOfRange, "9999"},
        {"a long string never closed", "[\"" + longText, JsonFault::Syntax, "yyyy"},
        {"a long string with a control character", "[\"" + longText + "\x01\"]", JsonFault::Syntax, "yyyy…"},
        {"trailing text", "{} {}", JsonFault::Syntax, "not valid JSON"},
        {"nothing", "", JsonFault::Syntax, "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json out;
        JsonReader::Result read;
        // nlohmann's parser throws on such input by default; here the fault has to arrive as a
        // result.
        EXPECT_NO_THROW(read = JsonReader::Parse(c.text, out));
        EXPECT_EQ(read.fault, c.fault) << read.error;
        EXPECT_NE(read.error.find(c.mention), std::string::npos) << read.error;
        EXPECT_LT(read.error.size(), 300u) << read.error.substr(0, 300);
    }
    // A whole number too big for 64 bits is still a number.
    Json out;
    // This is 2 to the power 64, one more than an unsigned 64-bit integer holds, so it becomes a
    // double.
    ASSERT_TRUE(JsonReader::Parse("18446744073709551616", out).ok());
    EXPECT_TRUE(out.is_number_float());
}

TEST(JsonReader, ShortTextsCutBetweenCharactersAfterFortyBytes) {
    ASSERT_EQ(JsonReader::kShownBytes, 40u);
    // The count in the message is of bytes, not characters: 41 kana take 123 bytes, 13 of them
    // fill 39, and 84 are left.
    std::string kana;
    for (int i = 0; i < 41; ++i) kana += "う";
    std::string kanaCut;
    for (int i = 0; i < 13; ++i) kanaCut += "う";
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"short", "short"},
        {std::string(40, 'a'), std::string(40, 'a')},
        {std::string(41, 'a'), std::string(40, 'a') + "…(1 more byte)"},
        // 13 of the three-byte characters fit in 40 bytes; the 14th would straddle the cut.
        {kana, kanaCut + "…(84 more bytes)"},
        {"a\nb", "a\\nb"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(JsonReader::Shorten(text), shown);

    EXPECT_EQ(JsonReader::Shown(Json::parse(R"({"a":[1,2]})")), R"({"a":[1,2]})");
    // The quotes of the dumped string count: of 102 bytes the opening quote and 39 letters are
    // shown, which leaves 62.
    EXPECT_EQ(JsonReader::Shown(Json(std::string(100, 'z'))), "\"" + std::string(39, 'z') + "…(62 more bytes)");
    EXPECT_EQ(JsonReader::Shown(nlohmann::json::parse(R"({"b":1,"a":2})")), R"({"a":2,"b":1})");
}

TEST(JsonReader, MembersOfASeparateObjectNestedTooDeeplyAreLeftOut) {
    JsonReader::Options options;
    // The root object is level 1 and entries level 2, so a member's value starts at 3 and may nest
    // two levels. In the first case the member named deep opens level 3, its x level 4 and the
    // array inside that level 5, so deep is dropped, while b ends at level 4 and is kept.
    options.maxDepth = 4;
    options.separateMembersOf = std::vector<std::string>{"entries"};
    struct Case {
        const char* name;
        std::string text;
        std::string result;  // empty: the whole read fails as too deep
        std::vector<std::string> leftOut;
    };
    // Dropping works for members of the entries object at the root. Too much depth under another
    // key, behind an array, or in an entries that is itself an array fails the whole read. The
    // names in leftOut follow the order of the text.
    const Case cases[] = {
        {"one member",
         R"({"v":1,"entries":{"a":[1],"deep":{"x":[[[1]]]},"b":{"y":[2]}},"w":2})",
         R"({"v":1,"entries":{"a":[1],"b":{"y":[2]}},"w":2})",
         {"deep"}},
        {"the last and the first",
         R"({"entries":{"p":[[[[]]]],"q":0,"r":[[[[[[[]]]]]]]}})",
         R"({"entries":{"q":0}})",
         {"p", "r"}},
        {"at the limit", R"({"entries":{"a":[[]]}})", R"({"entries":{"a":[[]]}})", {}},
        {"another object", R"({"other":{"deep":[[[[]]]]},"entries":{}})", "", {}},
        {"an array on the way", R"([{"entries":{"deep":[[[[]]]]}}])", "", {}},
        {"deeper than the members", R"({"entries":[[[[[]]]]]})", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json out;
        const JsonReader::Result read = JsonReader::Parse(c.text, out, options);
        if (c.result.empty()) {
            EXPECT_EQ(read.fault, JsonFault::TooDeep);
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(out.dump(), c.result);
        EXPECT_EQ(read.leftOut, c.leftOut);
    }
    // Without the option the same text fails as a whole.
    Json out;
    JsonReader::Options plain;
    plain.maxDepth = 4;
    EXPECT_EQ(JsonReader::Parse(cases[0].text, out, plain).fault, JsonFault::TooDeep);
}

TEST(JsonReader, ReadsBothKindsOfDocumentAsNlohmannWould) {
    // The value of k is the largest unsigned 64-bit integer, which a detour through a double or a
    // signed integer would change.
    const std::string text = R"({"z":[1,-2,3.5,"s",true,null,{}],"a":{"k":18446744073709551615},"z2":[]})";
    Json ordered;
    ASSERT_TRUE(JsonReader::Parse(text, ordered).ok());
    EXPECT_EQ(ordered, Json::parse(text));
    EXPECT_EQ(ordered.dump(), Json::parse(text).dump());  // member order kept
    nlohmann::json sorted;
    ASSERT_TRUE(JsonReader::Parse(text, sorted).ok());
    EXPECT_EQ(sorted, nlohmann::json::parse(text));
    // A repeated key keeps its last value, as nlohmann's own parser does.
    ASSERT_TRUE(JsonReader::Parse(R"({"a":1,"a":2})", ordered).ok());
    EXPECT_EQ(ordered, Json::parse(R"({"a":1,"a":2})"));
}

// An ordered object with many members is read with an index of its keys: on either side of the size
// where the index starts, nested in another big one, with repeated keys (the last value wins, in the place
// of the first), and with members left out for their depth, it reads as nlohmann's own parser reads it.
TEST(JsonReader, BigOrderedObjectsReadAsNlohmannWouldOnBothSidesOfTheIndex) {
    // The member in the middle holds inner and the others their own index, so nesting two calls
    // puts one big object inside another of the same size.
    auto object = [](int members, const std::string& inner) {
        std::string text = "{";
        for (int i = 0; i < members; ++i) {
            // Every seventh key comes again later: k0 at 7, k1 at 14, ...
            const int key = i % 7 == 6 ? i / 7 : 1000 + i;
            text += (i == 0 ? "\"k" : ",\"k") + std::to_string(key) +
                    "\":" + (i == members / 2 ? inner : std::to_string(i));
        }
        return text + "}";
    };
    for (const int members : {31, 32, 33, 200}) {
        SCOPED_TRACE(members);
        const std::string text = object(members, object(members, "[1,2]"));
        Json ordered;
        ASSERT_TRUE(JsonReader::Parse(text, ordered).ok());
        EXPECT_EQ(ordered.dump(), Json::parse(text).dump());
    }
    JsonReader::Options options;
    options.maxDepth = 4;
    options.separateMembersOf = std::vector<std::string>{"entries"};
    const std::string deep = "[[[[1]]]]";
    std::string entries;
    std::string kept;
    // With entries at level 2, deep reaches level 6 and is dropped, while a plain [i] stops at 3.
    // The dropped members are e3, e13 and so on up to e93, ten of the hundred.
    for (int i = 0; i < 100; ++i) {
        const bool tooDeep = i % 10 == 3;
        entries +=
            (i == 0 ? "\"e" : ",\"e") + std::to_string(i) + "\":" + (tooDeep ? deep : "[" + std::to_string(i) + "]");
        if (!tooDeep) kept += (kept.empty() ? "\"e" : ",\"e") + std::to_string(i) + "\":[" + std::to_string(i) + "]";
    }
    // A key after the left-out ones that repeats a kept one.
    entries += ",\"e0\":[7]";
    // The repeated e0 changes the value in its first place although members after it were dropped
    // in between, so key positions must stay right across removals.
    kept.replace(0, std::string("\"e0\":[0]").size(), "\"e0\":[7]");
    Json out;
    const JsonReader::Result read = JsonReader::Parse("{\"entries\":{" + entries + "}}", out, options);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(out.dump(), "{\"entries\":{" + kept + "}}");
    EXPECT_EQ(read.leftOut.size(), 10u);
}

}  // namespace
