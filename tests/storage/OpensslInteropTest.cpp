// The stored texts are plain AES-256-CBC with a zero initialisation vector in Base64, so the openssl
// command-line tool reads and writes them too.

#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"
#include "tests/storage/StoreFixture.h"

using game::AESHelper;
using storagetest::kTestKey;
using storagetest::StoreTest;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// Gives two lowercase digits per byte, so "A" becomes "41". The loop variable is unsigned because
// a negative char would widen to something like ffffffe3 and lose its real digits; the buffer
// holds two digits and the terminator.
std::string Hex(const std::string& bytes) {
    std::string hex;
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

// Strips line ends from the tail, so "abc\r\n" becomes "abc". Testing for empty first keeps back()
// from being called on an empty string.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

class OpensslInterop : public StoreTest {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once, so the store is not prepared and the test body does not
        // run on a machine without the tool.
        if (std::system("command -v openssl > /dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not on PATH";
        StoreTest::SetUp();
    }

    // Runs `openssl enc` on the file `in`, writing `out`; true when it succeeded.
    bool Openssl(bool decrypt, const std::string& in, const std::string& out) {
        // -K takes the raw key in hex, so no passphrase derivation or salt comes in. -A keeps the
        // Base64 on one line, as the store does, and the quotes let the folder's path contain
        // spaces.
        const std::string command = std::string("openssl enc ") + (decrypt ? "-d " : "") + "-aes-256-cbc -K " +
                                    Hex(kTestKey) + " -iv 00000000000000000000000000000000 -base64 -A -in '" +
                                    (folder / in).string() + "' -out '" + (folder / out).string() + "' 2> '" +
                                    (folder / "errors").string() + "'";
        const bool ok = std::system(command.c_str()) == 0;
        // Records the command and the tool's error output; the callers' ASSERT_TRUE then stops the
        // test before it reads an output that may not exist.
        if (!ok) ADD_FAILURE() << command << "\n" << ReadFile(folder / "errors");
        return ok;
    }

    TempFolder folder;
};

}  // namespace

TEST_F(OpensslInterop, StoredValuesDecryptWithOpenssl) {
    AESHelper::SetEncryptedString("name", "うさぎ と たまご");
    AESHelper::SetEncryptedInt("clearCount", -12);
    AESHelper::SetEncryptedString("empty", "");
    // Numbers are encrypted as decimal text, so -12 comes out as "-12". The empty string still
    // yields one full block of padding, hence a stored text that can be decrypted.
    const struct {
        const char* key;
        const char* plain;
    } cases[] = {{"name", "うさぎ と たまご"}, {"clearCount", "-12"}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        WriteFile(folder / "stored.b64", prefs().GetString(c.key));
        ASSERT_TRUE(Openssl(true, "stored.b64", "plain.txt"));
        EXPECT_EQ(ReadFile(folder / "plain.txt"), c.plain);
    }
}

TEST_F(OpensslInterop, OpensslTextsReadBackThroughTheStore) {
    const struct {
        const char* plain;
        bool asInt;
    } cases[] = {{"ミミ 16 bytes!!", false}, {"2147483647", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        WriteFile(folder / "plain.txt", c.plain);
        ASSERT_TRUE(Openssl(false, "plain.txt", "cipher.b64"));
        // A line end added by the tool would make the comparison with the store's text fail.
        const std::string stored = Trimmed(ReadFile(folder / "cipher.b64"));
        prefs().SetString("k", stored);
        if (c.asInt) {
            EXPECT_EQ(AESHelper::GetEncryptedInt("k", 0), 2147483647);
        } else {
            EXPECT_EQ(AESHelper::GetEncryptedString("k", "default"), c.plain);
        }
        // The store writes exactly the same text for the same value.
        AESHelper::SetEncryptedString("same", c.plain);
        // Equality can be expected because key and initialisation vector are fixed, so equal
        // plaintext gives equal ciphertext.
        EXPECT_EQ(prefs().GetString("same"), stored);
    }
}
