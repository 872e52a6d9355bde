// The station track diagram as data: one row per station track, one bar per train from its
// arrival to its departure, and where two bars of one track overlap. Qt-free, like the chart.
#pragma once

#include "model/train.h"

#include <cstdint>
#include <string>
#include <vector>

namespace roz {

inline constexpr int32_t kTrackAxisWidth = 60;    // track names on the left
inline constexpr int32_t kTrackHeaderHeight = 24; // hours above the rows
inline constexpr int32_t kTrackRowHeight = 22;
inline constexpr int32_t kTrackMinutePixels = 2;
inline constexpr int32_t kTrackDayMinutes = 1440;
// A train that only arrives or only departs, or passes within the minute, gets a short bar.
inline constexpr int32_t kTrackShortestBar = 2;

struct TrackBar {
    int32_t Row = 0;
    int32_t TrainIndex = 0;
    int32_t From = 0; // minutes of the day, From < To <= 1440
    int32_t To = 0;
    bool ContinuesFromDayBefore = false; // the stay began before midnight
    bool ContinuesToNextDay = false;     // the stay goes on past midnight
    uint32_t Color = 0;                  // 0xRRGGBB, the train's colour
    std::string Number;                  // code page 1250
    bool operator==(const TrackBar&) const = default;
};

// Two trains on one track at the same time, as FindStationTrackConflicts finds them: From..To
// are the whole minutes covering the overlap (an overlap over midnight gives two of these).
struct TrackConflict {
    int32_t Row = 0;
    int32_t FirstTrain = 0;
    int32_t SecondTrain = 0;
    int32_t From = 0;
    int32_t To = 0;
    bool operator==(const TrackConflict&) const = default;
};

// Where at least two trains stand on one track: the conflicts' minutes of one row joined where
// they overlap or touch. The picture draws these, one box each, so that its size follows the
// bars however many pairs overlap (a thousand trains on three tracks make 130 000 pairs).
struct TrackOverlap {
    int32_t Row = 0;
    int32_t From = 0;
    int32_t To = 0;
    bool operator==(const TrackOverlap&) const = default;
};

struct TrackLayout {
    std::vector<std::string> Tracks;      // row names, code page 1250, in natural order
    std::vector<TrackBar> Bars;           // row by row, each row by time
    std::vector<TrackConflict> Conflicts; // row by row, by time
    std::vector<TrackOverlap> Overlaps;   // row by row, by time
    int32_t Width = kTrackAxisWidth + kTrackDayMinutes * kTrackMinutePixels + 10;
    int32_t Height = kTrackHeaderHeight + 10;
};

// Trains with a station track and at least one valid time of arrival or departure at the
// station; tracks are compared as the conflicts compare them (TrackKey), a row named as the
// first train on it writes its track.
TrackLayout LayoutTracks(const TrainVector& trains);

// Picture geometry.
inline int32_t TrackX(int32_t minute) {
    return kTrackAxisWidth + minute * kTrackMinutePixels;
}
inline int32_t TrackRowTop(int32_t row) {
    return kTrackHeaderHeight + row * kTrackRowHeight;
}

// The train whose bar is under (x, y) in picture pixels, the last drawn winning; -1 if none.
int PickTrackBar(const TrackLayout& layout, int x, int y);

} // namespace roz
