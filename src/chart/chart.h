// The chart in one call: layout in the chart font, then painting; shared by every caller.
#pragma once

#include "chart/chart_layout.h"

#include <QImage>
#include <string_view>
#include <vector>

namespace roz {

struct ChartResult {
    QImage Image;                        // Width x 7260, Format_RGB32
    std::vector<TChartSegment> Segments; // the train lines, for finding a train by a click
    int32_t Width = 0;
    ChartLayout Layout; // what was drawn, its segments moved into Segments
};

// Lays out and paints the chart of the trains over the route definition's sections.
// Throws std::runtime_error with the user's message (a section length that is no integer,
// a width out of range); nothing is drawn then. Needs a QGuiApplication.
ChartResult DrawChart(const TrainVector& trains, std::string_view routeDefinition);

} // namespace roz
