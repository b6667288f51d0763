#pragma once

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Bytes.h"
#include "engine/testing/World.h"

#include "storage/EncryptionKeyManager.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "fuzz/FuzzEntry.h"

namespace fuzzsupport {

/// The key text of the key manager the store fuzzers set up: 32 ASCII characters, so its bytes are the
/// AES-256 key as they stand.
inline const std::string kStoreKey = "0123456789abcdefghijklmnopqrstuv";

/// A stored text the encrypted store is to read, decoded from a fuzz input: the first byte holds the
/// switches, the rest is the text.
///
/// - bit 0 set: encryption off, the store reads the text as the plain text it is;
/// - else, bit 1 set: the text is a plain text, stored encrypted under kStoreKey as the store itself
///   would write it (so the fuzzer reaches what the store does with decrypted texts);
/// - else the text is stored as it is, for the store to Base64-decode and decrypt.
struct StoredText {
    bool useEncryption = true;
    bool sealed = false;  // bit 1: stored encrypted by the fuzzer
    std::string plain;    // what the store should read back, when it reads anything
    std::string stored;   // the entry's text

    static StoredText FromInput(const std::uint8_t* data, std::size_t size) {
        StoredText text;
        if (size == 0) return text;
        const std::uint8_t switches = data[0];
        text.plain = std::string(AsText(data + 1, size - 1));
        text.useEncryption = (switches & 1) == 0;
        text.sealed = text.useEncryption && (switches & 2) != 0;
        if (text.sealed) {
            const engine::crypto::Bytes iv(engine::crypto::Aes::kBlockSize, 0);
            text.stored = engine::crypto::Base64::Encode(engine::crypto::Aes::EncryptCbc(
                engine::crypto::AsBytes(text.plain), engine::crypto::AsBytes(kStoreKey), iv));
        } else {
            text.stored = text.plain;
        }
        return text;
    }
};

/// Makes the world's scene one object with a key manager holding kStoreKey and the switch, as the
/// store's tests set it up.
inline void LoadKeyManager(engine::testing::World& world, bool useEncryption) {
    nlohmann::json component = {
        {"type", "EncryptionKeyManager"}, {"useEncryption", useEncryption}, {"encryptionKey", kStoreKey}};
    nlohmann::json scene = {{"objects", {{{"name", "Keys"}, {"components", {component}}}}}};
    if (!world.LoadSceneText(scene.dump()) || !game::EncryptionKeyManager::Instance()) FuzzFault();
}

}  // namespace fuzzsupport
