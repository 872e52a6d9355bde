// Number and time texts: the integer text, decimal numbers, times of day and dd.mm.yyyy dates.
// Only the space (code 32) counts as a blank in any of them.
#include "model/numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace roz {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void SkipBlanks(std::string_view text, size_t& pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
}

// Past this a number can no longer be valid anywhere; accumulating stops growing here, so
// arbitrarily long digit runs cannot overflow.
constexpr int64_t kSaturation = int64_t{1} << 40;

// Reads a run of decimal digits; false when there is none.
bool ReadDigits(std::string_view text, size_t& pos, int64_t& value) {
    const size_t start = pos;
    value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        if (value > kSaturation) value = kSaturation;
        ++pos;
    }
    return pos > start;
}

} // namespace

std::optional<int32_t> ParseInteger(std::string_view text) {
    // The common form, an optional minus and one to nine plain digits (every integer of a
    // written file), read without the general grammar.
    const bool minus = !text.empty() && text[0] == '-';
    if (const std::string_view digits = text.substr(minus ? 1 : 0); digits.size() - 1 < 9) {
        int32_t magnitude = 0;
        size_t i = 0;
        for (; i < digits.size(); ++i) {
            const auto digit = static_cast<unsigned>(digits[i] - '0');
            if (digit > 9) break;
            magnitude = magnitude * 10 + static_cast<int32_t>(digit);
        }
        if (i == digits.size()) return minus ? -magnitude : magnitude;
    }
    size_t pos = 0;
    SkipBlanks(text, pos);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // "$", "x" or "0x" introduce hexadecimal digits (the letter in either case, as the
    // platform's conversion has it); a bare "0x" or "$" has no digits and is no number.
    int base = 10;
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    const size_t digitsStart = pos;
    int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = base == 16 ? HexDigitValue(text[pos]) : (IsDigit(text[pos]) ? text[pos] - '0' : -1);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > kSaturation) magnitude = kSaturation;
    }
    if (pos == digitsStart) return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

float ParseDecimal(std::string_view text, float fallback) {
    // The grammar is checked here and a plain copy handed to from_chars, so neither the C
    // locale nor the regional settings can change what "," or "." means.
    size_t pos = 0;
    SkipBlanks(text, pos);
    std::string plain;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-') plain.push_back('-');
        ++pos;
    }
    std::string whole;
    std::string fraction;
    bool point = false;
    int64_t exponent = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (IsDigit(c)) {
            (point ? fraction : whole).push_back(c);
        } else if (c == '.' || c == ',') {
            if (point) return fallback;
            point = true;
        } else {
            break;
        }
    }
    if (whole.empty() && fraction.empty() && !point) return fallback;
    plain += whole.empty() ? "0" : whole;
    if (!fraction.empty()) plain += "." + fraction;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        plain.push_back('e');
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            if (text[pos] == '-') plain.push_back('-');
            ++pos;
        }
        const size_t expStart = pos;
        if (!ReadDigits(text, pos, exponent)) return fallback;
        plain.append(text.substr(expStart, pos - expStart));
        if (text[expStart - 1] == '-') exponent = -exponent;
    }
    SkipBlanks(text, pos);
    if (pos != text.size()) return fallback;

    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (end != plain.data() + plain.size()) return fallback;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone then: tell a number too small for a double
        // (zero) from one too large to use by the power of ten of its first significant digit.
        const size_t wholeDigits = whole.find_first_not_of('0');
        const size_t fractionZeros = fraction.find_first_not_of('0');
        int64_t magnitude = exponent;
        if (wholeDigits != std::string::npos)
            magnitude += static_cast<int64_t>(whole.size() - wholeDigits);
        else if (fractionZeros != std::string::npos)
            magnitude -= static_cast<int64_t>(fractionZeros);
        return magnitude <= 0 ? 0.0f : fallback;
    }
    // Rounding to a float reaches infinity only from half a unit in the last place above
    // FLT_MAX on; below that (where the printed "3.4028235e38" lies) it gives FLT_MAX.
    constexpr double kFloatOverflow = static_cast<double>(FLT_MAX) + 0x1p103;
    if (error != std::errc() || !(std::fabs(value) < kFloatOverflow)) return fallback;
    if (value == 0) return 0.0f; // no "-0" for "-0" or "-."
    return static_cast<float>(value);
}

