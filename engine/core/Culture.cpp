/*
 * Turns numbers and dates into text, and number text back into values, using the marks a
 * CultureInfo carries. A culture starts as the invariant one and takes over those separators of a
 * system locale that prove usable; the current culture is built from the environment on first use
 * and kept in one static for the whole process. Formatting lets to_chars produce plain digits and
 * then puts in the culture's marks. Float parsing goes the other way and rebuilds ASCII text for
 * from_chars. Text that cannot be read to its end gives an empty optional, not a partial value.
 */
#include "engine/core/Culture.h"

#include "engine/core/Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Month and day names are the same English words in every culture; a CultureInfo changes the
// separators around them.
constexpr std::string_view kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first because weekday::c_encoding, which indexes this table, counts from 0 for
// Sunday.
constexpr std::string_view kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return. A no-break space is several bytes in UTF-8 and is not trimmed.
bool IsWhite(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Folds the ASCII letters alone, so the result does not depend on the C locale; other bytes must
// match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Culture texts always go through the culture's own negative sign, so the ASCII '-' that the
// standard conversions write is swapped here, as is the decimal point.
std::string Localize(std::string_view ascii, const CultureInfo& culture) {
    std::string out;
    out.reserve(ascii.size() + 4);
    for (char ch : ascii) {
        if (ch == '.') {
            out += culture.decimalSeparator;
        } else if (ch == '-') {
            out += culture.negativeSign;
        } else {
            out += ch;
        }
    }
    return out;
}

// NaN gets no sign. ParseFloat reads these same words back, in any letter case.
std::string NonFiniteText(double value, const CultureInfo& culture) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? culture.negativeSign + "Infinity" : std::string("Infinity");
}

// The sign stands outside the width and a long value is never cut: -5 at width 2 gives "-05", 2024
// at width 1 gives "2024".
void AppendPadded(std::string& out, long long value, int width) {
    bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    if (negative) out += '-';
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

// A strftime format split into fields and the literal text between them, with the composite
// conversions (%D, %F, %T, %R, %r) spelled out so that their separators show.
struct FormatToken {
    bool field = false;
    char conversion = 0;
    std::string literal;
};

void TokenizeTimeFormat(std::string_view format, std::vector<FormatToken>& tokens, int depth) {
    auto appendLiteral = [&tokens](std::string_view text) {
        // Neighbouring literal text grows a single token, so a separator of several characters,
        // such as ". ", lies in one token between its two fields. SeparatorOf relies on that.
        if (tokens.empty() || tokens.back().field) tokens.push_back({});
        tokens.back().literal += text;
    };
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            appendLiteral(format.substr(i, 1));
            ++i;
            continue;
        }
        // Skips flags, a width and an E or O modifier, so that "%-d", "%02d" and "%Ey" count as
        // the plain fields d, d and y.
        std::size_t j = i + 1;
        while (j < format.size() && std::string_view("_-0^#").find(format[j]) != std::string_view::npos) ++j;
        while (j < format.size() && IsDigit(format[j])) ++j;
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;
        // The format ends in the middle of a conversion: the unfinished rest yields no token.
        if (j >= format.size()) break;
        char conversion = format[j];
        i = j + 1;
        std::string_view expansion;
        switch (conversion) {
            case 'D': expansion = "%m/%d/%y"; break;
            case 'F': expansion = "%Y-%m-%d"; break;
            case 'T': expansion = "%H:%M:%S"; break;
            case 'R': expansion = "%H:%M"; break;
            case 'r': expansion = "%I:%M:%S %p"; break;
            default: break;
        }
        if (conversion == '%') {
            appendLiteral("%");
        } else if (!expansion.empty() && depth == 0) {
            // None of the expansions contains another composite conversion, so one level of
            // recursion resolves them all.
            TokenizeTimeFormat(expansion, tokens, depth + 1);
        } else {
            tokens.push_back({true, conversion, {}});
        }
    }
}

