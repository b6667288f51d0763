/*
 * Checks how numbers and dates are written and read under different culture settings. Small
 * builder functions make cultures whose separators or signs differ from the invariant one, and
 * tables of cases run the Culture functions against them. Formatting and parsing are tested apart
 * and then as a round trip. A culture is passed explicitly in most calls; where it is left out,
 * the process-wide current one applies, and the test that changes it holds a guard. The German
 * test depends on locales installed on the system.
 */
#include "engine/core/Culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>
#include <random>
#include <string>

namespace {

using engine::Culture;
using engine::CultureInfo;
using engine::DateTime;

// Puts the process culture back however a test leaves it.
class CurrentCultureGuard {
public:
    // Copies the culture by value, so a later SetCurrent cannot change what is put back.
    CurrentCultureGuard() : saved(Culture::Current()) {}
    ~CurrentCultureGuard() { Culture::SetCurrent(saved); }
    CurrentCultureGuard(const CurrentCultureGuard&) = delete;
    CurrentCultureGuard& operator=(const CurrentCultureGuard&) = delete;

private:
    CultureInfo saved;
};

// Swaps the roles of comma and dot against the invariant culture, so confusing the two changes a
// result: "1.5" reads as 15 here. The negative sign keeps its default.
CultureInfo CommaCulture() {
    CultureInfo culture;
    culture.name = "comma";
    culture.decimalSeparator = ",";
    culture.groupSeparator = ".";
    culture.dateSeparator = ".";
    culture.timeSeparator = ".";
    return culture;
}

// U+202F takes three bytes in UTF-8, so the group separator has to be matched as a string and not
// as a single char.
CultureInfo NarrowSpaceCulture() {
    CultureInfo culture = CommaCulture();
    culture.name = "narrow-space";
    culture.groupSeparator = "\u202F";
    return culture;
}

// U+2212 is also three bytes in UTF-8, and it replaces the sign of the exponent as well as that of
// the number.
CultureInfo MinusSignCulture() {
    CultureInfo culture;
    culture.name = "minus-sign";
    culture.negativeSign = "\u2212";
    return culture;
}

// Asks the C library and not Culture, so a skip does not depend on the code under test. newlocale
// returns a zero handle on failure; a handle it does return has to be freed.
bool LocaleInstalled(const char* name) {
    locale_t locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    freelocale(locale);
    return true;
}

// Compares bits because == takes 0.0f and -0.0f for equal, and the tests must tell them apart.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The decimal exponent after rounding picks the notation: from -4 to 6 the number is written in
// full, outside that range with E, a sign and at least two exponent digits. So 9999999 (exponent
// 6) stays plain, while 10000000 (exponent 7) becomes 1E+07. Trailing zeros are dropped in both
// forms.
TEST(Culture, FormatFloatIsGeneralFormatWithSevenSignificantDigits) {
    const CultureInfo invariant = Culture::Invariant();
    const CultureInfo comma = CommaCulture();
    const CultureInfo minus = MinusSignCulture();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        const CultureInfo* culture;
        const char* expected;
    };
    const Case cases[] = {
        {0.1f, &invariant, "0.1"},
        {0.5f, &invariant, "0.5"},
        {123.456f, &invariant, "123.456"},
        {-1234.5f, &invariant, "-1234.5"},
        {1.0f / 3.0f, &invariant, "0.3333333"},
        {1.0000001f, &invariant, "1"},  // the eighth digit rounds away
        {1234567.0f, &invariant, "1234567"},
        {9999999.0f, &invariant, "9999999"},
        {12345678.0f, &invariant, "1.234568E+07"},
        {15000000.0f, &invariant, "1.5E+07"},
        {10000000.0f, &invariant, "1E+07"},
        // Exact halfway values go to the even seventh digit.
        {10000005.0f, &invariant, "1E+07"},
        {10000015.0f, &invariant, "1.000002E+07"},
        // 0.0001f is 9.99999974...E-05: rounding to seven digits lifts the exponent to -4, which is
        // written in full; 0.00001f rounds to an exponent of -5, which is not.
        {0.0001f, &invariant, "0.0001"},
        {0.00001f, &invariant, "1E-05"},
        {0.000123f, &invariant, "0.000123"},
        {-2.5e-6f, &invariant, "-2.5E-06"},
        {std::numeric_limits<float>::max(), &invariant, "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), &invariant, "1.401298E-45"},
        {0.0f, &invariant, "0"},
        {-0.0f, &invariant, "-0"},
        {std::numeric_limits<float>::quiet_NaN(), &invariant, "NaN"},
        {infinity, &invariant, "Infinity"},
        {-infinity, &invariant, "-Infinity"},
        {0.5f, &comma, "0,5"},
        {-1234.5f, &comma, "-1234,5"},
        {1234567.0f, &comma, "1234567"},  // the general format never groups
        {15000000.0f, &comma, "1,5E+07"},
        {-2.5e-6f, &comma, "-2,5E-06"},
        {-2.5e-6f, &minus, "\u22122.5E\u221206"},
        {-infinity, &minus, "\u2212Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.culture->name << " " << c.expected);
        EXPECT_EQ(Culture::FormatFloat(c.value, *c.culture), c.expected);
    }
}

TEST(Culture, FormatIntAndFormatFixed) {
    const CultureInfo comma = CommaCulture();
    const CultureInfo minus = MinusSignCulture();
    EXPECT_EQ(Culture::FormatInt(0), "0");
    EXPECT_EQ(Culture::FormatInt(2147483647), "2147483647");
    // The minimum of a signed type has no positive counterpart in it, so its digits cannot come
    // from plainly negating the value.
    EXPECT_EQ(Culture::FormatInt(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(Culture::FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(Culture::FormatInt(-42, minus), "\u221242");

    struct Case {
        double value;
        int decimals;
        const CultureInfo* culture;
        const char* expected;
    };
    const CultureInfo invariant = Culture::Invariant();
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digits 2 and
    // 8. The sign survives rounding to zero, as in "-0.00", a negative count of decimals acts as
    // zero, and no group marks are written.
    const Case cases[] = {
        {1.0, 2, &invariant, "1.00"},     {2.5, 2, &comma, "2,50"},   {-1.005, 1, &invariant, "-1.0"},
        {0.125, 2, &invariant, "0.12"},  // exactly halfway: to the even digit
        {0.375, 2, &invariant, "0.38"},   {2.5, 0, &invariant, "2"},  {1234567.891, 2, &comma, "1234567,89"},
        {-0.001, 2, &invariant, "-0.00"}, {3.0, -1, &invariant, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " F" << c.decimals);
        EXPECT_EQ(Culture::FormatFixed(c.value, c.decimals, *c.culture), c.expected);
    }
}

TEST(Culture, ParseIntAcceptsWhiteSpaceSignAndDigitsOnly) {
    const CultureInfo invariant = Culture::Invariant();
    const CultureInfo minus = MinusSignCulture();
    struct Case {
        const char* text;
        const CultureInfo* culture;
        std::optional<std::int32_t> expected;
    };
    // The range is uneven: 2147483648 fails but -2147483648 passes, so the sign has to count in
    // the range check. 99999999999999999999 does not fit 64 bits either, so a wider sum that wraps
    // before it is checked would show. White space may surround the number but not part the sign
    // from its digits.
    const Case cases[] = {
        {"42", &invariant, 42},
        {"  42  ", &invariant, 42},
        {"\t-17\r\n", &invariant, -17},
        {"+5", &invariant, 5},
        {"007", &invariant, 7},
        {"-0", &invariant, 0},
        {"2147483647", &invariant, 2147483647},
        {"-2147483648", &invariant, std::numeric_limits<std::int32_t>::min()},
        {"\u22123", &minus, -3},
        {"2147483648", &invariant, std::nullopt},
        {"-2147483649", &invariant, std::nullopt},
        {"99999999999999999999", &invariant, std::nullopt},
        {"", &invariant, std::nullopt},
        {"   ", &invariant, std::nullopt},
        {"+", &invariant, std::nullopt},
        {"-", &invariant, std::nullopt},
        {"--1", &invariant, std::nullopt},
        {"+-1", &invariant, std::nullopt},
        {"- 1", &invariant, std::nullopt},
        {"1 2", &invariant, std::nullopt},
        {"1.0", &invariant, std::nullopt},
        {"1,000", &invariant, std::nullopt},
        {"0x10", &invariant, std::nullopt},
        {"12a", &invariant, std::nullopt},
        {"-3", &minus, std::nullopt},  // that culture's negative sign is U+2212
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" in " << c.culture->name);
        EXPECT_EQ(Culture::ParseInt(c.text, *c.culture), c.expected);
    }
}

// Numbers out of range still parse here, unlike in ParseInt: 1E39 becomes infinity and 1E-50
// becomes zero.
TEST(Culture, ParseFloatReadsNumbersInTheCulture) {
    const CultureInfo invariant = Culture::Invariant();
    const CultureInfo comma = CommaCulture();
    const CultureInfo narrow = NarrowSpaceCulture();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        const CultureInfo* culture;
        std::optional<float> expected;
    };
    // A group mark is skipped after a first digit and before the decimal separator: "1,5" is 15 in
    // the invariant culture, while ",5" and "1.5,0" fail. A plain space stands in for the narrow
    // no-break space but not for a comma, so "1 000" fails there.
    const Case cases[] = {
        {"1.5", &invariant, 1.5f},
        {"-0.25", &invariant, -0.25f},
        {"  3  ", &invariant, 3.0f},
        {"+7", &invariant, 7.0f},
        {".5", &invariant, 0.5f},
        {"5.", &invariant, 5.0f},
        {"0.1", &invariant, 0.1f},
        {"1,234.5", &invariant, 1234.5f},
        {"1,2,3", &invariant, 123.0f},  // group marks are not checked for position
        {"1e-5", &invariant, 1e-5f},
        {"1.5E+07", &invariant, 1.5e7f},
        {"2.5E-06", &invariant, 2.5e-6f},
        {"1E39", &invariant, infinity},
        {"-1E39", &invariant, -infinity},
        {"1E-50", &invariant, 0.0f},
        {"1.401298E-45", &invariant, std::numeric_limits<float>::denorm_min()},
        {"-0", &invariant, -0.0f},
        {"Infinity", &invariant, infinity},
        {"-infinity", &invariant, -infinity},
        {"1,5", &comma, 1.5f},
        {"1.234,5", &comma, 1234.5f},
        {"1.5", &comma, 15.0f},  // a dot groups digits there
        {"-2,5E-06", &comma, -2.5e-6f},
        {"1\u202F234,5", &narrow, 1234.5f},
        {"1 234,5", &narrow, 1234.5f},  // the plain space typed for the narrow no-break space
        {"", &invariant, std::nullopt},
        {".", &invariant, std::nullopt},
        {"-", &invariant, std::nullopt},
        {"e5", &invariant, std::nullopt},
        {"1e", &invariant, std::nullopt},
        {"1e+", &invariant, std::nullopt},
        {"1.2.3", &invariant, std::nullopt},
        {",5", &invariant, std::nullopt},
        {"1.5,0", &invariant, std::nullopt},
        {"1 000", &invariant, std::nullopt},
        {"0x1p3", &invariant, std::nullopt},
        {"1f", &invariant, std::nullopt},
        {"- 1", &invariant, std::nullopt},
        {"1,5", &invariant, 15.0f},
        {"1,5.", &comma, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" in " << c.culture->name);
        std::optional<float> parsed = Culture::ParseFloat(c.text, *c.culture);
        // Has to be an ASSERT: the comparison below dereferences both optionals, which must not
        // happen when just one holds a value.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_TRUE(SameFloat(*parsed, *c.expected)) << *parsed;
        }
    }
    // NaN is kept out of the table because it has many bit patterns, and SameFloat would demand
    // one of them.
    std::optional<float> nan = Culture::ParseFloat(" NaN ", invariant);
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(Culture, FormattedNumbersParseBackInTheirCulture) {
    const CultureInfo cultures[] = {Culture::Invariant(), CommaCulture(), MinusSignCulture()};
    // Values of at most seven significant digits come back exactly.
    const float exact[] = {0.1f, -0.5f, 123.456f, 1.5e7f, 1e-5f, -2.5e-6f, 1234567.0f, 3.0e38f, 0.0f, -0.0f};
    for (const CultureInfo& culture : cultures) {
        SCOPED_TRACE(culture.name);
        for (float value : exact) {
            std::string text = Culture::FormatFloat(value, culture);
            std::optional<float> parsed = Culture::ParseFloat(text, culture);
            ASSERT_TRUE(parsed.has_value()) << text;
            EXPECT_TRUE(SameFloat(*parsed, value)) << text;
        }
        // The last value is a subtraction because 2147483648 does not fit an int: its negation
        // would have a wider type, and the list's element type could not be deduced.
        for (std::int32_t value : {0, 1, -1, 2147483647, -2147483647 - 1}) {
            EXPECT_EQ(Culture::ParseInt(Culture::FormatInt(value, culture), culture), value);
        }
        // Any other float comes back as the float nearest its seven digits, which writes the same text.
        std::mt19937 random(20250309);
        // The generator starts anew from a fixed seed for each culture, so all three get the same
        // bit patterns and a failure repeats. Raw bits can also give NaN, which does not equal
        // itself; comparing texts works even then.
        for (int i = 0; i < 5000; ++i) {
            std::uint32_t bits = random();
            float value;
            std::memcpy(&value, &bits, sizeof value);
            std::string text = Culture::FormatFloat(value, culture);
            std::optional<float> parsed = Culture::ParseFloat(text, culture);
            ASSERT_TRUE(parsed.has_value()) << text;
            ASSERT_EQ(Culture::FormatFloat(*parsed, culture), text);
        }
    }
}

TEST(Culture, DefaultCultureArgumentFollowsSetCurrent) {
    // Taken before the first SetCurrent, since the current culture is shared by the whole process
    // and later tests would otherwise inherit the comma.
    CurrentCultureGuard guard;
    Culture::SetCurrent(CommaCulture());
    EXPECT_EQ(Culture::Current().name, "comma");
    EXPECT_EQ(Culture::FormatFloat(0.5f), "0,5");
    EXPECT_EQ(Culture::ParseFloat("0,5"), 0.5f);
    EXPECT_EQ(Culture::FormatDateTime({2025, 3, 9, 18, 5, 0}, "HH:mm"), "18.05");
    Culture::SetCurrent(Culture::Invariant());
    EXPECT_EQ(Culture::FormatFloat(0.5f), "0.5");
}

TEST(Culture, FormatDateTimeFollowsCustomPatterns) {
    const CultureInfo invariant = Culture::Invariant();
    CultureInfo dotted = invariant;
    dotted.dateSeparator = ".";
    dotted.timeSeparator = ".";
    // No weekday is given, so day names have to be worked out from the date: 9 March 2025 is a
    // Sunday.
    const DateTime evening{2025, 3, 9, 18, 5, 0};
    const DateTime afternoon{2025, 1, 2, 13, 45, 1};
    const DateTime midnight{2005, 11, 30, 0, 7, 9};
    struct Case {
        DateTime value;
        const char* pattern;
        const CultureInfo* culture;
        const char* expected;
    };
    // A slash or colon stands for the culture's separator unless quoted or escaped; a hyphen is
    // copied as it is. The number of letters sets the width: 2005 is 5 for y, 05 for yy and 02005
    // for yyyyy. In the twelve-hour form hour 0 is 12 and 18 is 6. The percent sign makes a lone
    // letter a custom pattern, so "%d" gives just the day.
    const Case cases[] = {
        {evening, "yyyy/MM/dd HH:mm", &invariant, "2025/03/09 18:05"},
        {evening, "yyyy/MM/dd HH:mm", &dotted, "2025.03.09 18.05"},
        {afternoon, "yyyy-MM-dd HH:mm:ss", &invariant, "2025-01-02 13:45:01"},
        {afternoon, "yyyy-MM-dd HH:mm:ss", &dotted, "2025-01-02 13.45.01"},
        {afternoon, "yyyyMMddHHmmss", &invariant, "20250102134501"},
        {afternoon, "yyyyMMddHHmmss", &dotted, "20250102134501"},
        {evening, "M/d/yy h:m:s tt", &invariant, "3/9/25 6:5:0 PM"},
        {midnight, "hh:mm t", &invariant, "12:07 A"},
        {midnight, "y yy yyyyy", &invariant, "5 05 02005"},
        {evening, "ddd, dd MMM yyyy", &invariant, "Sun, 09 Mar 2025"},
        {midnight, "dddd d MMMM", &invariant, "Wednesday 30 November"},
        {evening, "yyyy'/'MM\\/dd \"HH:mm\"", &dotted, "2025/03/09 HH:mm"},
        {evening, "%d", &invariant, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " in " << c.culture->name);
        EXPECT_EQ(Culture::FormatDateTime(c.value, c.pattern, *c.culture), c.expected);
    }
}

TEST(Culture, DateTimeFromTmCountsFromTheCalendarOrigin) {
    std::tm tm{};
    // tm counts years from 1900 and months from zero, but days from one: 125, 2 and 9 mean 2025,
    // March and the 9th.
    tm.tm_year = 125;
    tm.tm_mon = 2;
    tm.tm_mday = 9;
    tm.tm_hour = 18;
    tm.tm_min = 5;
    tm.tm_sec = 30;
    DateTime value = DateTime::FromTm(tm);
    EXPECT_EQ(Culture::FormatDateTime(value, "yyyy-MM-dd HH:mm:ss", Culture::Invariant()), "2025-03-09 18:05:30");
}

TEST(Culture, UnknownAndCLocalesAreInvariant) {
    for (const char* name : {"", "C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        SCOPED_TRACE(name);
        CultureInfo culture = Culture::FromLocaleName(name);
        CultureInfo invariant = Culture::Invariant();
        // The fallback covers the name too, so a caller gets the invariant name back and not the
        // one it asked for.
        EXPECT_EQ(culture.name, invariant.name);
        EXPECT_EQ(culture.decimalSeparator, ".");
        EXPECT_EQ(culture.groupSeparator, ",");
        EXPECT_EQ(culture.dateSeparator, "/");
        EXPECT_EQ(culture.timeSeparator, ":");
    }
}

TEST(Culture, GermanLocaleUsesCommaAndDots) {
    // Without the locale the lookup would fall back to the invariant culture and fail the checks
    // below.
    if (!LocaleInstalled("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    CultureInfo culture = Culture::FromLocaleName("de_DE.UTF-8");
    EXPECT_EQ(culture.name, "de_DE.UTF-8");
    EXPECT_EQ(culture.decimalSeparator, ",");
    EXPECT_EQ(culture.groupSeparator, ".");
    EXPECT_EQ(culture.dateSeparator, ".");  // D_FMT is %d.%m.%Y
    // Date and time separators are found separately: this locale has dots in its dates but colons
    // in its times.
    EXPECT_EQ(culture.timeSeparator, ":");
    EXPECT_EQ(Culture::FormatFloat(1.5f, culture), "1,5");
}

}  // namespace
