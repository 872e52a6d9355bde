// The differences between two timetables as lines of text (UTF-8), the same in the editor's
// window and in "roz diff".
#pragma once

#include <string>

#include "model/timetable_change.h"

namespace roz {

// "ROJ 10014: odj.: 6:08 → 6:10", "post.: Tw → Kr", "ROJ 10014: dodany (pozycja 12)",
// "kolejność pociągów zmieniona". Positions count from 1, as the rows of the list do.
std::string ChangeTextUtf8(const TimetableChange& change);

} // namespace roz
