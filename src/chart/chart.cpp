// The chart in one call: layout, then painting.
#include "chart/chart.h"

#include "chart/chart_painter.h"

namespace roz {

ChartResult DrawChart(const TrainVector& trains, std::string_view routeDefinition) {
    const ChartFont& font = ChartFont::Shared();
    // Text widths are measured with the same shared font that paints, so labels placed by the
    // layout fit what is drawn.
    ChartLayout layout = LayoutChart(trains, routeDefinition, font.WidthFunction());
    ChartResult result;
    result.Image = PaintChart(layout, font);
    result.Width = layout.Width;
    // The segments are moved out before the layout itself is moved, so Layout keeps everything but
    // them.
    result.Segments = std::move(layout.Segments);
    result.Layout = std::move(layout);
    return result;
}

} // namespace roz
