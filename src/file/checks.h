// The checks run before every save: warning texts about likely mistakes in a timetable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/train.h"
#include "model/warning.h"

namespace roz {

// Runs the eight checks on the trains and the header and returns the warnings in the order
// they are produced (code page 1250 bytes). `routeDefinition` is the station's route text as
// typed; `decimalSeparator` is the user's, used for the averages of running times.
std::vector<std::string> CheckTimetable(const Timetable& timetable, std::string_view routeDefinition,
                                        char decimalSeparator);

// The same warnings in the same order, each with the trains it concerns: the train named in
// it, both trains of a repeated number, the first train out of order; none for the
// week-start date and for the line that counts the pairs left out.
std::vector<Warning> CheckTimetableWarnings(const Timetable& timetable, std::string_view routeDefinition,
                                            char decimalSeparator);

// Repeated numbers give one warning per pair of trains, up to this many; the rest are counted
// in one closing line.
inline constexpr size_t kMaxRepeatedNumberWarnings = 100000;

// The average sum / count (count > 0, sum >= 0) rounded to four decimals with halves to even and
// written with as few decimals as it needs: "6,75", "2", "6,3333".
std::string FormatAverage(int64_t sum, int64_t count, char decimalSeparator);

} // namespace roz
