#include "engine/crypto/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using engine::crypto::AsBytes;
using engine::crypto::Base64;
using engine::crypto::Bytes;

TEST(Base64, EncodesAndDecodesRfc4648Vectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Base64::Encode(AsBytes(c.plain)), c.encoded);
        std::optional<Bytes> decoded = Base64::Decode(c.encoded);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(engine::crypto::ToText(*decoded), c.plain);
    }
}

TEST(Base64, DecodingIntoAKeptBufferReplacesItsContent) {
    Bytes kept;
    ASSERT_TRUE(Base64::Decode("Zm9vYmFy", kept));
    EXPECT_EQ(kept, (Bytes{'f', 'o', 'o', 'b', 'a', 'r'}));
    ASSERT_TRUE(Base64::Decode("Zg==", kept));
    EXPECT_EQ(kept, Bytes{'f'});
    ASSERT_TRUE(Base64::Decode("", kept));
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(Base64::Decode("Zm9=v", kept));
    EXPECT_FALSE(Base64::Decode("Zm9v!A==", kept));
}

TEST(Base64, UsesTheStandardAlphabetOnOneLine) {
    // 0xFB 0xFF spells the two last letters of the alphabet: 111110 111111 1111(00).
    EXPECT_EQ(Base64::Encode(Bytes{0xFB, 0xFF}), "+/8=");
    Bytes every(256);
    for (int i = 0; i < 256; ++i) every[i] = static_cast<std::uint8_t>(i);
    Bytes many;
    for (int i = 0; i < 4; ++i) many.insert(many.end(), every.begin(), every.end());
    std::string encoded = Base64::Encode(many);
    EXPECT_EQ(encoded.size(), (many.size() + 2) / 3 * 4);
    EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Base64::Decode(encoded), many);
}

TEST(Base64, StrictDecodingRejectsMalformedText) {
    const char* rejected[] = {
        "Zg=",        // not a whole group
        "Zm9vY",      // not a whole group
        "Zg",         // fill left out
        "====",       // fill only
        "Z===",       // three fill characters
        "Zg==Zg==",   // fill inside the text
        "Zg=A",       // data after fill
        "Zm9*",       // outside the alphabet
        "-_8=",       // the URL-safe alphabet
        "Zm9v\nYmF",  // line break
        "Zm 9",       // space
        "Zh==",       // spare bits set: "Zg==" is the one spelling of "f"
        "Zm9=",       // spare bits set: "Zm8=" is the one spelling of "fo"
        "\xC3\xA9==",
    };
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Base64::Decode(text).has_value());
    }
}

}  // namespace
