// Many trains at once: moving the times of trains by some minutes, and a series of copies of a
// train every so many minutes with its number stepped for each copy. Plain functions on plain
// data; nothing here asks or shows anything.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/train.h"

namespace roz {

// The five time fields of a train in the editor's order, each with its label (no colon).
struct TimeFieldInfo {
    TrainText TTrain::*Field;
    std::string_view Label;
};

inline constexpr std::array<TimeFieldInfo, 5> kTimeFields = {{
    {&TTrain::PrevStationDeparture, "odj. s."},
    {&TTrain::Arrival, "przyj."},
    {&TTrain::Departure, "odj."},
    {&TTrain::NextStationArrival, "przyj. s."},
    {&TTrain::FromPostDeparture, "odj.post.z."},
}};

// A choice among the time fields: bit i chooses kTimeFields[i].
using TimeFieldMask = uint8_t;
inline constexpr TimeFieldMask kAllTimeFields = (1u << kTimeFields.size()) - 1;

// A time text moved by `minutes` (negative moves back), wrapping at midnight; nothing when the
// text is no valid time, which then stays as it is. The moved time keeps how the text was
// written where that matters: seconds only when it had them, a two-digit hour when the hour was
// written with a leading zero ("07:05"), else the hour's own digits ("7:05", "0:30"); minutes
// and seconds take two digits. Blanks and a 12-hour "AM"/"PM" are not kept: the moved time is
// on the 24-hour clock. A move by whole days gives the text back unchanged.
std::optional<std::string> ShiftedTime(std::string_view text, int64_t minutes);

// Moves the chosen time fields of a train that hold a valid time; true when a field changed.
bool ShiftTrainTimes(TTrain& train, int64_t minutes, TimeFieldMask fields = kAllTimeFields);

// The same for the trains at `positions` (each named once, each an existing position).
void ShiftTrainTimes(TrainVector& trains, std::span<const int32_t> positions, int64_t minutes,
                     TimeFieldMask fields = kAllTimeFields);

// A series of copies of one train: copy k (1 to Count) has the source's times moved by
// k × EveryMinutes and its number stepped by k × NumberStep; every other field is the source's.
struct SeriesSpec {
    int32_t Count = 1;
    int32_t EveryMinutes = 60;
    int32_t NumberStep = 2;
};

// Why the series cannot be made, as a message in code page 1250 naming the value: a count
// below 1, a number that is no 32-bit integer (an optional "-" and decimal digits), a step that
// takes the last copy's number out of the 32-bit range. Nothing when it can. A number written
// with a leading zero keeps its count of digits in the copies ("0098", "0099", "0100").
std::optional<std::string> SeriesRefusal(const TTrain& source, const SeriesSpec& spec);

// Copy k of the series (1 to Count), for a series that SeriesRefusal allows.
TTrain SeriesCopy(const TTrain& source, const SeriesSpec& spec, int32_t k);

// Every copy of the series, in series order. Throws std::invalid_argument with SeriesRefusal's
// message when the series cannot be made.
TrainVector MakeSeries(const TTrain& source, const SeriesSpec& spec);

} // namespace roz
