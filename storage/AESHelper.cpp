/*
 * Turns typed values into text, encrypts that text when the manager's switch is on and stores it
 * in Keepbox; the getters run the same steps backwards. Nearly all getters and setters meet in
 * GetText and SetText, with vectors, lists and dictionaries passing through SetJson and GetDecoded
 * above them; bools go their own way because their entry kind depends on the switch. The switch
 * and key come from the manager at each use, and they must match those an entry was written with
 * for it to read back.
 */
#include "storage/AESHelper.h"

#include "engine/core/Culture.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Utf8.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Bytes.h"
#include "engine/prefs/Keepbox.h"

#include "storage/EncryptionKeyManager.h"
#include "storage/SerializableVector2.h"
#include "storage/SerializableVector3.h"
#include "storage/detail/Utf8.h"

#include <array>
#include <initializer_list>

namespace game {
namespace {

using engine::Culture;
using engine::Keepbox;
using engine::crypto::Aes;
using engine::crypto::AsBytes;
using engine::crypto::Base64;

// Encrypt and Decrypt must share this vector: CBC mixes it into the first block, so a different
// one would garble the first 16 bytes of text already stored.
constexpr std::array<std::uint8_t, Aes::kBlockSize> kZeroIv{};
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kManagerMissing = "EncryptionKeyManagerが見つかりません。シーンに配置してください。";

EncryptionKeyManager& RequireManager() {
    EncryptionKeyManager* manager = EncryptionKeyManager::Instance().Get();
    if (!manager) throw InvalidOperationError(kManagerMissing);
    return *manager;
}

void RequireKeySize(const std::string& key) {
    // The size counts bytes, not characters: 32 characters such as あ, at 3 bytes each, make 96 and
    // are refused before the cipher sees them.
    if (key.size() != Aes::kKeySize) {
        throw std::invalid_argument("[AESHelper] the encryption key is " + std::to_string(key.size()) +
                                    " bytes of UTF-8, AES-256 needs 32: use 32 ASCII characters");
    }
}

// Stored numbers never carry group marks, and the only mark one can hold is its decimal mark; which
// one depends on the device that wrote it. Reading without group marks and with either decimal mark
// keeps "1.5" from turning into 15 on a device whose group mark is '.'.
std::optional<float> ParseStoredFloat(std::string_view text) {
    engine::CultureInfo culture = Culture::Current();
    culture.groupSeparator.clear();
    if (std::optional<float> value = Culture::ParseFloat(text, culture)) return value;
    // On a device with ',' the text "1.5" fails the first read, then succeeds here with '.'; a
    // text that fails with both marks gives nullopt, and the getter its default.
    for (const char* mark : {".", ","}) {
        if (culture.decimalSeparator == mark) continue;
        culture.decimalSeparator = mark;
        if (std::optional<float> value = Culture::ParseFloat(text, culture)) return value;
    }
    return std::nullopt;
}

}  // namespace

bool AESHelper::UseEncryption() { return RequireManager().UseEncryption(); }

const std::string& AESHelper::EncryptionKey() {
    // Asked on every call; one buffer keeps that from allocating.
    static std::string key;
    // The returned reference names this one buffer, refilled by the next call, so callers use it
    // at once and do not keep it.
    RequireManager().CopyEncryptionKey(key);
    return key;
}

std::string AESHelper::Encrypt(std::string_view plainText) {
    const std::string& key = EncryptionKey();
    RequireKeySize(key);
    // Padding adds 1 to 16 bytes: the text "1" fills one 16-byte block, or 24 Base64 characters,
    // and a 16-byte text takes two blocks. So no cipher text is empty, and GetText cannot take an
    // encrypted value for an absent entry.
    return Base64::Encode(Aes::EncryptCbc(AsBytes(plainText), AsBytes(key), kZeroIv));
}

std::string AESHelper::Decrypt(std::string_view cipherText, std::string_view entryKey) {
    // Labels and birds read the store every frame; the working bytes live in buffers kept between reads
    // so that a read allocates nothing of its own. The value itself is decoded and decrypted afresh.
    thread_local engine::crypto::Bytes cipher;
    thread_local engine::crypto::Bytes plain;
    // Checks run from the outside in, Base64, key size, blocks and padding, then UTF-8, so the
    // error names the first layer that failed.
    if (!Base64::Decode(cipherText, cipher)) {
        throw StoredValueError("[AESHelper] the entry " + engine::PrintableQuoted(entryKey) + " is not Base64 text (" +
                               (cipherText.size() % 4 != 0
                                    ? "its length " + std::to_string(cipherText.size()) + " is not a multiple of 4"
                                    : std::string("it has characters outside the alphabet or misplaced '=' fill")) +
                               ")");
    }
    const std::string& key = EncryptionKey();
    RequireKeySize(key);
    if (!Aes::DecryptCbc(cipher, AsBytes(key), kZeroIv, plain)) {
        throw StoredValueError("[AESHelper] the entry " + engine::PrintableQuoted(entryKey) + " does not decrypt: " +
                               (cipher.size() % Aes::kBlockSize != 0
                                    ? std::to_string(cipher.size()) + " bytes are not whole 16-byte blocks"
                                    : std::string("its padding is not valid under the current encryption key")));
    }
    std::string text = engine::crypto::ToText(plain);
    if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
    // A wrong key passes the padding check about once in 256 tries; what it then gives is noise, which is
    // almost never UTF-8. Everything the store writes is, so noise is reported, not returned.
    if (!engine::IsValidUtf8(text)) {
        throw StoredValueError("[AESHelper] the entry " + engine::PrintableQuoted(entryKey) +
                               " does not decrypt to UTF-8 text under the current encryption key");
    }
    return text;
}

std::optional<std::string> AESHelper::GetText(std::string_view key) {
    std::string text = Keepbox::Current().GetString(key, {});
    // An empty entry counts as absent and returns before the manager is asked. With encryption
    // off, an empty string is stored as it is and therefore reads back as the getter's default.
    if (text.empty()) return std::nullopt;
    if (UseEncryption()) return Decrypt(text, key);
    return text;
}

void AESHelper::SetText(std::string_view key, std::string_view plainText) {
    // Encryption runs before the store is touched, so a missing manager or a key of the wrong size
    // throws with the old entry intact.
    std::string stored = UseEncryption() ? Encrypt(plainText) : std::string(plainText);
    Keepbox::Current().SetString(key, std::move(stored));
}

// dump() with its default settings throws on text that is not UTF-8, so such a list or dictionary
// is refused before anything is stored.
void AESHelper::SetJson(std::string_view key, const detail::OrderedJson& json) { SetText(key, json.dump()); }

std::optional<detail::OrderedJson> AESHelper::GetJson(std::string_view key, std::string_view what) {
    std::optional<std::string> text = GetText(key);
    if (!text) return std::nullopt;
    // The decoded text is as much outside data as the file it came from: read within the same bounds, so
    // that nothing that walks the value afterwards can recurse without end.
    detail::OrderedJson json;
    const engine::JsonReader::Result read = engine::JsonReader::Parse(*text, json);
    if (!read.ok()) ThrowUnreadable(key, what, "its text " + read.error);
    return json;
}

void AESHelper::ThrowUnreadable(std::string_view key, std::string_view what, std::string_view why) {
    throw StoredValueError("[AESHelper] the entry " + engine::PrintableQuoted(key) + " is not " + std::string(what) +
                           ": " + std::string(why));
}

void AESHelper::SetEncryptedInt(std::string_view key, std::int32_t value) { SetText(key, Culture::FormatInt(value)); }

std::int32_t AESHelper::GetEncryptedInt(std::string_view key, std::int32_t defaultValue) {
    std::optional<std::string> text = GetText(key);
    if (!text) return defaultValue;
    return Culture::ParseInt(*text).value_or(defaultValue);
}

void AESHelper::SetEncryptedFloat(std::string_view key, float value) { SetText(key, Culture::FormatFloat(value)); }

float AESHelper::GetEncryptedFloat(std::string_view key, float defaultValue) {
    std::optional<std::string> text = GetText(key);
    if (!text) return defaultValue;
    return ParseStoredFloat(*text).value_or(defaultValue);
}

void AESHelper::SetEncryptedString(std::string_view key, std::string_view value) {
    // Checked here because Decrypt refuses text that is not UTF-8: without it, such a value could
    // be written under encryption but never read again.
    if (!engine::IsValidUtf8(value)) {
        throw std::invalid_argument("[AESHelper] the value for " + engine::PrintableQuoted(key) +
                                    " is not valid UTF-8 text; nothing was stored");
    }
    SetText(key, value);
}

std::string AESHelper::GetEncryptedString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> text = GetText(key);
    return text ? std::move(*text) : std::string(defaultValue);
}

