// What changed between two versions of a timetable: trains matched by category and number,
// then added, removed, moved and changed field by field, and the header fields.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/timetable_change.h"
#include "model/train.h"

namespace roz {

// At most this many trains are reported as moved one by one; a reordering of more of them is
// one Order change.
inline constexpr size_t kMaxListedMoves = 10;

// Differences from `before` to `after`, in this order: the header fields, the Order change,
// then the trains in the order of `after`, each removed train right after the train that
// preceded it in `before`. Empty when the two are equal field for field and in order.
std::vector<TimetableChange> DiffTimetables(const Timetable& before, const Timetable& after);

// How a train is named in the differences: category and number, "bez numeru" for none.
std::string TrainSubject(const TTrain& train);

// A text value as the differences show it: "(puste)" for an empty text, quotation marks around
// a text with a space at either end, else the text itself. (Booleans are shown as "tak"/"nie",
// the colour as #RRGGBB, the chart category by its name.)
std::string TextValue(std::string_view text);

} // namespace roz
