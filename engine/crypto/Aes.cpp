#include "engine/crypto/Aes.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine::crypto {
namespace {

struct CipherDeleter {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

[[noreturn]] void ThrowOpenSslError(const char* step) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    char reason[256] = "unknown error";
    if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
    throw std::runtime_error(std::string("[Aes] ") + step + " failed: " + reason);
}

// Fetching resolves the algorithm through the provider machinery, which costs as much as the
// encryption of a short text itself; one fetch serves the whole process.
const EVP_CIPHER* Cipher() {
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    if (!cipher) ThrowOpenSslError("fetching AES-256-CBC");
    return cipher.get();
}

void CheckKeyAndIv(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    if (key.size() != Aes::kKeySize) {
        throw std::invalid_argument("[Aes] the key must be 32 bytes, not " + std::to_string(key.size()));
    }
    if (iv.size() != Aes::kBlockSize) {
        throw std::invalid_argument("[Aes] the initialisation vector must be 16 bytes, not " +
                                    std::to_string(iv.size()));
    }
}

void CheckWholeBlocks(std::span<const std::uint8_t> data) {
    if (data.size() % Aes::kBlockSize != 0) {
        throw std::invalid_argument("[Aes] unpadded data must be a multiple of 16 bytes, not " +
                                    std::to_string(data.size()));
    }
}

// A fresh context costs several allocations (OpenSSL's own and the provider's); the store decrypts a
// value for every read, so each thread keeps one and re-initialises it. Initialising with the key and IV
// resets all state a previous call left, a failed one included.
EVP_CIPHER_CTX* PreparedContext(bool encrypt, bool padding, std::span<const std::uint8_t> key,
                                std::span<const std::uint8_t> iv) {
    thread_local ContextPtr context;
    thread_local bool keyed = false;
    if (!context) {
        context.reset(EVP_CIPHER_CTX_new());
        if (!context) ThrowOpenSslError("creating a cipher context");
    }
    // After the first use the context already holds the cipher; passing none keeps its provider state.
    const EVP_CIPHER* cipher = keyed ? nullptr : Cipher();
    if (EVP_CipherInit_ex2(context.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1) {
        keyed = false;
        EVP_CIPHER_CTX_reset(context.get());
        ThrowOpenSslError("initialising AES-256-CBC");
    }
    keyed = true;
    EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0);
    return context.get();
}

// One pass of the cipher over `input`. Returns false only when the final step rejects the data,
// which for decryption with padding means the padding was not valid.
bool Run(EVP_CIPHER_CTX* context, std::span<const std::uint8_t> input, Bytes& output) {
    if (input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - 2 * Aes::kBlockSize)) {
        throw std::invalid_argument("[Aes] input too large");
    }
    output.resize(input.size() + Aes::kBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context, output.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
        ThrowOpenSslError("AES-256-CBC update");
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context, output.data() + written, &finalWritten) != 1) {
        // Leave nothing on the thread's error queue: a failed padding check is an ordinary result.
        ERR_clear_error();
        return false;
    }
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return true;
}

}  // namespace

Bytes Aes::EncryptCbc(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> key,
                      std::span<const std::uint8_t> iv) {
    CheckKeyAndIv(key, iv);
    EVP_CIPHER_CTX* context = PreparedContext(true, true, key, iv);
    Bytes output;
    if (!Run(context, plain, output)) ThrowOpenSslError("AES-256-CBC final block");
    return output;
}

std::optional<Bytes> Aes::DecryptCbc(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> iv) {
    Bytes output;
    if (!DecryptCbc(cipher, key, iv, output)) return std::nullopt;
    return output;
}

bool Aes::DecryptCbc(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key,
                     std::span<const std::uint8_t> iv, Bytes& out) {
    CheckKeyAndIv(key, iv);
    out.clear();
    if (cipher.empty() || cipher.size() % kBlockSize != 0) return false;
    EVP_CIPHER_CTX* context = PreparedContext(false, true, key, iv);
    if (!Run(context, cipher, out)) {
        out.clear();
        return false;
    }
    return true;
}

Bytes Aes::EncryptCbcBlocks(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                            std::span<const std::uint8_t> iv) {
    CheckKeyAndIv(key, iv);
    CheckWholeBlocks(data);
    EVP_CIPHER_CTX* context = PreparedContext(true, false, key, iv);
    Bytes output;
    if (!Run(context, data, output)) ThrowOpenSslError("AES-256-CBC final block");
    return output;
}

Bytes Aes::DecryptCbcBlocks(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                            std::span<const std::uint8_t> iv) {
    CheckKeyAndIv(key, iv);
    CheckWholeBlocks(data);
    EVP_CIPHER_CTX* context = PreparedContext(false, false, key, iv);
    Bytes output;
    if (!Run(context, data, output)) ThrowOpenSslError("AES-256-CBC final block");
    return output;
}

}  // namespace engine::crypto
