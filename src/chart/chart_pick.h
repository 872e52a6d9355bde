// Finding the train whose chart line passes nearest to a click.
#pragma once

#include "chart/chart_layout.h"

#include <vector>

namespace roz {

// The TrainIndex of the segment whose line passes vertically nearest to (x, y), at less than
// 5 pixels and within the segment's horizontal extent; the first such segment wins a tie.
// -1 when no line is near enough. Computed in single precision, as the chart always was.
int PickTrain(const std::vector<TChartSegment>& segments, int x, int y);

// The same search, giving the position in `segments` of the line found (-1 for none).
int PickSegment(const std::vector<TChartSegment>& segments, int x, int y);

} // namespace roz
