#include "engine/render/detail/SvgSize.h"

namespace engine::detail {
namespace {

constexpr int kLargestSide = 16384;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view::size_type SkipSpace(std::string_view text, std::string_view::size_type at) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at;
}

// A whole number of pixels, as the rasteriser reads "60" and "60px" alike; 0 for any other text.
int WholePixels(std::string_view value) {
    if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
    if (value.empty() || value.size() > 5) return 0;
    int number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number <= kLargestSide ? number : 0;
}

// Where the root element starts: after XML declarations and a doctype only. Anything else before it
// (a comment that could hide markup, text) leaves the answer to the rasteriser.
std::optional<std::string_view::size_type> RootStart(std::string_view text) {
    std::string_view::size_type at = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
    for (;;) {
        at = SkipSpace(text, at);
        if (text.substr(at, 2) == "<?") {
            const auto end = text.find("?>", at);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 2;
        } else if (text.substr(at, 9) == "<!DOCTYPE") {
            const auto end = text.find('>', at);
            // A doctype with an internal subset may declare entities: not a plain document.
            if (end == std::string_view::npos || text.substr(at, end - at).find('[') != std::string_view::npos) {
                return std::nullopt;
            }
            at = end + 1;
        } else if (text.substr(at, 4) == "<svg" && at + 4 < text.size() && IsSpace(text[at + 4])) {
            return at;
        } else {
            return std::nullopt;
        }
    }
}

}  // namespace

std::optional<SvgPixelSize> ReadSvgPixelSize(std::string_view document) {
    const std::optional<std::string_view::size_type> root = RootStart(document);
    if (!root) return std::nullopt;
    // A nested <svg> element sets the size again in the rasteriser's reading.
    if (document.find("<svg", *root + 4) != std::string_view::npos) return std::nullopt;
    std::string_view::size_type at = *root + 4;
    int width = 0;
    int height = 0;
    int widths = 0;
    int heights = 0;
    for (;;) {
        at = SkipSpace(document, at);
        if (at >= document.size()) return std::nullopt;
        if (document[at] == '>' || document[at] == '/') break;
        const auto nameStart = at;
        while (at < document.size() && !IsSpace(document[at]) && document[at] != '=' && document[at] != '>') ++at;
        const std::string_view name = document.substr(nameStart, at - nameStart);
        at = SkipSpace(document, at);
        if (at >= document.size() || document[at] != '=') return std::nullopt;
        at = SkipSpace(document, at + 1);
        if (at >= document.size() || (document[at] != '"' && document[at] != '\'')) return std::nullopt;
        const char quote = document[at];
        const auto valueEnd = document.find(quote, at + 1);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        const std::string_view value = document.substr(at + 1, valueEnd - at - 1);
        at = valueEnd + 1;
        if (name == "width") {
            width = WholePixels(value);
            ++widths;
        } else if (name == "height") {
            height = WholePixels(value);
            ++heights;
        }
    }
    if (widths != 1 || heights != 1 || width <= 0 || height <= 0) return std::nullopt;
    return SvgPixelSize{width, height};
}

}  // namespace engine::detail
