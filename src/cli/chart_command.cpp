// The chart command: the editor's traffic chart as its recorded train lines or as a bitmap file.
#include <QString>

#include "chart/chart.h"
#include "chart/chart_bitmap.h"
#include "chart/chart_layout.h"
#include "chart/chart_painter.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "file/timetable_reader.h"

using namespace Qt::StringLiterals;

namespace roz::cli {

int RunChart(const Options& options) {
    const std::optional<std::string> route = EncodedRoute(options);
    std::vector<std::string> stations;
    const Timetable timetable = LoadTimetableFile(ToPath(options.files.front()), &stations);
    const std::string definition = RouteDefinitionFor(route, stations);
    std::vector<TChartSegment> segments;
    if (options.image) {
        ChartResult chart = DrawChart(timetable.Trains, definition);
        // The picture goes first: a failed write leaves standard output empty as well.
        SaveChartBitmap(chart.Image, *options.image);
        segments = std::move(chart.Segments);
    } else {
        const ChartFont font;
        segments = LayoutChart(timetable.Trains, definition, font.WidthFunction()).Segments;
    }
    if (options.segments) {
        for (const TChartSegment& s : segments)
            PrintLine(u"%1 %2 %3 %4 %5"_s.arg(s.X1).arg(s.Y1).arg(s.X2).arg(s.Y2).arg(s.TrainIndex));
    }
    return kExitSuccess;
}

} // namespace roz::cli