// The text between the first two numeric fields of a strftime format, when it is a plain separator
// (punctuation, possibly followed by spaces as in "%Y. %m. %d."); otherwise the fallback.
std::string SeparatorOf(const char* format, std::string_view numericFields, std::string fallback) {
    if (!format) return fallback;
    std::vector<FormatToken> tokens;
    TokenizeTimeFormat(format, tokens, 0);
    auto isNumeric = [&](const FormatToken& token) {
        return token.field && numericFields.find(token.conversion) != std::string_view::npos;
    };
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (!isNumeric(tokens[i])) continue;
        // The first numeric field decides. "%m/%d/%y" gives "/", while "%d %b %Y" gives the
        // fallback, because a month name and not a number follows the day.
        if (tokens[i + 1].field || !isNumeric(tokens[i + 2])) return fallback;
        const std::string& text = tokens[i + 1].literal;
        bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
            auto byte = static_cast<unsigned char>(ch);
            // Bytes from 0x80 up belong to multi-byte characters, so a word or sign of a non-ASCII
            // script between the fields leads to the fallback.
            return byte < 0x80 && (ch == ' ' || (std::ispunct(byte) && ch != '%'));
        });
        // Spaces alone do not count as a separator; at least one other character is needed.
        bool hasMark = std::any_of(text.begin(), text.end(), [](char ch) { return ch != ' '; });
        return plain && hasMark ? text : fallback;
    }
    return fallback;
}

// These names, "C.UTF-8" among them, mean the invariant culture, so FromLocaleName returns it
// without opening a locale.
bool IsCLocaleName(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// An empty variable counts as unset and the search goes on. The pointer belongs to the
// environment, which is why FromEnvironment copies it into a string at once.
const char* FirstSetVariable(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "C";
}

CultureInfo& CurrentStorage() {
    // Initialised by the first call, whether that comes from Current or SetCurrent. Later changes
    // to the environment variables have no effect on it.
    static CultureInfo current = Culture::FromEnvironment();
    return current;
}

}  // namespace

DateTime DateTime::FromTm(const std::tm& tm) {
    // std::tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes year
    // 2024, month 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTime DateTime::NowLocal() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return FromTm(tm);
}

DateTime DateTime::NowUtc() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    return FromTm(tm);
}

const CultureInfo& Culture::Current() { return CurrentStorage(); }

// Assigns into the shared object, so a reference obtained earlier from Current stays valid and
// shows the new culture.
void Culture::SetCurrent(const CultureInfo& culture) { CurrentStorage() = culture; }

CultureInfo Culture::Invariant() { return CultureInfo{}; }

// An unknown locale gives the invariant culture, name included, since the name is set after
// newlocale has succeeded. The negative sign is not read from the locale and stays the invariant
// one.
CultureInfo Culture::FromLocaleName(const std::string& localeName) {
    CultureInfo culture = Invariant();
    if (IsCLocaleName(localeName)) return culture;
    // Opens a separate locale object, which leaves the process's global locale, and with it other
    // C library calls, unchanged.
    locale_t locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, localeName.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return culture;

    culture.name = localeName;
    std::string decimal = nl_langinfo_l(RADIXCHAR, locale);
    // The mark comes in the locale's own character set, which need not be UTF-8. An empty or
    // unreadable decimal mark leaves the invariant one in place.
    if (!decimal.empty() && IsValidUtf8(decimal)) culture.decimalSeparator = decimal;
    std::string group = nl_langinfo_l(THOUSEP, locale);
    // Unlike the decimal mark, an empty group mark is taken over: it means that the locale does
    // not group digits, and ParseFloat then accepts no group mark.
    if (IsValidUtf8(group)) culture.groupSeparator = group;
    // A group mark equal to the decimal mark could never be told apart from it when parsing.
    if (culture.groupSeparator == culture.decimalSeparator) culture.groupSeparator.clear();
    culture.dateSeparator = SeparatorOf(nl_langinfo_l(D_FMT, locale), "dmyYeCgG", culture.dateSeparator);
    culture.timeSeparator = SeparatorOf(nl_langinfo_l(T_FMT, locale), "HIMSkl", culture.timeSeparator);
    // The strings from nl_langinfo_l may not outlive the locale; everything needed has been copied
    // into the culture by now.
    freelocale(locale);
    return culture;
}

