#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// How many bytes of an outside text Printable() shows by default: room for any real file path, URL or
/// key, while a text of any size keeps the log line it goes into a line a reader can take in.
inline constexpr std::size_t kPrintableMaxBytes = 512;

/// `text` from outside the program (a file path, a URL, a store key, a server's reason) as one log line
/// or error message may quote it. Nothing in the result can end the line or make it look like another:
/// - "\n", "\r" and "\t" are written as those two characters, every other byte below 0x20 and 0x7F as
///   `\xNN` (two upper-case hex digits);
/// - every byte that is not part of well-formed UTF-8 is written as `\xNN` too;
/// - the characters that break or reorder a line in some viewers (U+0080 to U+009F, U+2028, U+2029,
///   U+202A to U+202E, U+2066 to U+2069) are written as `\uNNNN`;
/// - everything else, printable UTF-8 and the backslash included, stays as it is.
/// The escaped text is cut to at most `maxBytes` bytes, between two characters (never inside a UTF-8
/// sequence or an escape), and a cut text ends with "…(N more bytes)" ("…(1 more byte)"), N counting
/// the bytes of `text` that are not shown.
std::string Printable(std::string_view text, std::size_t maxBytes = kPrintableMaxBytes);

/// Printable() in double quotes, with a double quote and a backslash in `text` written as `\"` and `\\`,
/// so that the closing quote is always the real end: `"key"`. The cut marker follows the closing quote
/// (`"abc"…(5 more bytes)`); `maxBytes` counts what is between the quotes.
std::string PrintableQuoted(std::string_view text, std::size_t maxBytes = kPrintableMaxBytes);

}  // namespace engine
