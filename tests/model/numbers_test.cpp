// Tests of the number and time texts: integer text, decimal numbers, times of day and dates.
#include "model/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace roz {
namespace {

// Accepted input: leading blanks (not tabs), one sign, then decimal digits, "$" hex, or "x"/"0x"
// hex in either case, with nothing after. The range is int32: a magnitude of 2^31 is accepted only
// with a minus sign. A run of leading zeros does not count as overflow.
TEST(ParseInteger, ReadsTheIntegerText) {
    const struct {
        std::string text;
        std::optional<int32_t> expected;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"+07", 7},
        {"-5", -5},
        {"   12", 12},
        {"$10", 16},
        {"-$10", -16},
        {"x1F", 31},
        {"0x1f", 31},
        {"0XfF", 255},
        {"+0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"-$80000000", INT32_MIN},
        {"$7FFFFFFF", 2147483647},
        {"0000000000000000000000042", 42},
        // Not integer texts.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"0x", std::nullopt},
        {"-0x", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"- 5", std::nullopt},
        {"\t5", std::nullopt},
        {"1.0", std::nullopt},
        {"12a", std::nullopt},
        {"$G", std::nullopt},
        {"--5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"99999999999999999999999999999", std::nullopt},
        {"-$FFFFFFFFFFFFFFFFFFFFFFFF", std::nullopt},
        {"none", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
    // IntegerValue returns its second argument when the text is no integer, and "$a" shows that
    // small hex letters are read.
    EXPECT_EQ(IntegerValue("x", -1), -1);
    EXPECT_EQ(IntegerValue("$a", -1), 10);
}

// The fallback is -1, so a case expecting -1 is either rejected text or a real "-1". Blanks around
// the number are accepted but tabs are not. "." or "," alone reads as 0. An exponent needs digits.
// A value too large for a float gives the fallback, while one too small gives 0. "1" followed by
// 400 zeros and "e-395" gives 1e5, so the digit count and the exponent are combined before the
// value is formed.
TEST(ParseDecimal, ReadsPointOrCommaAsTheDecimalPoint) {
    const struct {
        std::string text;
        float expected;
    } cases[] = {
        {"2,5", 2.5f},
        {"2.5", 2.5f},
        {"  3  ", 3.0f},
        {"-4", -4.0f},
        {"", -1.0f},
        {"abc", -1.0f},
        {"1.000,5", -1.0f},
        {".", 0.0f},
        {",", 0.0f},
        {"-1", -1.0f},
        {"+1,5", 1.5f},
        {",5", 0.5f},
        {"5,", 5.0f},
        {"1e3", 1000.0f},
        {"1,5E-1", 0.15f},
        {"2e+2 ", 200.0f},
        {".e1", 0.0f},
        {"1e", -1.0f},
        {"e5", -1.0f},
        {"-", -1.0f},
        {"1 5", -1.0f},
        {"\t1", -1.0f},
        {"1,5x", -1.0f},
        {"0.1", 0.1f}, // rounded to the nearest float
        {"1e-999", 0.0f},
        {"1e999", -1.0f},
        {"1e39", -1.0f}, // beyond a float
        // The largest float as it is printed lies just above it and still rounds to it.
        {"3.4028235e38", FLT_MAX},
        {"-3,4028235E38", -FLT_MAX},
        {"3.4028236e38", -1.0f},
        {"1e99999999999999999999", -1.0f},
        // Beyond a double: the power of ten of the first digit tells tiny from huge.
        {"0." + std::string(400, '0') + "1e50", 0.0f},
        {"1" + std::string(400, '0') + "e-50", -1.0f},
        {"1" + std::string(400, '0') + "e-395", 1e5f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(c.text, -1.0f), c.expected) << '"' << c.text << '"';
}

// The fallback 7 confirms that both texts are accepted. signbit is needed because -0.0 == 0.0 and
// EXPECT_EQ cannot tell them apart.
TEST(ParseDecimal, ZeroHasNoSign) {
    EXPECT_FALSE(std::signbit(ParseDecimal("-0", 7.0f)));
    EXPECT_FALSE(std::signbit(ParseDecimal("-.", 7.0f)));
}

// The destructor of Restore resets LC_NUMERIC and LOCPATH even when an ASSERT leaves early, so
// later tests do not run under the Polish locale.
TEST(ParseDecimal, IgnoresTheCLocale) {
    // Under a locale with a decimal comma, "." must still be the decimal point. The build
    // compiles pl_PL.UTF-8 into its own folder, where LOCPATH sends the C library first.
    struct Restore {
        // The result is copied into a string at once, because the pointer returned by setlocale
        // may be overwritten by the next setlocale call.
        std::string Numeric = std::setlocale(LC_NUMERIC, nullptr);
        std::optional<std::string> LocPath;
        Restore() {
            if (const char* path = std::getenv("LOCPATH")) LocPath = path;
        }
        ~Restore() {
            std::setlocale(LC_NUMERIC, Numeric.c_str());
            if (LocPath)
                ::setenv("LOCPATH", LocPath->c_str(), 1);
            else
                ::unsetenv("LOCPATH");
        }
    } restore;
    ::setenv("LOCPATH", ROZ_TEST_LOCALES, 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "pl_PL.UTF-8"), nullptr) << "no pl_PL.UTF-8 in " ROZ_TEST_LOCALES;
    // This check confirms the locale really uses a decimal comma. Without it the "1.5" check could
    // pass without testing anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(ParseDecimal("1.5", -1), 1.5f);
    EXPECT_EQ(ParseDecimal("1,5", -1), 1.5f);
}

// The value is a fraction of a day, so times 1440 it gives minutes: "7:05 PM" is 19 * 60 + 5 =
// 1145. Blanks around and between parts are allowed, the marker may come first or last, and "12
// AM" is midnight.
TEST(ParseTime, ReadsValidTimes) {
    const struct {
        std::string text;
        int minute;
    } cases[] = {
        {"7:05", 425},      {"07:05", 425},    {"7", 420},         {"7:5", 425},
        {"23:59", 1439},    {"0:00", 0},       {" 7:05", 425},     {"7:05 ", 425},
        {" 7:05 ", 425},    {"7 : 05", 425},   {"7: 05 :00", 425}, {"000000000000000000000007:05", 425},
        {"12 AM", 0},       {"12:30 PM", 750}, {"7:05 PM", 1145},  {"7:05PM", 1145},
        {"7:05 pm", 1145},  {"am 7:05", 425},  {"PM 1", 780},      {"  PM  12:01  ", 721},
        {"11:59 PM", 1439}, {"1 AM", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        const auto value = ParseTime(c.text);
        ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
        // lround absorbs binary rounding, because a fraction such as 425/1440 is not exact in a
        // double.
        EXPECT_EQ(std::lround(*value * 1440), c.minute) << '"' << c.text << '"';
        EXPECT_GE(*value, 0.0);
        EXPECT_LT(*value, 1.0);
    }
}

TEST(ParseTime, ValueIsSecondsOverADay) {
    // 7:05:30 is 25530 seconds, so the result must equal exactly 25530 / 86400.0 in double, with
    // no other rounding step.
    EXPECT_EQ(ParseTime("7:05:30"), (7 * 3600 + 5 * 60 + 30) / 86400.0);
    EXPECT_EQ(ParseTime("23:59:59"), 86399 / 86400.0);
}

// "H:MM" and "HH:MM" are read at once; a blank before them takes the general reading, which
// must give the same, valid or not.
TEST(ParseTime, ShortFormsReadAsTheGeneralReadingDoes) {
    // Every two-digit hour and minute is tried, including invalid ones such as 24:00 and 7:60, so
    // the direct reading must reject exactly what the general one rejects. The one-digit form uses
    // hours % 10.
    for (int hours = 0; hours < 100; ++hours) {
        for (int minutes = 0; minutes < 100; ++minutes) {
            char two[16];
            char one[16];
            std::snprintf(two, sizeof two, "%02d:%02d", hours, minutes);
            std::snprintf(one, sizeof one, "%d:%02d", hours % 10, minutes);
            // Two optionals are compared, so two rejections also count as agreement.
            for (const std::string text : {two, one})
                ASSERT_EQ(ParseTime(text), ParseTime(" " + text)) << text;
        }
    }
}

// Rejected texts include hours of 24 or more, minutes or seconds of 60 or more, a point or a
// comma, a trailing colon, a sign, a fourth part, 0 or 13 with a marker, two markers, tabs, and
// two numbers split by a blank without a colon.
TEST(ParseTime, RejectsWhatIsNoTime) {
    const std::string cases[] = {
        "24:00",
        "7:60",
        "7.05",
        "",
        "   ",
        "7:",
        "7:05:",
        ":05",
        "7:05:60",
        "-7:05",
        "+7",
        "7:05:00:00",
        "0 AM",
        "13 PM",
        "0:30 AM",
        "AM",
        "PM 7 PM",
        "7:05 XM",
        "7 A M",
        "7:05 P",
        "\t7:05",
        "7:05\t",
        "7,05",
        "99999999999999999999999999",
        "7:99999999999999999999999",
        "7 05",
        "ab",
        "7:05 AMX",
    };
    for (const auto& text : cases)
        EXPECT_FALSE(ParseTime(text).has_value()) << '"' << text << '"';
}

// The text must be exactly day.month.year. Day and month take one or two digits, and the year
// takes four digits from 0001 up. Blanks are not allowed. Leap years follow the Gregorian rule:
// 2000 has 29 February and 1900 does not.
TEST(ParseDate, ReadsDayMonthYear) {
    const struct {
        std::string text;
        Date expected;
    } cases[] = {
        {"06.01.2014", {2014, 1, 6}},
        {"07.01.2014", {2014, 1, 7}},
        {"29.02.2016", {2016, 2, 29}},
        {"29.02.2000", {2000, 2, 29}},
        {"31.12.9999", {9999, 12, 31}},
        {"1.1.2014", {2014, 1, 1}},
        // No real date reads as 30 December 1899.
        {"31.02.2014", {}},
        {"29.02.2014", {}},
        {"29.02.1900", {}},
        {"00.01.2014", {}},
        {"01.13.2014", {}},
        {"01.00.2014", {}},
        {"31.04.2014", {}},
        {"dd.mm.rrrr", {}},
        {"", {}},
        {"06.01.14", {}},
        {"06/01/2014", {}},
        {"06.01.2014 ", {}},
        {" 06.01.2014", {}},
        {"06.01.20145", {}},
        {"006.01.2014", {}},
        {"06.01.0000", {}},
        {"2014.01.06", {}},
        {"06..2014", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDate(c.text), c.expected) << '"' << c.text << '"';
}

// ISO numbering runs from 1 for Monday to 7 for Sunday. The cases reach year 1 and year 9999, so
// the calculation must hold over that whole range.
TEST(IsoDayOfWeek, CountsFromMonday) {
    const struct {
        Date date;
        int expected;
    } cases[] = {
        {{2014, 1, 6}, 1}, {{2014, 1, 7}, 2}, {{2014, 1, 12}, 7},  {{1899, 12, 30}, 6}, {{2000, 2, 29}, 2},
        {{2000, 3, 1}, 3}, {{1, 1, 1}, 1},    {{9999, 12, 31}, 5}, {{1970, 1, 1}, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsoDayOfWeek(c.date), c.expected)
            << c.date.Year << '-' << c.date.Month << '-' << c.date.Day;
    // A failed parse gives the no-date value, and 6 confirms it is the Saturday, 30 December 1899,
    // from the cases above.
    EXPECT_EQ(IsoDayOfWeek(ParseDate("31.02.2014")), 6); // the no-date day is a Saturday
}

} // namespace
} // namespace roz
