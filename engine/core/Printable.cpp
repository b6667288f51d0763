#include "engine/core/Printable.h"

#include "engine/core/Utf8.h"

#include <cstdint>
#include <cstdio>

namespace engine {
namespace {

std::uint32_t CodePoint(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(sequence[i]); };
    static constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t code = byte(0) & kLeadBits[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i) code = (code << 6) | (byte(i) & 0x3Fu);
    return code;
}

// Line breaks and direction overrides outside ASCII: a viewer may start a new line at them or show the
// rest of the line in another order.
bool BreaksOrReordersALine(std::uint32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

// What one character (or one stray byte) of `text` at `at` looks like escaped; `length` gets how many
// bytes of `text` it stands for.
std::string Piece(std::string_view text, std::size_t at, bool quoted, std::size_t& length) {
    char escaped[8];
    const auto byte = static_cast<unsigned char>(text[at]);
    length = Utf8SequenceLength(text, at);
    if (length == 0) {
        length = 1;
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        return escaped;
    }
    if (length == 1) {
        switch (byte) {
            case '\n': return "\\n";
            case '\r': return "\\r";
            case '\t': return "\\t";
            case '"': return quoted ? "\\\"" : "\"";
            case '\\': return quoted ? "\\\\" : "\\";
            default: break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            return escaped;
        }
        return std::string(1, static_cast<char>(byte));
    }
    const std::string_view sequence = text.substr(at, length);
    const std::uint32_t code = CodePoint(sequence);
    if (BreaksOrReordersALine(code)) {
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(code));
        return escaped;
    }
    return std::string(sequence);
}

// Appends the escaped `text` to `out`, at most `maxBytes` of it; the bytes of `text` it took.
std::size_t AppendEscaped(std::string& out, std::string_view text, std::size_t maxBytes, bool quoted) {
    std::size_t written = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 0;
        const std::string piece = Piece(text, at, quoted, length);
        if (written + piece.size() > maxBytes) break;
        out += piece;
        written += piece.size();
        at += length;
    }
    return at;
}

std::string CutMarker(std::size_t cut) {
    return "…(" + std::to_string(cut) + (cut == 1 ? " more byte)" : " more bytes)");
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxBytes) {
    std::string shown;
    const std::size_t taken = AppendEscaped(shown, text, maxBytes, false);
    if (taken < text.size()) shown += CutMarker(text.size() - taken);
    return shown;
}

std::string PrintableQuoted(std::string_view text, std::size_t maxBytes) {
    std::string shown = "\"";
    const std::size_t taken = AppendEscaped(shown, text, maxBytes, true);
    shown += '"';
    if (taken < text.size()) shown += CutMarker(text.size() - taken);
    return shown;
}

}  // namespace engine
