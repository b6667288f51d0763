/*
 * Checks AES-256 in CBC mode against known vectors and by round trips, with and without padding.
 * EncryptCbcBlocks and DecryptCbcBlocks take whole blocks and leave padding alone, so the tests
 * use them to look under the padding that EncryptCbc adds and to build last blocks that DecryptCbc
 * must refuse. Failures come in two kinds: a wrong key or IV size, or a partial block given to the
 * block functions, throws std::invalid_argument, while DecryptCbc answers bad padding or a bad
 * ciphertext length with an empty optional or false.
 */
#include "engine/crypto/Aes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using engine::crypto::Aes;
using engine::crypto::Bytes;

// Takes two digits at a time, so "0f" gives the single byte 15. A leftover last digit is dropped
// without an error.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt) and F.2.6 (CBC-AES256.Decrypt): four chained blocks.
const Bytes kNistKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kNistIv = FromHex("000102030405060708090a0b0c0d0e0f");
const Bytes kNistPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710");
const Bytes kNistCipher = FromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
    "9cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461"
    "b2eb05e2c39be9fcda6c19078c6a9d1b");

// The cast keeps the low 8 bits, so seed 1 gives 32, 39, 46 and so on. As 31 is odd, the 256
// possible seeds give 256 different first bytes, hence different keys.
Bytes kTestKey(std::uint8_t seed) {
    Bytes key(Aes::kKeySize);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(seed * 31 + i * 7 + 1);
    return key;
}

const Bytes kZeroIv(Aes::kBlockSize, 0);

TEST(Aes, CbcBlocksMatchNistVectors) {
    EXPECT_EQ(Aes::EncryptCbcBlocks(kNistPlain, kNistKey, kNistIv), kNistCipher);
    EXPECT_EQ(Aes::DecryptCbcBlocks(kNistCipher, kNistKey, kNistIv), kNistPlain);
    // The first block alone: chaining starts from the IV.
    Bytes firstPlain(kNistPlain.begin(), kNistPlain.begin() + 16);
    Bytes firstCipher(kNistCipher.begin(), kNistCipher.begin() + 16);
    EXPECT_EQ(Aes::EncryptCbcBlocks(firstPlain, kNistKey, kNistIv), firstCipher);
}

TEST(Aes, PaddedRoundTripsAddPkcs7Padding) {
    const Bytes key = kTestKey(1);
    // Lengths 0 to 33 cover the empty text, both block boundaries at 16 and 32, and the lengths on
    // either side of them.
    for (std::size_t length = 0; length <= 33; ++length) {
        SCOPED_TRACE(length);
        Bytes plain(length);
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(0xA0 + i);
        Bytes cipher = Aes::EncryptCbc(plain, key, kZeroIv);
        // Between 1 and 16, never 0: length 15 gets one byte, length 16 a whole extra block, and
        // length 33 gets 15 for 48 in all.
        std::size_t padding = Aes::kBlockSize - length % Aes::kBlockSize;
        ASSERT_EQ(cipher.size(), length + padding);

        // Under the padding: the plain text, then `padding` bytes of the value `padding`.
        Bytes raw = Aes::DecryptCbcBlocks(cipher, key, kZeroIv);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), raw.begin()));
        for (std::size_t i = length; i < raw.size(); ++i) EXPECT_EQ(raw[i], padding);

        std::optional<Bytes> decrypted = Aes::DecryptCbc(cipher, key, kZeroIv);
        ASSERT_TRUE(decrypted.has_value());
        EXPECT_EQ(*decrypted, plain);
    }
}

// Every call re-keys the thread's one context and refills the caller's buffer: interleaved keys,
// directions, paddings and failures must not leak into the next call.
TEST(Aes, CallsShareNothingThroughTheContextOrTheKeptBuffer) {
    const Bytes keyA = kTestKey(3);
    const Bytes keyB = kTestKey(4);
    // 40 bytes encrypt to 48 and one byte to 16, so the kept buffer has to shrink between the two
    // decryptions below. The two also differ in key and IV.
    const Bytes longPlain(40, 0x5A);
    const Bytes shortPlain{0x31};
    const Bytes longCipher = Aes::EncryptCbc(longPlain, keyA, kZeroIv);
    const Bytes shortCipher = Aes::EncryptCbc(shortPlain, keyB, kNistIv);

    Bytes kept;
    ASSERT_TRUE(Aes::DecryptCbc(longCipher, keyA, kZeroIv, kept));
    EXPECT_EQ(kept, longPlain);
    EXPECT_EQ(Aes::EncryptCbcBlocks(kNistPlain, kNistKey, kNistIv), kNistCipher) << "unpadded after padded";
    ASSERT_TRUE(Aes::DecryptCbc(shortCipher, keyB, kNistIv, kept));
    EXPECT_EQ(kept, shortPlain) << "a shorter value leaves nothing of the longer one";

    // 47 bytes are no whole number of blocks. The failure must also empty the buffer, which still
    // holds the short text from the call before.
    Bytes partial(longCipher.begin(), longCipher.end() - 1);
    EXPECT_FALSE(Aes::DecryptCbc(partial, keyA, kZeroIv, kept));
    EXPECT_TRUE(kept.empty());
    Bytes truncated(longCipher.begin(), longCipher.begin() + 16);
    Aes::DecryptCbc(truncated, keyB, kZeroIv, kept);  // fails or yields noise: either way, then a clean call
    EXPECT_EQ(Aes::DecryptCbcBlocks(kNistCipher, kNistKey, kNistIv), kNistPlain);
    EXPECT_EQ(Aes::DecryptCbc(longCipher, keyA, kZeroIv), longPlain);
}