void AESHelper::SetEncryptedBool(std::string_view key, bool value) {
    if (!UseEncryption()) {
        Keepbox::Current().SetInt(key, value ? 1 : 0);
        return;
    }
    Keepbox::Current().SetString(key, Encrypt(value ? "1" : "0"));
}

bool AESHelper::GetEncryptedBool(std::string_view key, bool defaultValue) {
    // The default is passed as 1 or 0 so that the comparison with 1 gives it back unchanged for an
    // absent entry.
    if (!UseEncryption()) return Keepbox::Current().GetInt(key, defaultValue ? 1 : 0) == 1;
    std::string text = Keepbox::Current().GetString(key, {});
    if (text.empty()) return defaultValue;
    std::optional<std::int32_t> number = Culture::ParseInt(Decrypt(text, key));
    // Stored "1" gives true and "0" or "2" false; only text that is no integer falls back to the
    // default here.
    return number ? *number == 1 : defaultValue;
}

void AESHelper::SetEncryptedVector2(std::string_view key, engine::Vec2 value) {
    SetJson(key, SerializableVector2(value).ToJson());
}

engine::Vec2 AESHelper::GetEncryptedVector2(std::string_view key) {
    // Whatever FromJson or the conversion throws is turned by GetDecoded into a StoredValueError
    // naming the entry and "a 2D vector".
    return GetDecoded<engine::Vec2>(key, "a 2D vector", [](const detail::OrderedJson& json) {
        return SerializableVector2::FromJson(json).ToVector();
    });
}

