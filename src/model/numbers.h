// Number and time texts: integer text, decimal text, time of day, dd.mm.yyyy dates.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace roz {

// Integer text: optional leading blanks, optional sign, then decimal digits or a hexadecimal
// number introduced by "$", "x" or "0x"; nothing may follow; the value must fit in 32 bits.
std::optional<int32_t> ParseInteger(std::string_view text);

// The integer value of a text, or the default when the text is not an integer text.
inline int32_t IntegerValue(std::string_view text, int32_t fallback) {
    return ParseInteger(text).value_or(fallback);
}

// A decimal number written with "." or ","; the default when the text is no number.
float ParseDecimal(std::string_view text, float fallback);

// A time of day as a fraction of a day (0 <= value < 1), or nothing when not a valid time.
std::optional<double> ParseTime(std::string_view text);

// A calendar date; 30 December 1899 is what a text that is no real date reads as.
struct Date {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    bool operator==(const Date&) const = default;
};

// Reads a dd.mm.yyyy text (date separator ".", day, month, year) as a date: day and month of
// one or two digits, a four-digit year, no blanks; anything else, or no real calendar day,
// gives the default 30 December 1899.
Date ParseDate(std::string_view text);

// ISO day of the week: 1 Monday ... 7 Sunday.
int IsoDayOfWeek(const Date& date);

} // namespace roz