// LC_ALL outranks the variable of the category, which outranks LANG. Numbers and times may name
// different locales: with LC_NUMERIC=de_DE.UTF-8 and LC_TIME=en_GB.UTF-8, the name and number
// marks come from the first and the date and time separators from the second.
CultureInfo Culture::FromEnvironment() {
    std::string numericName = FirstSetVariable({"LC_ALL", "LC_NUMERIC", "LANG"});
    std::string timeName = FirstSetVariable({"LC_ALL", "LC_TIME", "LANG"});
    CultureInfo culture = FromLocaleName(numericName);
    if (timeName != numericName) {
        CultureInfo timeCulture = FromLocaleName(timeName);
        culture.dateSeparator = timeCulture.dateSeparator;
        culture.timeSeparator = timeCulture.timeSeparator;
    }
    return culture;
}

std::string Culture::FormatInt(std::int64_t value, const CultureInfo& culture) {
    // The magnitude of the smallest int64 does not fit an int64, so work unsigned.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The largest magnitude, 9223372036854775808, has 19 digits, so to_chars cannot run out of
    // room and its error code needs no check.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    std::string out = value < 0 ? culture.negativeSign : std::string();
    out.append(buffer, result.ptr);
    return out;
}

std::string Culture::FormatFloat(float value, const CultureInfo& culture) {
    if (!std::isfinite(value)) return NonFiniteText(value, culture);
    // signbit also sees the sign of a negative zero, which a comparison with 0 would miss; -0.0f
    // is written as a sign and "0".
    std::string out = std::signbit(value) ? culture.negativeSign : std::string();
    double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0.0) return out + "0";

    // Seven significant digits of the exact value in the form d.dddddde±x; to_chars rounds the exact
    // binary value, so the exponent it reports is already the one after rounding (9999999.5 -> 1e+07).
    char buffer[32];
    // Six digits after the point and one before it make seven. The longest result for a float,
    // such as 1.401298e-45, has 12 characters.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 6);
    std::string_view text(buffer, result.ptr - buffer);
    std::size_t ePos = text.find('e');
    std::string digits;
    digits += text[0];
    // Skips the '.' at index 1, leaving the bare digits: 1.234500e+03 gives "1234500", which
    // becomes "12345" once the trailing zeros are dropped.
    digits += text.substr(2, ePos - 2);
    int exponent = 0;
    // Starts after the exponent's sign, because from_chars does not accept a '+'; the sign is
    // applied separately below.
    std::from_chars(text.data() + ePos + 2, text.data() + text.size(), exponent);
    if (text[ePos + 1] == '-') exponent = -exponent;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // Exponents from -4 to 6 are written in plain notation, others with an E and at least two
    // exponent digits. With '.' as the decimal mark, 1e7 becomes "1E+07" and 0.00012 stays
    // "0.00012".
    if (exponent < -4 || exponent >= 7) {
        out += digits[0];
        if (digits.size() > 1) out += culture.decimalSeparator + digits.substr(1);
        out += 'E';
        out += exponent < 0 ? culture.negativeSign : std::string("+");
        AppendPadded(out, std::abs(exponent), 2);
    } else if (exponent >= 0) {
        // Exponent 3 means four integer digits, so "12345" splits into "1234" and "5". Too few
        // digits are filled up: "15" with exponent 6 gives "1500000".
        auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits;
            out.append(integerDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, integerDigits);
            out += culture.decimalSeparator;
            out += digits.substr(integerDigits);
        }
    } else {
        out += '0';
        out += culture.decimalSeparator;
        // Exponent -4 needs three zeros between the decimal mark and the first significant digit.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

std::string Culture::FormatFixed(double value, int decimals, const CultureInfo& culture) {
    if (!std::isfinite(value)) return NonFiniteText(value, culture);
    // The buffer below is sized for at most 100 decimals, so this bound must not grow without it.
    decimals = std::clamp(decimals, 0, 100);
    // The largest double has 309 integer digits. On the stack: labels format a number every frame, and
    // their short results then need no heap at all.
    char buffer[320 + 100];
    // Rounds the exact binary value: 2.675 with two decimals gives 2.67, as the stored double lies
    // just below. A negative value that rounds to zero keeps its sign, so -0.004 gives "-0.00".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return Localize(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), culture);
}

std::optional<std::int32_t> Culture::ParseInt(std::string_view text, const CultureInfo& culture) {
    text = TrimWhite(text);
    bool negative = false;
    // Every text starts with an empty string, so without the first test a culture with an empty
    // negative sign would read all numbers as negative.
    if (!culture.negativeSign.empty() && text.starts_with(culture.negativeSign)) {
        negative = true;
        text.remove_prefix(culture.negativeSign.size());
    } else if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // The negative side reaches one further: magnitude 2147483648 is accepted after a negative
    // sign and refused without one. Checking after each digit also keeps the int64 from
    // overflowing, however long the text is.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (char ch : text) {
        if (!IsDigit(ch)) return std::nullopt;
        magnitude = magnitude * 10 + (ch - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<float> Culture::ParseFloat(std::string_view text, const CultureInfo& culture) {
    text = TrimWhite(text);
    // Tested before any sign is taken off, so NaN with a sign in front is refused.
    if (EqualsIgnoreCase(text, "NaN")) return std::numeric_limits<float>::quiet_NaN();

    bool negative = false;
    std::string_view body = text;
    if (!culture.negativeSign.empty() && body.starts_with(culture.negativeSign)) {
        negative = true;
        body.remove_prefix(culture.negativeSign.size());
    } else if (body.starts_with('+')) {
        body.remove_prefix(1);
    }
    if (EqualsIgnoreCase(body, "Infinity")) {
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }

    // A no-break space as the group mark is typed as a plain space often enough to accept both.
    const std::string& group = culture.groupSeparator;
    bool spaceGroups = group == "\u00A0" || group == "\u202F";

    // Rebuild the number in the C form that from_chars reads, keeping track of the decimal exponent
    // of its first significant digit so that an out-of-range result can be told apart.
    std::string ascii = negative ? "-" : "";
    bool anyDigit = false;
    bool anySignificant = false;
    bool inFraction = false;
    long long leadExponent = 0;  // exponent of the first significant digit, before the 'e' part
    long long integerDigits = 0;
    long long fractionZeros = 0;
    std::size_t i = 0;
    while (i < body.size()) {
        char ch = body[i];
        if (IsDigit(ch)) {
            ascii += ch;
            anyDigit = true;
            // Leading zeros are left out of both counts' meaning for size: "0120" has three
            // integer digits and so a lead exponent of 2, "0.005" has two fraction zeros and a
            // lead exponent of -3.
            if (!inFraction) {
                if (anySignificant || ch != '0') ++integerDigits;
            } else if (!anySignificant && ch == '0') {
                ++fractionZeros;
            }
            if (ch != '0' && !anySignificant) {
                anySignificant = true;
                if (inFraction) leadExponent = -(fractionZeros + 1);
            }
            ++i;
        } else if (!inFraction && body.substr(i).starts_with(culture.decimalSeparator)) {
            ascii += '.';
            inFraction = true;
            i += culture.decimalSeparator.size();
        } else if (!inFraction && anyDigit && !group.empty() && body.substr(i).starts_with(group)) {
            // Group marks are skipped after the first digit wherever they stand, without a check
            // for groups of three: with ',' as the mark, "1,2,34" reads as 1234.
            i += group.size();
        } else if (!inFraction && anyDigit && spaceGroups && ch == ' ') {
            ++i;
        } else {
            // Stops at the first character that fits nowhere, a second decimal mark included.
            // Unless it begins an exponent, the check for the end of the text refuses the input.
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (anySignificant && integerDigits > 0) leadExponent = integerDigits - 1;

    long long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (!culture.negativeSign.empty() && body.substr(j).starts_with(culture.negativeSign)) {
            exponentNegative = true;
            j += culture.negativeSign.size();
        } else if (j < body.size() && body[j] == '+') {
            ++j;
        }
        std::size_t digitsStart = j;
        while (j < body.size() && IsDigit(body[j])) {
            // Saturate: past this the value is an infinity or a zero whatever the digits are.
            exponent = std::min(exponent * 10 + (body[j] - '0'), 1'000'000'000LL);
            ++j;
        }
        // Without digits after the 'e', i stays on the 'e' and the text is refused: "1e" is not
        // read as 1.
        if (j > digitsStart) {
            if (exponentNegative) exponent = -exponent;
            ascii += 'e';
            ascii += std::to_string(exponent);
            i = j;
        }
    }
    if (i != body.size()) return std::nullopt;

    float value = 0.0f;
    auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small with the same error and leaves the value
        // alone, so the size decides: "0.001e50" has exponent -3 + 50 = 47 and becomes infinity,
        // "1e-60" becomes zero.
        bool huge = leadExponent + exponent > 0;
        value = huge ? std::numeric_limits<float>::infinity() : 0.0f;
        if (negative) value = -value;
    } else if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    return value;
}

std::string Culture::FormatDateTime(const DateTime& value, std::string_view pattern, const CultureInfo& culture) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char ch = pattern[i];
        std::size_t count = 1;
        while (i + count < pattern.size() && pattern[i + count] == ch) ++count;
        // A run of one letter forms one field, and its length picks the form. Cases that handle a
        // single character set run back to 1, so that the step at the end of the loop does not
        // skip its repeats.
        int run = static_cast<int>(count);
        switch (ch) {
            case 'y':
                if (run <= 2) {
                    // The year 2005 gives "5" for "y", "05" for "yy" and "2005" for "yyyy".
                    AppendPadded(out, value.year % 100, run);
                } else {
                    AppendPadded(out, value.year, run);
                }
                break;
            case 'M':
                // A month outside 1 to 12 has no entry in the name table and is written as a
                // number.
                if (run <= 2 || value.month < 1 || value.month > 12) {
                    AppendPadded(out, value.month, std::min(run, 2));
                } else {
                    std::string_view name = kMonthNames[value.month - 1];
                    out += run == 3 ? name.substr(0, 3) : name;
                }
                break;
            case 'd':
                if (run <= 2) {
                    AppendPadded(out, value.day, run);
                } else {
                    using namespace std::chrono;
                    year_month_day date{year{value.year}, month{static_cast<unsigned>(value.month)},
                                        day{static_cast<unsigned>(value.day)}};
                    // An impossible date, such as 30 February, has no weekday; the day number is
                    // written in its place.
                    if (date.ok()) {
                        std::string_view name = kDayNames[weekday{sys_days{date}}.c_encoding()];
                        out += run == 3 ? name.substr(0, 3) : name;
                    } else {
                        AppendPadded(out, value.day, 2);
                    }
                }
                break;
            case 'H': AppendPadded(out, value.hour, std::min(run, 2)); break;
            // Hours 0 and 12 both show as 12, and 15 shows as 3.
            case 'h': AppendPadded(out, value.hour % 12 == 0 ? 12 : value.hour % 12, std::min(run, 2)); break;
            case 'm': AppendPadded(out, value.minute, std::min(run, 2)); break;
            case 's': AppendPadded(out, value.second, std::min(run, 2)); break;
            case 't': {
                std::string_view designator = value.hour < 12 ? "AM" : "PM";
                out += run == 1 ? designator.substr(0, 1) : designator;
                break;
            }
            case '/':
                run = 1;
                out += culture.dateSeparator;
                break;
            case ':':
                run = 1;
                out += culture.timeSeparator;
                break;
            case '\'':
            case '"': {
                std::size_t close = pattern.find(ch, i + 1);
                std::size_t end = close == std::string_view::npos ? pattern.size() : close;
                // Quoted text is copied without its quotes and without reading pattern letters in
                // it. A quote that is never closed runs to the end of the pattern.
                out += pattern.substr(i + 1, end - i - 1);
                i = close == std::string_view::npos ? pattern.size() : close + 1;
                continue;
            }
            case '\\':
                // The character after a backslash is copied as it is; a backslash that ends the
                // pattern writes nothing.
                if (i + 1 < pattern.size()) out += pattern[i + 1];
                i += 2;
                continue;
            // Writes nothing itself; the letters after it are read as usual, so "%d" gives the
            // same as "d".
            case '%': run = 1; break;
            default:
                run = 1;
                out += ch;
                break;
        }
        i += static_cast<std::size_t>(run);
    }
    return out;
}

}  // namespace engine
