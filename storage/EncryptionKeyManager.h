#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/scene/FieldsFwd.h"

#include <string>

namespace game {

/// Holds the key and the switch of the encrypted preference store (`AESHelper`). Place one in the
/// start-up scene; the store finds it on demand.
///
/// Singleton rules: a manager registers itself in `Awake` unless a live manager is registered already,
/// in which case it destroys its own scene object. `Instance()` returns the registered manager while it
/// lives, else searches the loaded scenes for the first active one and registers that. A registered
/// manager with `dontDestroyOnLoad` set is carried over scene loads; one whose object was destroyed with
/// its scene counts as absent, so the next scene's manager takes over.
class EncryptionKeyManager : public engine::Component, private engine::SceneSingleton<EncryptionKeyManager> {
public:
    /// Setting. When false the store keeps plain texts (bools as integer entries).
    bool useEncryption = true;
    /// Setting. 暗号化キーを設定します。32バイトの長さが必要です。 The key text: 32 ASCII characters make a
    /// 32-byte AES-256 key; shorter texts are filled with spaces, longer ones cut (see EncryptionKey()).
    /// The built-in text is a placeholder that every shipped scene overrides with its own setting.
    std::string encryptionKey = "EarFlip-placeholder-key-32bytes!";
    /// Setting. Carry the registered manager over scene loads.
    bool dontDestroyOnLoad = false;

    /// The registered manager, found on demand (see the class comment); empty when no loaded scene has
    /// an active one. Cheap while a manager is registered: no scene search.
    static engine::Ref<EncryptionKeyManager> Instance();

    /// `encryptionKey` extended with spaces to 32 characters, then cut to 32 (characters counted as
    /// UTF-16 units, so a text with characters outside ASCII gives more than 32 bytes, which the cipher
    /// rejects).
    std::string EncryptionKey() const;
    /// Writes EncryptionKey() into `out`, reusing its storage (the store asks for the key on every call).
    void CopyEncryptionKey(std::string& out) const;
    bool UseEncryption() const { return useEncryption; }
    void SetUseEncryption(bool value) { useEncryption = value; }

    /// Replaces `encryptionKey` by 32 random characters of A-Z, a-z and 0-9, drawn from the system's
    /// cryptographic random source, and logs that it did (never the key). A developer utility: values
    /// stored under the old key no longer decrypt, and the new key lives only in this component until
    /// someone copies it into the scene's setting.
    void GenerateRandomEncryptionKey();

    void Awake() override;

    static void Describe(engine::Fields<EncryptionKeyManager>& fields);

private:
    /// `length` independent uniform draws from the 62 letters and digits, concatenated in draw order.
    static std::string GenerateRandomString(int length);
};

}  // namespace game
