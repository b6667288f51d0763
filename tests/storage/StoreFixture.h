#pragma once

#include "engine/core/Culture.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "storage/EncryptionKeyManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace storagetest {

/// A key text of 32 ASCII characters: its bytes are the AES-256 key as they stand.
inline const std::string kTestKey = "0123456789abcdefghijklmnopqrstuv";

/// A scene with one object holding an EncryptionKeyManager with these settings.
inline std::string ManagerScene(const std::string& key, bool useEncryption = true, bool dontDestroyOnLoad = false,
                                const std::string& objectName = "Keys") {
    nlohmann::ordered_json component = {{"type", "EncryptionKeyManager"},
                                        {"useEncryption", useEncryption},
                                        {"encryptionKey", key},
                                        {"dontDestroyOnLoad", dontDestroyOnLoad}};
    nlohmann::ordered_json scene = {{"objects", {{{"name", objectName}, {"components", {component}}}}}};
    return scene.dump();
}

/// The stored text of `plain` under a 32-byte key, made without the store: Base64 of AES-256-CBC with a
/// zero initialisation vector.
inline std::string EncryptWith(const std::string& plain, const std::string& key) {
    const engine::crypto::Bytes iv(engine::crypto::Aes::kBlockSize, 0);
    return engine::crypto::Base64::Encode(
        engine::crypto::Aes::EncryptCbc(engine::crypto::AsBytes(plain), engine::crypto::AsBytes(key), iv));
}

/// The plain text of a stored text, read without the store; "<undecodable>" when it does not decrypt.
inline std::string DecryptWith(const std::string& stored, const std::string& key) {
    const engine::crypto::Bytes iv(engine::crypto::Aes::kBlockSize, 0);
    auto cipher = engine::crypto::Base64::Decode(stored);
    if (!cipher) return "<undecodable>";
    auto plain = engine::crypto::Aes::DecryptCbc(*cipher, engine::crypto::AsBytes(key), iv);
    return plain ? engine::crypto::ToText(*plain) : "<undecodable>";
}

/// A list element with public fields, as the high-score tables store them.
struct TestEntry {
    std::string name;
    int score = 0;
    bool operator==(const TestEntry&) const = default;
    static void Describe(engine::Fields<TestEntry>& fields) {
        fields.Setting("name", &TestEntry::name).Setting("score", &TestEntry::score);
    }
};

/// A world whose scene holds a key manager with kTestKey; the culture is put back afterwards.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.LoadSceneText(ManagerScene(kTestKey))) << world.LogText();
        manager = game::EncryptionKeyManager::Instance().Get();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override { engine::Culture::SetCurrent(savedCulture); }

    engine::Keepbox& prefs() { return world.prefs(); }

    engine::CultureInfo savedCulture = engine::Culture::Current();
    engine::testing::World world;
    game::EncryptionKeyManager* manager = nullptr;
};

}  // namespace storagetest
