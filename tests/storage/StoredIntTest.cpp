#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"
#include "storage/EncryptionKeyManager.h"
#include "storage/StoredInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/storage/StoreFixture.h"

using engine::Keepbox;
using engine::LogLevel;
using game::AESHelper;
using game::ReadStoredInt;
using game::StoredIntOr;
using game::StoredIntWatch;
using storagetest::EncryptWith;
using storagetest::kTestKey;
using storagetest::StoreTest;

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

/// What an entry holds, and what an int read makes of it.
struct EntryCase {
    const char* name;
    std::function<void(Keepbox&)> store;
    std::int32_t value;
    /// A part of the fault, or nullptr when the entry reads as an int (or is absent).
    const char* fault;
};

const EntryCase kEntries[] = {
    {"absent", [](Keepbox&) {}, 5, nullptr},
    {"a number", [](Keepbox& s) { s.SetString("n", EncryptWith("7", kTestKey)); }, 7, nullptr},
    {"the largest int", [](Keepbox& s) { s.SetString("n", EncryptWith("2147483647", kTestKey)); }, 2147483647, nullptr},
    {"one past the largest", [](Keepbox& s) { s.SetString("n", EncryptWith("2147483648", kTestKey)); }, 5,
     "the entry \"n\" holds no whole number of 32 bits (its text is 10 bytes)"},
    {"the smallest int", [](Keepbox& s) { s.SetString("n", EncryptWith("-2147483648", kTestKey)); }, -2147483647 - 1,
     nullptr},
    {"one below the smallest", [](Keepbox& s) { s.SetString("n", EncryptWith("-2147483649", kTestKey)); }, 5,
     "holds no whole number of 32 bits"},
    {"an empty text", [](Keepbox& s) { s.SetString("n", EncryptWith("", kTestKey)); }, 5, nullptr},
    {"a word", [](Keepbox& s) { s.SetString("n", EncryptWith("abc", kTestKey)); }, 5,
     "holds no whole number of 32 bits (its text is 3 bytes)"},
    {"not Base64", [](Keepbox& s) { s.SetString("n", "!!!!"); }, 5, "[AESHelper] the entry \"n\" is not Base64 text"},
    {"does not decrypt", [](Keepbox& s) { s.SetString("n", "AAAAAAAAAAAAAAAAAAAAAA=="); }, 5,
     "[AESHelper] the entry \"n\" does not decrypt"},
    {"a megabyte that does not decrypt", [](Keepbox& s) { s.SetString("n", std::string(kMegabyte, 'A')); }, 5,
     "does not decrypt"},
    {"a megabyte of digits", [](Keepbox& s) { s.SetString("n", EncryptWith(std::string(kMegabyte, '1'), kTestKey)); },
     5, "(its text is 1048576 bytes)"},
};

}  // namespace

// The tolerant read tells an int from an entry that holds none, and the warning of StoredIntOr names the
// reader, the fault and what the value counts as, once a read; the entry itself is left alone.
TEST_F(StoreTest, AStoredIntThatIsNoIntIsAFaultBesideTheFallback) {
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.name);
        prefs().DeleteAll();
        world.ClearLogs();
        c.store(prefs());
        const std::string entry = prefs().GetString("n", "<absent>");

        const game::StoredIntRead read = ReadStoredInt("n", 5);
        EXPECT_EQ(read.value, c.value);
        if (c.fault) {
            EXPECT_NE(read.fault.find(c.fault), std::string::npos) << read.fault;
        } else {
            EXPECT_EQ(read.fault, "");
        }
        EXPECT_EQ(StoredIntOr("n", 5, "Reader", " for this test"), c.value);
        EXPECT_EQ(world.CountLogs(LogLevel::Warning, "[Reader] " + read.fault + "; it counts as 5 for this test"),
                  c.fault ? 1 : 0)
            << world.LogText();
        EXPECT_EQ(world.CountLogs(LogLevel::Warning, ""), c.fault ? 1 : 0) << world.LogText();
        EXPECT_EQ(prefs().GetString("n", "<absent>"), entry) << "left as it was";
    }
}

TEST_F(StoreTest, WithEncryptionOffTheTolerantReadTakesThePlainText) {
    manager->SetUseEncryption(false);
    prefs().SetString("n", "12");
    EXPECT_EQ(ReadStoredInt("n", 5).value, 12);
    prefs().SetString("n", "twelve");
    EXPECT_EQ(ReadStoredInt("n", 5).value, 5);
    EXPECT_EQ(ReadStoredInt("n", 5).fault, "the entry \"n\" holds no whole number of 32 bits (its text is 6 bytes)");
}

