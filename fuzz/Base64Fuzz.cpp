// Base64: decoding arbitrary text, and the round trip of arbitrary bytes.
//
// Input: the bytes, taken both as a text to decode and as bytes to encode.

#include "engine/crypto/Base64.h"

#include <algorithm>
#include <span>

#include "fuzz/FuzzEntry.h"

using engine::crypto::Base64;

extern "C" int EARFLIP_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzsupport::AsText(data, size);

    // Decoding is strict, so a text that decodes is the one spelling Encode writes for its bytes.
    if (std::optional<engine::crypto::Bytes> decoded = Base64::Decode(text)) {
        if (Base64::Encode(*decoded) != text) fuzzsupport::FuzzFault();
    }

    const std::span<const std::uint8_t> bytes(data, size);
    const std::string encoded = Base64::Encode(bytes);
    if (encoded.size() != (size + 2) / 3 * 4) fuzzsupport::FuzzFault();
    std::optional<engine::crypto::Bytes> back = Base64::Decode(encoded);
    if (!back || !std::equal(back->begin(), back->end(), bytes.begin(), bytes.end())) fuzzsupport::FuzzFault();
    return 0;
}