void AESHelper::SetEncryptedVector3(std::string_view key, engine::Vec3 value) {
    SetJson(key, SerializableVector3(value).ToJson());
}

engine::Vec3 AESHelper::GetEncryptedVector3(std::string_view key) {
    return GetDecoded<engine::Vec3>(key, "a 3D vector", [](const detail::OrderedJson& json) {
        return SerializableVector3::FromJson(json).ToVector();
    });
}

void AESHelper::SetEncryptedDictionary(std::string_view key, const std::map<std::string, std::string>& dictionary) {
    SetJson(key, Serialization<std::string, std::string>(dictionary).ToJson());
}

std::map<std::string, std::string> AESHelper::GetEncryptedDictionary(std::string_view key) {
    return GetDecoded<std::map<std::string, std::string>>(key, "a dictionary", [](const detail::OrderedJson& json) {
        return Serialization<std::string, std::string>::FromJson(json).ToDictionary();
    });
}

void AESHelper::DeleteEncryptedKey(std::string_view key) {
    Keepbox::Current().DeleteKey(key);
    // The message is logged whether or not an entry existed under the key.
    engine::Log::Info(std::string(key) + "のキーを削除しました");
}

void AESHelper::DeleteAllEncryptedData() {
    Keepbox::Current().DeleteAll();
    engine::Log::Info("すべてのデータを削除しました。");
}

std::int32_t AESHelper::CompareIntDifference(std::string_view key1, std::string_view key2) {
    // Two's-complement wrap-around, done in unsigned arithmetic where it is defined.
    const auto a = static_cast<std::uint32_t>(GetEncryptedInt(key1, 0));
    const auto b = static_cast<std::uint32_t>(GetEncryptedInt(key2, 0));
    // For example -2147483648 minus 1 gives 2147483647 instead of undefined behaviour; an absent
    // entry counts as 0.
    return static_cast<std::int32_t>(a - b);
}

float AESHelper::CompareFloatDifference(std::string_view key1, std::string_view key2) {
    // Two absent entries give 0, and so does an entry holding text that is no number compared with
    // an absent one.
    return GetEncryptedFloat(key1, 0.0f) - GetEncryptedFloat(key2, 0.0f);
}

}  // namespace game