// A watched entry, asked over and over: each kind of entry reads as the tolerant read does, a faulty one
// is reported once however often it is asked and is replaced by the fallback, so the next save writes a
// good entry; after the one read (and the replacement) no ask reads the store again.
TEST_F(StoreTest, AWatchedEntryIsReadOnceAndAFaultyOneIsReportedOnceAndReplaced) {
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.name);
        prefs().DeleteAll();
        world.ClearLogs();
        c.store(prefs());
        const std::string entry = prefs().GetString("n", "<absent>");
        StoredIntWatch watch("n", 5, "Watcher");
        EXPECT_EQ(watch.Get(), c.value);
        const std::uint64_t revision = prefs().Revision();
        const std::uint64_t reads = prefs().ReadCount();
        for (int ask = 0; ask < 200; ++ask) ASSERT_EQ(watch.Get(), c.value);
        EXPECT_EQ(prefs().ReadCount(), reads) << "asks after the first read nothing";
        EXPECT_EQ(prefs().Revision(), revision);

        EXPECT_EQ(world.CountLogs(LogLevel::Warning, "[Watcher] "), c.fault ? 1 : 0) << world.LogText();
        if (c.fault) {
            EXPECT_TRUE(world.HasLog(LogLevel::Warning, c.fault)) << world.LogText();
            EXPECT_TRUE(world.HasLog(LogLevel::Warning, "; it counts as 5 and is stored as such")) << world.LogText();
            EXPECT_EQ(prefs().GetString("n"), EncryptWith("5", kTestKey)) << "replaced by the fallback";
        } else {
            EXPECT_EQ(prefs().GetString("n", "<absent>"), entry) << "left as it was";
        }
        EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
    }
}

// What the watch depends on: any change of the store, another store, and for an entry that is there the
// key manager's key and switch. Each is seen on the next ask; nothing else makes it read.
TEST_F(StoreTest, AWatchReadsAgainAfterEveryChangeItDependsOnAndOnlyThen) {
    StoredIntWatch watch("n", 0, "Watcher");
    EXPECT_EQ(watch.Get(), 0);
    std::uint64_t reads = prefs().ReadCount();
    const auto readsSince = [&] {
        const std::uint64_t now = prefs().ReadCount();
        const std::uint64_t since = now - reads;
        reads = now;
        return since;
    };

    // An absent entry does not depend on the keys.
    manager->encryptionKey = "vutsrqponmlkjihgfedcba9876543210";
    EXPECT_EQ(watch.Get(), 0);
    EXPECT_EQ(readsSince(), 0u);
    manager->encryptionKey = kTestKey;

    AESHelper::SetEncryptedInt("n", 3);
    EXPECT_EQ(watch.Get(), 3);
    EXPECT_GT(readsSince(), 0u);
    AESHelper::SetEncryptedInt("other", 9);
    EXPECT_EQ(watch.Get(), 3);
    EXPECT_GT(readsSince(), 0u) << "a write of any key moves the store";
    EXPECT_EQ(watch.Get(), 3);
    EXPECT_EQ(readsSince(), 0u);

    // The same key text again is no change; another one is, and the entry then does not decrypt.
    manager->encryptionKey = std::string(kTestKey);
    EXPECT_EQ(watch.Get(), 3);
    EXPECT_EQ(readsSince(), 0u);
    manager->encryptionKey = "vutsrqponmlkjihgfedcba9876543210";
    EXPECT_EQ(watch.Get(), 0);
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "[Watcher] [AESHelper] the entry \"n\" does not decrypt"), 1)
        << world.LogText();
    manager->encryptionKey = kTestKey;
    AESHelper::SetEncryptedInt("n", 4);
    EXPECT_EQ(watch.Get(), 4);

    manager->SetUseEncryption(false);
    EXPECT_EQ(watch.Get(), 0) << "cipher text read as plain text is no number";
    manager->SetUseEncryption(true);
    AESHelper::SetEncryptedInt("n", 6);
    EXPECT_EQ(watch.Get(), 6);

    {
        Keepbox other;
        Keepbox::SetCurrent(&other);
        EXPECT_EQ(watch.Get(), 0) << "another store, without the entry";
        other.SetString("n", EncryptWith("8", kTestKey));
        EXPECT_EQ(watch.Get(), 8);
        Keepbox::SetCurrent(&prefs());
    }
    EXPECT_EQ(watch.Get(), 6) << "the first store back";

    prefs().DeleteKey("n");
    EXPECT_EQ(watch.Get(), 0);
    AESHelper::SetEncryptedInt("n", 2);
    prefs().DeleteAll();
    EXPECT_EQ(watch.Get(), 0);
}

// With the entry there and no key manager, the watch says so once and gives the fallback; a manager that
// comes later is seen on the next ask.
TEST(StoredIntWatchWithoutManager, SaysSoOnceAndReadsWhenAManagerComes) {
    engine::testing::World world;
    world.prefs().SetString("n", EncryptWith("7", kTestKey));
    StoredIntWatch watch("n", 1, "Watcher");
    for (int ask = 0; ask < 50; ++ask) ASSERT_EQ(watch.Get(), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Error,
                              "[Watcher] EncryptionKeyManagerが見つかりません。シーンに配置してください。; \"n\" "
                              "counts as 1 until that is mended"),
              1)
        << world.LogText();
    EXPECT_EQ(world.CountLogs(LogLevel::Error, ""), 1) << world.LogText();
    EXPECT_EQ(world.prefs().GetString("n"), EncryptWith("7", kTestKey)) << "not the entry's fault: left alone";

    ASSERT_TRUE(world.LoadSceneText(storagetest::ManagerScene(kTestKey))) << world.LogText();
    EXPECT_EQ(watch.Get(), 7);
}
