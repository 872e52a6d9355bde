// Line-track conflicts: two trains whose runs over one section of the route, as the chart draws
// them, meet on the same line track. Qt-free, read from the chart's layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_layout.h"
#include "model/conflicts.h"
#include "model/warning.h"

namespace roz {

// Head-on: the trains run in opposite directions. Otherwise First catches up with Second (a
// faster train overtaking), or both run the same line together.
enum class LineMeeting : uint8_t { HeadOn, Overtaking, Together };

struct LineTrackConflict {
    int32_t First = 0;
    int32_t Second = 0;
    size_t Section = 0; // index into ChartLayout::Sections
    std::string Track;  // the first train's LineTracks without its surrounding blanks
    LineMeeting Meeting = LineMeeting::HeadOn;
    int32_t MeetingMinute = 0; // minute of the day at which the lines first meet
    bool operator==(const LineTrackConflict&) const = default;
};

// Every pair of trains with equal LineTracks (blanks trimmed, FoldPolish) whose train lines over
// one section cross or overlap, one per pair and section, at most `limit`. Lines that only
// touch where one ends and the other starts (one train leaves the line as the other enters it)
// do not conflict; lines that start or end together do. Sections of length 0 or less are left
// out: their lines have no room to meet in. A sweep over the lines sorted by time.
std::vector<LineTrackConflict> FindLineTrackConflicts(const TrainVector& trains, const ChartLayout& runs,
                                                      size_t limit = kMaxConflicts);

// "Szlak Sl, tor 1: ROJ 10014 i TLJ 10021 jadą naprzeciw siebie, spotkanie o 6:12" and the like.
std::string LineTrackConflictText(const LineTrackConflict& conflict, const TrainVector& trains,
                                  const ChartLayout& runs);

// The conflicts over the route definition's sections as warnings naming both trains, with one
// closing line when more than kMaxConflicts were found. Throws as the chart does when the route
// definition cannot be drawn.
std::vector<Warning> LineTrackConflictWarnings(const TrainVector& trains, std::string_view routeDefinition);

// Both analyses: the station-track conflicts, then the line-track ones. Throws as
// LineTrackConflictWarnings does.
std::vector<Warning> TimetableConflicts(const TrainVector& trains, std::string_view routeDefinition);

} // namespace roz
