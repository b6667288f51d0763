/*
 * Turns bytes into Base64 text and back, with one alphabet string as the source of both
 * directions. Encode packs three bytes into a 24-bit group and looks up its four 6-bit slices.
 * Decode runs the other way through a reverse table built at compile time, shifting characters
 * into the group and giving up at the first thing Encode would not have written. The overload that
 * returns an optional only wraps the one that fills a buffer.
 */
#include "engine/crypto/Base64.h"

#include <array>

namespace engine::crypto {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;

// Each entry starts as kInvalid, not 0, because 0 is the real value of 'A'. '=' stays invalid too.
constexpr std::array<std::int8_t, 256> MakeReverse() {
    std::array<std::int8_t, 256> reverse{};
    reverse.fill(kInvalid);
    for (int i = 0; i < 64; ++i) reverse[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return reverse;
}

constexpr std::array<std::int8_t, 256> kReverse = MakeReverse();

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes 4D 61 6E form the group 0x4D616E, whose slices 19, 22, 5 and 46 give "TWFu".
        std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Leftover bytes sit at the top of the group and the missing ones count as zero: a lone 4D
        // gives 19 and 16, so "TQ==".
        std::uint32_t group = bytes[i] << 16;
        if (rest == 2) group |= bytes[i + 1] << 8;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool Base64::Decode(std::string_view text, Bytes& out) {
    if (text.size() % 4 != 0) return false;
    std::size_t fill = 0;
    // The length is a non-zero multiple of 4 here, so the index size - 2 is in range.
    if (!text.empty() && text.back() == '=') fill = text[text.size() - 2] == '=' ? 2 : 1;

    out.clear();
    out.reserve(text.size() / 4 * 3);
    std::size_t dataChars = text.size() - fill;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < dataChars; ++i) {
        std::int8_t value = kReverse[static_cast<unsigned char>(text[i])];
        if (value == kInvalid) return false;  // also a '=' before the end
        group = (group << 6) | static_cast<std::uint32_t>(value);
        // A filled last group never gets here, as its data characters stop short of position 3;
        // its bits stay in `group` for the code after the loop.
        if (i % 4 == 3) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
        }
    }
    // The last group: two characters carry one byte and four spare bits, three carry two bytes and
    // two spare bits. Spare bits must be zero, or two different texts would decode alike.
    if (fill == 2) {
        // Two characters leave 12 bits: "TQ" is 0x4D0, its low four bits are zero, and the shift
        // yields 4D.
        if ((group & 0xF) != 0) return false;
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (fill == 1) {
        if ((group & 0x3) != 0) return false;
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return true;
}

std::optional<Bytes> Base64::Decode(std::string_view text) {
    Bytes out;
    if (!Decode(text, out)) return std::nullopt;
    return out;
}

}  // namespace engine::crypto