std::optional<double> ParseTime(std::string_view text) {
    // "6:08" and "16:08", as nearly every time in a timetable is written, read at once.
    if (text.size() == 4 || text.size() == 5) {
        const size_t colon = text.size() - 3;
        const char* t = text.data();
        if (t[colon] == ':' && IsDigit(t[0]) && IsDigit(t[colon - 1]) && IsDigit(t[colon + 1]) &&
            IsDigit(t[colon + 2])) {
            const int64_t hours = colon == 2 ? (t[0] - '0') * 10 + (t[1] - '0') : t[0] - '0';
            const int64_t minutes = (t[colon + 1] - '0') * 10 + (t[colon + 2] - '0');
            if (hours <= 23 && minutes <= 59)
                return static_cast<double>(hours * 3600 + minutes * 60) / 86400.0;
        }
    }
    // 0 no marker, 1 AM, 2 PM.
    auto readMarker = [&](size_t& pos) {
        if (pos + 1 >= text.size() || (text[pos + 1] != 'M' && text[pos + 1] != 'm')) return 0;
        const char c = text[pos];
        const int marker = (c == 'A' || c == 'a') ? 1 : (c == 'P' || c == 'p') ? 2 : 0;
        if (marker != 0) pos += 2;
        return marker;
    };

    size_t pos = 0;
    SkipBlanks(text, pos);
    int marker = readMarker(pos);
    SkipBlanks(text, pos);
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    if (!ReadDigits(text, pos, hours)) return std::nullopt;
    SkipBlanks(text, pos);
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        SkipBlanks(text, pos);
        if (!ReadDigits(text, pos, minutes)) return std::nullopt;
        SkipBlanks(text, pos);
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            SkipBlanks(text, pos);
            if (!ReadDigits(text, pos, seconds)) return std::nullopt;
            SkipBlanks(text, pos);
        }
    }
    if (marker == 0) {
        marker = readMarker(pos);
        SkipBlanks(text, pos);
    }
    if (pos != text.size()) return std::nullopt;

    if (marker == 0) {
        if (hours > 23) return std::nullopt;
    } else {
        if (hours < 1 || hours > 12) return std::nullopt;
        if (hours == 12) hours = 0;
        if (marker == 2) hours += 12;
    }
    if (minutes > 59 || seconds > 59) return std::nullopt;
    return static_cast<double>(hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

namespace {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1 January 1970 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day) {
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

Date ParseDate(std::string_view text) {
    // Accepted: one or two digits of day, ".", one or two digits of month, ".", four digits of
    // year (0001 to 9999), nothing else, no blanks; day and month must name a real calendar day.
    // The week-start check verifies the dd.mm.yyyy shape before it asks, so the looser forms
    // of the platform's conversion (two-digit years, blanks) are never needed here.
    const Date noDate;
    int parts[3] = {0, 0, 0};
    static constexpr size_t kMaxDigits[3] = {2, 2, 4};
    static constexpr size_t kMinDigits[3] = {1, 1, 4};
    size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.') return noDate;
            ++pos;
        }
        const size_t start = pos;
        while (pos < text.size() && IsDigit(text[pos]) && pos - start < kMaxDigits[part]) {
            parts[part] = parts[part] * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos - start < kMinDigits[part]) return noDate;
    }
    if (pos != text.size()) return noDate;
    const int day = parts[0];
    const int month = parts[1];
    const int year = parts[2];
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return noDate;
    return Date{year, month, day};
}

int IsoDayOfWeek(const Date& date) {
    // 1 January 1970 was a Thursday (ISO 4).
    const int64_t days = DaysFromCivil(date.Year, date.Month, date.Day);
    const int64_t fromMonday = ((days + 3) % 7 + 7) % 7;
    return static_cast<int>(fromMonday) + 1;
}

} // namespace roz
