#pragma once

#include "engine/crypto/Bytes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::crypto {

/// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and '=' fill, on one line.
class Base64 {
public:
    /// Four characters for every three bytes or part of them; no line breaks.
    static std::string Encode(std::span<const std::uint8_t> bytes);

    /// Strict decoding: std::nullopt unless the text is a whole number of four-character groups of
    /// the alphabet, with '=' only as one or two fill characters at the very end and the unused bits
    /// before the fill zero (the one spelling Encode writes). White space is not skipped. The empty
    /// text decodes to no bytes.
    static std::optional<Bytes> Decode(std::string_view text);
    /// `Decode` into a buffer the caller keeps (replacing its content), so that decoding allocates only
    /// to grow it; false where `Decode` gives std::nullopt, `out` then holding nothing of use.
    static bool Decode(std::string_view text, Bytes& out);
};

}  // namespace engine::crypto
