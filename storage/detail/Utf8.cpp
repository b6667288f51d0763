/*
 * Fits UTF-8 text to an exact count of UTF-16 units, copying whole sequences until the units run
 * out.
 */
#include "storage/detail/Utf8.h"

#include "engine/core/Utf8.h"

#include <cstdint>

namespace game::detail {

std::string PadOrCutUtf16(std::string_view text, std::size_t units, char fill) {
    std::string out;
    out.reserve(units);
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size() && used < units) {
        std::size_t length = engine::Utf8SequenceLength(text, i);
        // Steps over an invalid byte; a length of 0 would never advance the loop.
        if (length == 0) length = 1;
        const std::size_t width = length == 4 ? 2 : 1;
        // With 2 units, "a" uses one and a four-byte character needs two: 3 > 2.
        if (used + width > units) {
            out += "\xEF\xBF\xBD";
            used = units;
            break;
        }
        out.append(text.substr(i, length));
        used += width;
        i += length;
    }
    out.append(units - used, fill);
    return out;
}

}  // namespace game::detail
