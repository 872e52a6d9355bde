// Moving times and making a series of copies of a train.
#include "model/series.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/numbers.h"
#include "model/text.h"

namespace roz {
namespace {

constexpr int64_t kMinutesPerDay = 1440;
constexpr int64_t kSecondsPerDay = 86400;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two decimal digits of 0 to 99.
char* PutTwoDigits(char* at, int64_t value) {
    *at++ = static_cast<char>('0' + value / 10);
    *at++ = static_cast<char>('0' + value % 10);
    return at;
}

// The moved time written into `text` (at most 8 bytes); false when the text is no valid time
// or the move is by whole days.
bool ShiftTimeInto(std::string_view text, int64_t minutes, char* out, size_t& size) {
    const int64_t move = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    if (move == 0) return false;
    const std::optional<double> value = ParseTime(text);
    if (!value) return false;
    // The first digit of a valid time is the hour's: blanks and "AM"/"PM" hold none.
    const size_t hourAt = text.find_first_of("0123456789");
    const bool leadingZero = text[hourAt] == '0' && hourAt + 1 < text.size() && IsDigit(text[hourAt + 1]);
    const bool seconds = std::count(text.begin(), text.end(), ':') == 2;

    const int64_t moved = (std::llround(*value * kSecondsPerDay) + move * 60) % kSecondsPerDay;
    const int64_t hour = moved / 3600;
    char* at = out;
    if (hour >= 10 || leadingZero)
        at = PutTwoDigits(at, hour);
    else
        *at++ = static_cast<char>('0' + hour);
    *at++ = ':';
    at = PutTwoDigits(at, moved / 60 % 60);
    if (seconds) {
        *at++ = ':';
        at = PutTwoDigits(at, moved % 60);
    }
    size = static_cast<size_t>(at - out);
    return true;
}

// A train number as a series steps it: an optional "-" and decimal digits, the value within
// 32 bits. Width is the count of digits to pad to when the number was written with a leading
// zero ("0123"), else 0.
struct SteppedNumber {
    int64_t Value = 0;
    size_t Width = 0;
};

std::optional<SteppedNumber> ReadNumber(std::string_view text) {
    const bool minus = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(minus ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
    int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    value = minus ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return SteppedNumber{value, digits.size() > 1 && digits[0] == '0' ? digits.size() : 0};
}

std::string NumberText(int64_t value, size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

} // namespace

std::optional<std::string> ShiftedTime(std::string_view text, int64_t minutes) {
    char out[8];
    size_t size = 0;
    if (!ShiftTimeInto(text, minutes, out, size)) return std::nullopt;
    return std::string(out, size);
}

bool ShiftTrainTimes(TTrain& train, int64_t minutes, TimeFieldMask fields) {
    bool changed = false;
    for (size_t i = 0; i < kTimeFields.size(); ++i) {
        if (!(fields & (1u << i))) continue;
        TrainText& field = train.*kTimeFields[i].Field;
        char out[8];
        size_t size = 0;
        if (!ShiftTimeInto(field.view(), minutes, out, size)) continue;
        field.assign(out, size);
        changed = true;
    }
    return changed;
}

void ShiftTrainTimes(TrainVector& trains, std::span<const int32_t> positions, int64_t minutes,
                     TimeFieldMask fields) {
    for (const int32_t position : positions)
        ShiftTrainTimes(trains.at(static_cast<size_t>(position)), minutes, fields);
}

std::optional<std::string> SeriesRefusal(const TTrain& source, const SeriesSpec& spec) {
    // Polish letters in code page 1250: ą 0xB9, ć 0xE6, ę 0xEA, ł 0xB3, ż 0xBF; „ 0x84, ” 0x94.
    if (spec.Count < 1)
        return "Liczba kopii musi wynosi\xe6 co najmniej 1 (podano " + std::to_string(spec.Count) + ").";
    const std::optional<SteppedNumber> number = ReadNumber(source.Number);
    if (!number) {
        std::string message = "Numer poci\xb9gu \x84";
        AppendQuotedValue(message, source.Number);
        return message + "\x94 nie jest liczb\xb9 ca\xb3kowit\xb9 32-bitow\xb9.";
    }
    const int64_t last = number->Value + int64_t{spec.Count} * spec.NumberStep;
    if (last < INT32_MIN || last > INT32_MAX)
        return "Krok numeru " + std::to_string(spec.NumberStep) + " daje ostatniej kopii numer " +
               std::to_string(last) + ", spoza zakresu liczb ca\xb3kowitych 32-bitowych (od -2147483648 do " +
               "2147483647).";
    return std::nullopt;
}

TTrain SeriesCopy(const TTrain& source, const SeriesSpec& spec, int32_t k) {
    const std::optional<SteppedNumber> number = ReadNumber(source.Number);
    if (!number) throw std::invalid_argument(*SeriesRefusal(source, spec));
    TTrain copy = source;
    ShiftTrainTimes(copy, int64_t{k} * spec.EveryMinutes);
    copy.Number = NumberText(number->Value + int64_t{k} * spec.NumberStep, number->Width);
    return copy;
}

TrainVector MakeSeries(const TTrain& source, const SeriesSpec& spec) {
    if (std::optional<std::string> refusal = SeriesRefusal(source, spec))
        throw std::invalid_argument(*refusal);
    TrainVector copies;
    copies.reserve(static_cast<size_t>(spec.Count));
    for (int32_t k = 1; k <= spec.Count; ++k)
        copies.push_back(SeriesCopy(source, spec, k));
    return copies;
}

} // namespace roz
