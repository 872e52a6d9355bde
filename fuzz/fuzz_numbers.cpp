// Fuzz target: the integer text (against a plain reference reading), decimal numbers, times of
// day and dates; each must accept blanks where the format allows them and nothing else.
#include <cmath>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "model/numbers.h"

namespace {

// The integer text read the slow, obvious way: blanks, sign, "$" / "x" / "0x", digits, range.
std::optional<int32_t> ReferenceInteger(std::string_view text) {
    size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos) return std::nullopt;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
    std::string_view rest = text.substr(pos);
    int base = 10;
    for (std::string_view prefix : {"$", "x", "X", "0x", "0X"}) {
        if (rest.starts_with(prefix) && rest.size() > prefix.size()) {
            base = 16;
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    if (rest.empty()) return std::nullopt;
    long double value = 0;
    for (char c : rest) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        if (value > 1e12L) value = 1e12L;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

bool IsRealDate(const roz::Date& date) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.Month < 1 || date.Month > 12 || date.Day < 1) return false;
    const bool leap = (date.Year % 4 == 0 && date.Year % 100 != 0) || date.Year % 400 == 0;
    return date.Day <= days[date.Month - 1] + (date.Month == 2 && leap ? 1 : 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace roz;
    const std::string_view text = fuzz::AsText(data, size);
    const std::string padded = " " + std::string(text) + " ";

    const std::optional<int32_t> integer = ParseInteger(text);
    FUZZ_CHECK(integer == ReferenceInteger(text));
    if (integer) FUZZ_CHECK(ParseInteger(std::to_string(*integer)) == integer);

    // A NaN default tells "no number" apart from every number.
    const float decimal = ParseDecimal(text, NAN);
    FUZZ_CHECK(std::isnan(decimal) || std::isfinite(decimal));
    const float paddedDecimal = ParseDecimal(padded, NAN);
    FUZZ_CHECK((std::isnan(decimal) && std::isnan(paddedDecimal)) || decimal == paddedDecimal);
    std::string swapped(text);
    for (char& c : swapped)
        c = c == ',' ? '.' : c == '.' ? ',' : c;
    const float swappedDecimal = ParseDecimal(swapped, NAN);
    FUZZ_CHECK((std::isnan(decimal) && std::isnan(swappedDecimal)) || decimal == swappedDecimal);
    // A decimal integer that a float holds exactly reads the same as a decimal number.
    if (integer && text.find_first_of("$xX") == std::string_view::npos && std::llabs(*integer) < (1 << 24))
        FUZZ_CHECK(decimal == static_cast<float>(*integer));

    const std::optional<double> time = ParseTime(text);
    if (time) {
        FUZZ_CHECK(*time >= 0 && *time < 1);
        const double seconds = *time * 86400;
        FUZZ_CHECK(std::fabs(seconds - std::round(seconds)) < 1e-6);
    }
    FUZZ_CHECK(ParseTime(padded) == time);

    const Date date = ParseDate(text);
    FUZZ_CHECK(date == Date{} || IsRealDate(date));
    const int weekday = IsoDayOfWeek(date);
    FUZZ_CHECK(weekday >= 1 && weekday <= 7);
    return 0;
}