TEST(Aes, PaddedEncryptionOfNistPlainTextStartsWithNistCipherText) {
    // Padding only adds a block: the four whole blocks encrypt as without it.
    Bytes cipher = Aes::EncryptCbc(kNistPlain, kNistKey, kNistIv);
    // The plain text is 64 bytes, already whole blocks, so the result is 64 + 16 = 80.
    ASSERT_EQ(cipher.size(), kNistCipher.size() + Aes::kBlockSize);
    EXPECT_TRUE(std::equal(kNistCipher.begin(), kNistCipher.end(), cipher.begin()));
}

TEST(Aes, InvalidPaddingOrLengthFailsDecryption) {
    const Bytes key = kTestKey(2);
    struct Case {
        const char* name;
        Bytes lastBlock;
    };
    Bytes sixteens(16, 0x10);
    // 0x10 is 16, so every byte of a full padding block has that value. Spoiling the first one
    // shows whether the check reaches back over all 16 bytes and not just the last few.
    Bytes brokenSixteens = sixteens;
    brokenSixteens[0] = 0x0F;
    // The last byte claims three bytes of padding, but bytes 13, 14 and 15 hold 4, 3 and 3, so the
    // one furthest back disagrees.
    Bytes threeButFour(16, 0x41);
    threeButFour[13] = 0x04;
    threeButFour[14] = 0x03;
    threeButFour[15] = 0x03;
    const Case cases[] = {
        {"zero pad value", Bytes(16, 0x00)},
        {"pad value above the block size", Bytes(16, 0x11)},
        {"full pad block with one wrong byte", brokenSixteens},
        {"pad bytes that disagree", threeButFour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes plain(16, 0x55);
        plain.insert(plain.end(), c.lastBlock.begin(), c.lastBlock.end());
        // The block function adds no padding of its own, so the crafted block is the last thing
        // DecryptCbc finds.
        Bytes cipher = Aes::EncryptCbcBlocks(plain, key, kZeroIv);
        EXPECT_FALSE(Aes::DecryptCbc(cipher, key, kZeroIv).has_value());
    }

    // A block that is all padding is valid and stands for the empty text.
    std::optional<Bytes> empty = Aes::DecryptCbc(Aes::EncryptCbcBlocks(sixteens, key, kZeroIv), key, kZeroIv);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    // 20 bytes encrypt to 32, so the lengths tried are 0, 15, 17 and 31. Zero is a multiple of the
    // block size but still has to fail, because even an empty text encrypts to one block of
    // padding.
    Bytes cipher = Aes::EncryptCbc(Bytes(20, 0x33), key, kZeroIv);
    for (std::size_t length : {std::size_t{0}, std::size_t{15}, std::size_t{17}, cipher.size() - 1}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(Aes::DecryptCbc(std::span(cipher.data(), length), key, kZeroIv).has_value());
    }
}

TEST(Aes, WrongKeyNeverGivesBackThePlainText) {
    const std::string text = "{\"list\":[{\"score\":1200,\"date\":\"2025/03/09 18:05\"}]}";
    const Bytes plain(text.begin(), text.end());
    const Bytes cipher = Aes::EncryptCbc(plain, kTestKey(0), kZeroIv);
    int rejected = 0;
    const int keys = 1000;
    for (int seed = 1; seed <= keys; ++seed) {
        // Only the low 8 bits of the seed get through the cast: seed 256 becomes 0, the seed of
        // the right key.
        Bytes key = kTestKey(static_cast<std::uint8_t>(seed));
        // Brings the lost high bits back in, so seeds 1 and 257 do not repeat the same key: the
        // second has its first byte changed by 1.
        key[0] ^= static_cast<std::uint8_t>(seed >> 8);
        key[31] ^= 0x80;  // never the right key, even where the seed wraps around
        std::optional<Bytes> decrypted = Aes::DecryptCbc(cipher, key, kZeroIv);
        if (!decrypted) {
            ++rejected;
            continue;
        }
        EXPECT_NE(*decrypted, plain) << "seed " << seed;
    }
    // Garbage passes the padding check about once in 256 tries: most wrong keys are caught there.
    EXPECT_GT(rejected, keys * 9 / 10);
}

TEST(Aes, RejectsWrongKeyAndIvSizesAndPartialBlocks) {
    const Bytes plain(16, 0x01);
    const Bytes key = kTestKey(3);
    EXPECT_THROW(Aes::EncryptCbc(plain, Bytes(31, 1), kZeroIv), std::invalid_argument);
    EXPECT_THROW(Aes::EncryptCbc(plain, Bytes(33, 1), kZeroIv), std::invalid_argument);
    // AES as such also knows 16-byte keys, but this class takes 32 bytes only. The data is one
    // whole block, so the key size is the reason for the refusal.
    EXPECT_THROW(Aes::DecryptCbc(plain, Bytes(16, 1), kZeroIv), std::invalid_argument);
    EXPECT_THROW(Aes::EncryptCbc(plain, key, Bytes(15, 0)), std::invalid_argument);
    EXPECT_THROW(Aes::EncryptCbcBlocks(Bytes(17, 0), key, kZeroIv), std::invalid_argument);
    EXPECT_THROW(Aes::DecryptCbcBlocks(Bytes(8, 0), key, kZeroIv), std::invalid_argument);
}

}  // namespace
