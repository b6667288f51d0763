#pragma once

#include "engine/core/RegularFile.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Deepest nesting of arrays and objects that JSON from outside may have ("[]" is one level, "[[]]"
/// two). Our deepest file, the game scene, nests 11 levels (objects' children's components' settings); 256
/// leaves room for any hand-made file while a recursion that deep costs well under a megabyte of stack,
/// even in a sanitizer build.
inline constexpr std::size_t kJsonMaxDepth = 256;
/// Largest JSON text accepted from outside: 16 MiB. A save of the whole game is a few KiB and the
/// largest scene about 25 KiB; this leaves ample headroom for data files and the cloud database while
/// a text that size still parses in well under a second.
inline constexpr std::size_t kJsonMaxBytes = 16u * 1024u * 1024u;
/// How many bytes of a bad token or value an error text shows before "…(N more bytes)".
inline constexpr std::size_t kJsonShownBytes = 40;

enum class JsonFault { None, Syntax, NumberOutOfRange, TooDeep, TooBig, Unreadable };

struct JsonReadOptions {
    std::size_t maxDepth = kJsonMaxDepth;
    std::size_t maxBytes = kJsonMaxBytes;
    /// The member names leading from the top-level object to an object whose members stand alone
    /// (Keepbox: {"entries"}): a member of it that nests deeper than maxDepth is left out of the result
    /// and its key listed in JsonReadResult::leftOut, while the rest reads. Unset: any value too deep
    /// fails the whole read. Only nesting is forgiven this way, never bad syntax or size.
    std::optional<std::vector<std::string>> separateMembersOf;
};

struct JsonReadResult {
    JsonFault fault = JsonFault::None;
    /// What is wrong, as a phrase that follows the name of what was read: "is not valid JSON (...)",
    /// "holds a number out of range (...)", "nests deeper than 256 levels", "is larger than 16777216
    /// bytes, ...", "cannot be read (...)".
    std::string error;
    /// The keys of the members left out (see JsonReadOptions::separateMembersOf), in text order.
    std::vector<std::string> leftOut;

    bool ok() const { return fault == JsonFault::None; }
};

/// The one way JSON that comes from outside the program is read: players' saves, scene, template,
/// material and data files, stored texts, the cloud database. Its bounds are checked while the text is
/// parsed, before anything walks the result, so no input can overflow the stack or exhaust memory:
///
/// - nesting: at most maxDepth (kJsonMaxDepth) levels of arrays and objects. Everything that walks a
///   document recursively afterwards (dump(), copies, comparisons, the scene builder) stays within it;
/// - size: at most maxBytes (kJsonMaxBytes) bytes of text; a file over it is refused after reading
///   that much of it;
/// - numbers: one that does not fit a double (1e309) is an error, never an exception;
/// - time: an object that keeps its members in order (ordered_json) is read with an index of its keys
///   once it has many, so a text costs its length, not the square of the members of its objects.
///
/// Nothing here throws for bad input: every fault is a JsonReadResult with its text. Error texts quote
/// at most kJsonShownBytes bytes of a bad token.
class JsonReader {
public:
    static constexpr std::size_t kMaxDepth = kJsonMaxDepth;
    static constexpr std::size_t kMaxBytes = kJsonMaxBytes;
    static constexpr std::size_t kShownBytes = kJsonShownBytes;
    using Fault = JsonFault;
    using Options = JsonReadOptions;
    using Result = JsonReadResult;

    /// Parses the whole of `text`, which must be one JSON value with nothing but white space after it.
    /// `out` is replaced only when the read succeeds.
    static Result Parse(std::string_view text, nlohmann::ordered_json& out, const Options& options = {});
    static Result Parse(std::string_view text, nlohmann::json& out, const Options& options = {});

    /// Reads the file (never more than maxBytes + 1 of it) and parses it. A missing or unreadable file,
    /// or one that is not a regular file, is Fault::Unreadable, with the reason.
    static Result ReadFile(const std::filesystem::path& file, nlohmann::ordered_json& out, const Options& options = {});
    static Result ReadFile(const std::filesystem::path& file, nlohmann::json& out, const Options& options = {});

    /// Reads at most `maxBytes` + 1 bytes of a file into `text` (one more than allowed tells a file that
    /// is too big), as ReadRegularFile does: never blocking, and only a regular file. False with errno set
    /// when it cannot be opened or read (ReadErrorText gives the reason).
    static bool ReadText(const std::filesystem::path& file, std::size_t maxBytes, std::string& text);

    /// Printable(text, kShownBytes): control characters and invalid UTF-8 spelled out, cut to at most
    /// kShownBytes bytes between two characters with "…(N more bytes)" after it: what error texts show of
    /// a bad value.
    static std::string Shorten(std::string_view text);
    /// The compact JSON text of a value, shortened like Shorten (invalid UTF-8 shows as U+FFFD).
    static std::string Shown(const nlohmann::ordered_json& value);
    static std::string Shown(const nlohmann::json& value);
};

}  // namespace engine
