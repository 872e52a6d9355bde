// Station-track conflicts: two trains on one track of this station at the same time. An
// analysis no save-time check makes, shown while editing and by `roz conflicts`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/train.h"
#include "model/warning.h"

namespace roz {

inline constexpr int32_t kSecondsPerDay = 86400;

// Each analysis names at most this many pairs, then one line says that the rest was left out:
// thousands of trains on one track at one time must not exhaust memory.
inline constexpr size_t kMaxConflicts = 100000;

// Two trains on one station track at overlapping times. First is the train that took the track
// first (on equal times the one earlier in the list). Times are seconds of the day; an overlap
// over midnight has OverlapEnd below OverlapBegin, a single instant has both equal.
struct StationTrackConflict {
    int32_t First = 0;
    int32_t Second = 0;
    std::string Track; // the first train's StationTrack without its surrounding blanks
    int32_t OverlapBegin = 0;
    int32_t OverlapEnd = 0;
    bool operator==(const StationTrackConflict&) const = default;
};

// Every pair of trains whose StationTrack texts are equal after trimming blanks and FoldPolish
// and whose occupations overlap, at most `limit` of them. A train occupies its track from
// Arrival to Departure (over midnight when Departure is earlier), at one instant when only
// one of the two is a valid time, and not at all when neither is or its track is blank. Ranges
// that only touch (one leaves at 6:14, the next arrives at 6:14) do not conflict; two trains
// at the same instant do. A sweep over the occupations sorted by time.
std::vector<StationTrackConflict> FindStationTrackConflicts(const TrainVector& trains,
                                                            size_t limit = kMaxConflicts);

// "Tor 3: ROJ 10014 (6:08–6:14) i TLJ 10021 (6:12–6:18) zajmują tor jednocześnie".
std::string StationTrackConflictText(const StationTrackConflict& conflict, const TrainVector& trains);

// The conflicts as warnings naming both trains, with one closing line when more than
// kMaxConflicts were found.
std::vector<Warning> StationTrackConflictWarnings(const TrainVector& trains);

// A train as the conflicts name it: category and number ("ROJ 10014"), the number alone
// without a category; each cut as messages quote values (QuotedValue).
std::string TrainLabel(const TTrain& train);
void AppendTrainLabel(std::string& text, const TTrain& train);

// "6:08", or "6:08:30" for a time with seconds; a second of the day from 0 to 86399.
std::string ClockText(int32_t secondOfDay);
void AppendClockText(std::string& text, int32_t secondOfDay);

// The second of the day of a valid time text, or -1.
int32_t SecondOfDay(std::string_view timeText);

// The text without the blanks (spaces and tabs) at its ends.
std::string_view TrimBlanks(std::string_view text);

// Blanks removed from both ends, then folded with FoldPolish: the key by
// which track names are compared.
std::string TrackKey(std::string_view track);

} // namespace roz
