#include "storage/EncryptionKeyManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

#include "storage/detail/Utf8.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace game {

ENGINE_COMPONENT(EncryptionKeyManager)

namespace {

constexpr std::size_t kKeyUnits = 32;
constexpr std::string_view kKeyAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

void EncryptionKeyManager::Describe(engine::Fields<EncryptionKeyManager>& fields) {
    fields.Setting("useEncryption", &EncryptionKeyManager::useEncryption)
        .Setting("encryptionKey", &EncryptionKeyManager::encryptionKey)
        .Setting("dontDestroyOnLoad", &EncryptionKeyManager::dontDestroyOnLoad);
}

engine::Ref<EncryptionKeyManager> EncryptionKeyManager::Instance() {
    if (engine::Ref<EncryptionKeyManager> registered = Registered()) return registered;
    // Without a running engine there are no loaded scenes to search.
    if (!engine::Runtime::TryCurrent()) return nullptr;
    EncryptionKeyManager* found = engine::FindObjectOfType<EncryptionKeyManager>();
    if (!found) return nullptr;
    Register(*found);
    if (found->dontDestroyOnLoad) engine::DontDestroyOnLoad(found->gameObject());
    return Registered();
}

void EncryptionKeyManager::Awake() {
    // A search from a component that woke before this one may have registered it already; then it keeps
    // its place (and its object).
    if (ClaimOrDestroyDuplicate(*this) != Claim::Registered) return;
    if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
    if (EncryptionKey().size() != kKeyUnits) {
        engine::Log::Warning("[EncryptionKeyManager] the encryption key of '" + gameObject().name() +
                             "' has characters outside ASCII, so it is longer than 32 bytes and every "
                             "encryption and decryption will fail; use 32 ASCII characters");
    }
}

std::string EncryptionKeyManager::EncryptionKey() const { return detail::PadOrCutUtf16(encryptionKey, kKeyUnits, ' '); }

void EncryptionKeyManager::CopyEncryptionKey(std::string& out) const {
    // The common case, an ASCII text, needs no UTF-16 counting and no new string.
    const std::size_t take = encryptionKey.size() < kKeyUnits ? encryptionKey.size() : kKeyUnits;
    bool ascii = true;
    for (std::size_t i = 0; i < take && ascii; ++i) ascii = static_cast<unsigned char>(encryptionKey[i]) < 0x80;
    if (!ascii) {
        out = EncryptionKey();
        return;
    }
    out.assign(encryptionKey, 0, take);
    out.append(kKeyUnits - take, ' ');
}

void EncryptionKeyManager::GenerateRandomEncryptionKey() {
    encryptionKey = GenerateRandomString(static_cast<int>(kKeyUnits));
    engine::Log::Info("[EncryptionKeyManager] a new random encryption key was generated");
}

std::string EncryptionKeyManager::GenerateRandomString(int length) {
    // A key must not be guessable from the moment it was made, so the draws come from the operating
    // system's cryptographic source rather than a clock-seeded generator. Bytes of 248 and above are
    // redrawn: 248 is the largest multiple of 62 that fits a byte, so every index stays equally likely.
    constexpr unsigned kLimit = 256 - 256 % kKeyAlphabet.size();
    std::string out;
    out.reserve(length > 0 ? static_cast<std::size_t>(length) : 0);
    std::array<unsigned char, 64> pool{};
    std::size_t next = pool.size();
    while (static_cast<int>(out.size()) < length) {
        if (next == pool.size()) {
            if (RAND_bytes(pool.data(), static_cast<int>(pool.size())) != 1) {
                throw std::runtime_error("[EncryptionKeyManager] the system's random source failed; no key was made");
            }
            next = 0;
        }
        const unsigned byte = pool[next++];
        if (byte < kLimit) out += kKeyAlphabet[byte % kKeyAlphabet.size()];
    }
    return out;
}

}  // namespace game
