/*
 * Checks how text from outside is made fit to show on one line: Printable spells out control
 * characters, invalid UTF-8 and characters that break or reorder a line, and PrintableQuoted also
 * adds quotes and escapes those inside. Both take a cap in bytes, cut only between whole
 * characters or whole escapes, and then say how many bytes were left out. The tests are tables of
 * input and exact result, with a trace that names the failing row.
 */
#include "engine/core/Printable.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/ControlText.h"

namespace engine {

TEST(Printable, ControlCharactersInvalidUtf8AndLineBreakersAreSpelledOut) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain ASCII", "https://couch.example.net/earflip", "https://couch.example.net/earflip"},
        {"empty", "", ""},
        {"newline", "a\nb", "a\\nb"},
        {"carriage return", "a\rb", "a\\rb"},
        {"tab", "a\tb", "a\\tb"},
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
        {"escape (a terminal's control sequence)", "\x1B[31mred", "\\x1B[31mred"},
        {"unit separator, the last below space", "a\x1F", "a\\x1F"},
        {"space, the first printable", " ", " "},
        {"tilde, the last before DEL", "~", "~"},
        {"DEL", "a\x7F", "a\\x7F"},
        {"well-formed UTF-8 stays", "ことば é 😀", "ことば é 😀"},
        {"a stray continuation byte", "a\x80z", "a\\x80z"},
        {"a lead byte without its end", "a\xE3\x81", "a\\xE3\\x81"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a byte that is never UTF-8", "\xFF", "\\xFF"},
        {"next line (C1)", "a\xC2\x85z", "a\\u0085z"},
        {"the first C1 control", "\xC2\x80", "\\u0080"},
        {"the last C1 control", "\xC2\x9F", "\\u009F"},
        {"no-break space, just past C1", "\xC2\xA0", "\xC2\xA0"},
        {"line separator", "a\xE2\x80\xA8z", "a\\u2028z"},
        {"paragraph separator", "\xE2\x80\xA9", "\\u2029"},
        {"right-to-left override", "\xE2\x80\xAE", "\\u202E"},
        {"first isolate", "\xE2\x81\xA6", "\\u2066"},
        {"backslash and quote stay unquoted", "a\\b\"c", "a\\b\"c"},
        {"a forged log line", "x\n[error] [Keepbox] gone", "x\\n[error] [Keepbox] gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = Printable(c.text);
        EXPECT_EQ(shown, c.shown);
        // Guards the result apart from the table, so a raw control character wrongly written into
        // an expected value would still fail.
        EXPECT_FALSE(testsupport::HasRawControl(shown));
    }
}

TEST(Printable, ALongTextIsCutBetweenCharactersAndSaysHowMuchWasCut) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxBytes;
        std::string shown;
    };
    const std::string kana = "ことば";  // three bytes a character
    // The cap counts bytes as shown, the remainder counts bytes of the input. "abc\n" needs 3 + 2
    // = 5 bytes, because the newline is spelled with two; at a cap of 4 the whole escape is
    // dropped and one input byte is reported. The kana at a cap of 8 stop after 6 bytes and leave
    // 3. The closing mark itself is not held to the cap: "nothing fits" still shows it.
    const Case cases[] = {
        {"exactly at the cap", std::string(10, 'a'), 10, std::string(10, 'a')},
        {"one over the cap", std::string(11, 'a'), 10, std::string(10, 'a') + "…(1 more byte)"},
        {"far over the cap", std::string(1000, 'a'), 10, std::string(10, 'a') + "…(990 more bytes)"},
        {"a character ending at the cap", kana, 9, kana},
        {"a character straddling the cap", kana, 8, "こと…(3 more bytes)"},
        {"a character starting at the cap", kana, 6, "こと…(3 more bytes)"},
        {"an escape straddling the cap", "abc\n", 4, "abc…(1 more byte)"},
        {"an escape ending at the cap", "abc\n", 5, "abc\\n"},
        {"a stray byte's escape straddling the cap", "ab\xFF", 4, "ab…(1 more byte)"},
        {"nothing fits", "ことば", 2, "…(9 more bytes)"},
        {"an empty text with no room", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printable(c.text, c.maxBytes), c.shown);
    }
    // The default cap keeps a 120 KB text to a line.
    const std::string huge(120 * 1024, 'u');
    EXPECT_EQ(Printable(huge), std::string(kPrintableMaxBytes, 'u') + "…(" +
                                   std::to_string(huge.size() - kPrintableMaxBytes) + " more bytes)");
}

TEST(Printable, AQuotedTextEscapesItsQuotesAndBackslashesAndIsCutInsideTheQuotes) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxBytes;
        std::string shown;
    };
    // The surrounding quotes do not count towards the cap, so "abcd" fits in 4. An escaped quote
    // takes two bytes and no longer fits after "abc". The mark for the cut stands after the
    // closing quote, where it cannot be taken for part of the text.
    const Case cases[] = {
        {"a plain key", "langID", 100, "\"langID\""},
        {"empty", "", 100, "\"\""},
        {"a quote", "a\"b", 100, "\"a\\\"b\""},
        {"a backslash", "a\\b", 100, "\"a\\\\b\""},
        {"a newline", "a\nb", 100, "\"a\\nb\""},
        {"invalid UTF-8", "a\xFF", 100, "\"a\\xFF\""},
        {"at the cap", "abcd", 4, "\"abcd\""},
        {"one over the cap", "abcde", 4, "\"abcd\"…(1 more byte)"},
        {"a quote's escape straddling the cap", "abc\"", 4, "\"abc\"…(1 more byte)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintableQuoted(c.text, c.maxBytes), c.shown);
    }
}

}  // namespace engine
