#pragma once

#include "engine/crypto/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace engine::crypto {

/// AES-256 in CBC mode over OpenSSL. The cipher is fetched from OpenSSL once per process and shared;
/// each thread keeps one cipher context that every call re-keys from scratch, so calls are safe from any
/// thread and nothing of one call (key, IV, data) carries over into the next.
///
/// Contracts common to every function: `key` is 32 bytes and `iv` 16 bytes, otherwise
/// std::invalid_argument is thrown (a key text that does not encode to exactly 32 bytes is rejected
/// this way). A failure inside OpenSSL itself (out of memory) throws std::runtime_error.
class Aes {
public:
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kBlockSize = 16;

    /// Encrypts with PKCS#7 padding. The result is the input length rounded up to the next multiple of
    /// 16, always at least one byte longer: an empty input gives one block, a 16-byte input two.
    static Bytes EncryptCbc(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> key,
                            std::span<const std::uint8_t> iv);

    /// Decrypts and removes PKCS#7 padding. std::nullopt when the cipher text is empty, not a whole
    /// number of blocks, or its padding is not valid. A wrong key fails the padding check only about
    /// 255 times in 256: the other times it "succeeds" with garbage, which callers must be ready for.
    static std::optional<Bytes> DecryptCbc(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv);
    /// `DecryptCbc` into a buffer the caller keeps (replacing its content), so that a read allocates
    /// only to grow it; false where `DecryptCbc` gives std::nullopt. `cipher` must not lie in `out`.
    static bool DecryptCbc(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key,
                           std::span<const std::uint8_t> iv, Bytes& out);

    /// Raw CBC without padding, for whole blocks: `data` must be a multiple of 16 bytes long
    /// (std::invalid_argument otherwise); the result has the same length.
    static Bytes EncryptCbcBlocks(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                                  std::span<const std::uint8_t> iv);
    static Bytes DecryptCbcBlocks(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                                  std::span<const std::uint8_t> iv);
};

}  // namespace engine::crypto
