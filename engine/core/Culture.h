#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The separators of one culture: what number and date texts look like on a device. All texts are
/// UTF-8. `groupSeparator` may be empty when the culture does not group digits.
struct CultureInfo {
    std::string name = "invariant";
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string negativeSign = "-";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
};

/// A calendar date and time of day, without zone.
struct DateTime {
    int year = 1;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;

    /// The wall clock in the process's time zone, to the second.
    static DateTime NowLocal();
    /// The wall clock in UTC, to the second.
    static DateTime NowUtc();
    /// Broken-down time as filled by localtime_r/gmtime_r (tm_year from 1900, tm_mon from 0).
    static DateTime FromTm(const std::tm& tm);
};

/// Number and date texts in a culture. `Current()` starts as the culture of the OS locale and is
/// replaceable (tests switch to a comma-decimal culture and back). Nothing here reads or changes the
/// C library's global locale. Current() and SetCurrent() belong to the main loop; the formatting and
/// parsing functions themselves are safe on any thread.
class Culture {
public:
    /// The culture in use; the first call takes it from FromEnvironment(). The reference stays valid,
    /// SetCurrent() changes what it refers to.
    static const CultureInfo& Current();
    static void SetCurrent(const CultureInfo& culture);
    static CultureInfo Invariant();
    /// The culture of a POSIX locale name such as "de_DE.UTF-8": decimal point and thousands separator
    /// from LC_NUMERIC, date and time separators read off LC_TIME's date and time formats ("/" and ":"
    /// unless those show others). "C", "POSIX", "C.*" and locales unknown to the system give the
    /// invariant culture. A separator that is not valid UTF-8 (a legacy codeset) keeps the invariant one.
    static CultureInfo FromLocaleName(const std::string& localeName);
    /// The culture of the process environment: numbers from LC_ALL, else LC_NUMERIC, else LANG; date
    /// and time separators from LC_ALL, else LC_TIME, else LANG.
    static CultureInfo FromEnvironment();

    /// Decimal digits with a leading negative sign.
    static std::string FormatInt(std::int64_t value, const CultureInfo& culture = Current());
    /// General format with at most 7 significant digits: the exact value rounded to nearest (an exact
    /// tie goes to the even digit), trailing zeros dropped, exponent notation ("1E-05", "1.5E+07",
    /// sign always, at least two exponent digits) when the decimal exponent after rounding is -5 or
    /// lower, or 7 or higher. Negative zero is "-0"; NaN is "NaN"; infinities are "Infinity" and
    /// "-Infinity".
    static std::string FormatFloat(float value, const CultureInfo& culture = Current());
    /// Fixed-point notation with the given number of decimals ("1.00"), rounded to nearest; a negative
    /// count counts as 0. A negative value that rounds to zero keeps its sign ("-0.00").
    static std::string FormatFixed(double value, int decimals, const CultureInfo& culture = Current());

    /// Optional white space around, optional leading sign ('+' or the culture's negative sign), decimal
    /// digits; nothing else. A value outside the 32-bit range gives nullopt.
    static std::optional<std::int32_t> ParseInt(std::string_view text, const CultureInfo& culture = Current());
    /// A decimal number with optional sign, group separators (in the integer part, after its first
    /// digit), the culture's decimal separator and an exponent ('e' or 'E', optional sign, digits),
    /// white space around. Also the texts FormatFloat writes for non-finite values ("NaN",
    /// "Infinity", "-Infinity", any letter case). Values beyond the float range give an infinity,
    /// values below it zero (with the sign kept). Anything else gives nullopt.
    static std::optional<float> ParseFloat(std::string_view text, const CultureInfo& culture = Current());

    /// Custom date and time patterns: yyyy (yyy, yyyyy... pad to the count), yy and y (year in the
    /// century), MM, M, MMM and MMMM (English month names), dd, d, ddd and dddd (English day names),
    /// HH, H, hh, h, mm, m, ss, s, tt and t ("AM"/"PM", "A"/"P"); '/' is the culture's date separator
    /// and ':' its time separator; text between single or double quotes is copied without
    /// interpretation, '\' copies the next character, '%' before a single letter is dropped; other
    /// characters are copied.
    static std::string FormatDateTime(const DateTime& value, std::string_view pattern,
                                      const CultureInfo& culture = Current());
};

}  // namespace engine
