#pragma once

#include "engine/core/Math.h"

#include "storage/Serialization.h"
#include "storage/detail/JsonCodec.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// No encryption key manager in any loaded scene, so the store has neither its switch nor its key.
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// A stored entry that cannot be read: not Base64, not decryptable under the current key, not UTF-8
/// text, or not the JSON its getter expects. The message names the entry's key (never its text or the
/// encryption key).
class StoredValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The encrypted preference store: a static facade over `engine::Keepbox::Current()`. Every value is
/// one string entry under exactly the caller's key, holding the Base64 text of the AES-256-CBC cipher
/// text (PKCS#7, initialisation vector of 16 zero bytes, key from `EncryptionKeyManager`) of the value's
/// plain text; with encryption switched off, the plain text itself (bools: an int entry 1 or 0).
///
/// Plain texts: ints as decimal digits and floats in the general 7-digit format, both in the current
/// culture (`engine::Culture`); bools "1"/"0"; strings as they are; vectors, lists and dictionaries as
/// compact JSON of their `Serializable*`/`Serialization` wrappers, members in declaration order.
///
/// Every call asks the key manager for the switch and the key afresh, so changing either takes effect on
/// the next call. Getters whose entry is absent or empty return their default without asking it.
///
/// Errors are not caught here; they end the calling step (the engine's exception boundary logs them):
/// - no key manager: InvalidOperationError, from every setter before anything is written, from the
///   bool getter, and from every other getter whose entry is not empty;
/// - an entry that does not decode: StoredValueError. Text that decodes but is not a number gives the
///   getter's default (int, float, bool); text that is not the expected JSON is a StoredValueError;
/// - a key text that is not 32 bytes of UTF-8 (characters outside ASCII): std::invalid_argument from
///   every encryption and decryption.
///
/// Nothing here saves the store to disk; callers that need a value on disk at once call
/// `Keepbox::Current().Save()`. Main loop only.
class AESHelper {
public:
    static void SetEncryptedInt(std::string_view key, std::int32_t value);
    /// `defaultValue` for an absent or empty entry and for a text that is not an integer.
    static std::int32_t GetEncryptedInt(std::string_view key, std::int32_t defaultValue);

    static void SetEncryptedFloat(std::string_view key, float value);
    /// `defaultValue` for an absent or empty entry and for a text that is not a number. Either decimal
    /// mark reads (the store never writes group marks), so a value survives a change of device language.
    static float GetEncryptedFloat(std::string_view key, float defaultValue);

    /// Throws std::invalid_argument, writing nothing, when `value` is not valid UTF-8.
    static void SetEncryptedString(std::string_view key, std::string_view value);
    /// `defaultValue` for an absent or empty entry (with encryption on an empty string is stored as one
    /// cipher block, so it reads back as the empty text).
    static std::string GetEncryptedString(std::string_view key, std::string_view defaultValue);

    /// Encryption on: the text "1" or "0", encrypted. Off: an int entry 1 or 0.
    static void SetEncryptedBool(std::string_view key, bool value);
    /// True when the stored number is 1; `defaultValue` for an absent entry or a text that is not an
    /// integer. Always asks the key manager (the entry's type depends on the switch).
    static bool GetEncryptedBool(std::string_view key, bool defaultValue);

    /// T: see `detail::JsonCodec` (records with `Describe`, numbers, strings, bools).
    template <class T>
    static void SetEncryptedList(std::string_view key, const std::vector<T>& list) {
        SetJson(key, Serialization<T>::ToJson(list));
    }
    /// An empty list for an absent or empty entry.
    template <class T>
    static std::vector<T> GetEncryptedList(std::string_view key) {
        return GetDecoded<std::vector<T>>(
            key, "a list", [](const detail::OrderedJson& json) { return Serialization<T>::FromJson(json).list; });
    }

    static void SetEncryptedVector2(std::string_view key, engine::Vec2 value);
    /// The zero vector for an absent or empty entry.
    static engine::Vec2 GetEncryptedVector2(std::string_view key);
    static void SetEncryptedVector3(std::string_view key, engine::Vec3 value);
    static engine::Vec3 GetEncryptedVector3(std::string_view key);

    static void SetEncryptedDictionary(std::string_view key, const std::map<std::string, std::string>& dictionary);
    /// An empty dictionary for an absent or empty entry; a StoredValueError when the stored keys and
    /// values do not pair up (a key without a value, a repeated key).
    static std::map<std::string, std::string> GetEncryptedDictionary(std::string_view key);

    /// Removes the entry and logs "<key>のキーを削除しました".
    static void DeleteEncryptedKey(std::string_view key);
    /// Removes every entry of the store, the plain first-run flags included, and logs
    /// "すべてのデータを削除しました。".
    static void DeleteAllEncryptedData();

    /// GetEncryptedInt(key1, 0) - GetEncryptedInt(key2, 0), wrapping on overflow.
    static std::int32_t CompareIntDifference(std::string_view key1, std::string_view key2);
    /// GetEncryptedFloat(key1, 0) - GetEncryptedFloat(key2, 0).
    static float CompareFloatDifference(std::string_view key1, std::string_view key2);

private:
    /// Base64 of the cipher text of `plainText` under the current key.
    static std::string Encrypt(std::string_view plainText);
    /// The plain text of the stored entry `key` holding `cipherText` (a leading byte-order mark is
    /// dropped). `key` only names the entry in errors.
    static std::string Decrypt(std::string_view cipherText, std::string_view key);
    /// Forward to `EncryptionKeyManager::Instance()`; InvalidOperationError without one.
    static bool UseEncryption();
    static const std::string& EncryptionKey();

    /// The text an entry holds after decryption when encryption is on; nullopt for an absent or empty
    /// entry (the key manager is not asked then).
    static std::optional<std::string> GetText(std::string_view key);
    static void SetText(std::string_view key, std::string_view plainText);
    static void SetJson(std::string_view key, const detail::OrderedJson& json);
    /// The parsed JSON of the entry, nullopt for an absent or empty one; `what` names the expected value
    /// in errors ("a list").
    static std::optional<detail::OrderedJson> GetJson(std::string_view key, std::string_view what);
    [[noreturn]] static void ThrowUnreadable(std::string_view key, std::string_view what, std::string_view why);
    /// The entry's JSON turned into a T by `decode`, a T{} for an absent or empty entry. Whatever `decode`
    /// throws becomes the StoredValueError of ThrowUnreadable; the errors of reading the entry itself
    /// (GetJson) pass as they are.
    template <class T, class Decode>
    static T GetDecoded(std::string_view key, std::string_view what, Decode decode) {
        std::optional<detail::OrderedJson> json = GetJson(key, what);
        if (!json) return T{};
        try {
            return decode(*json);
        } catch (const std::exception& error) {
            ThrowUnreadable(key, what, error.what());
        }
    }
};

}  // namespace game
