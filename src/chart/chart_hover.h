// What the tooltip says about the train under the mouse, in the chart and in the track diagram.
#pragma once

#include "chart/chart_layout.h"
#include "chart/track_layout.h"
#include "model/train.h"

#include <QString>
#include <string_view>
#include <vector>

namespace roz {

// For the train line of `segments` found at (x, y) as a click would find it (the layout gives
// sections name the post of each line): category, number and name, the
// times at the station (named `station`), and the time at the post of that line's section.
// Empty where a click would pick nothing.
QString ChartHoverText(const std::vector<TChartSegment>& segments, const ChartLayout& layout,
                       const TrainVector& trains, std::string_view station, int x, int y);

// For the bar under (x, y): category, number and name, the track and the times of the stay.
QString TrackHoverText(const TrackLayout& layout, const TrainVector& trains, int x, int y);

} // namespace roz
