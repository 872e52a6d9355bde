// Fuzz target: everything computed from a read document. The first line is the route
// definition, the rest a .roz file; the checks, the train list's rows and the chart's layout
// must give their results or their message, never crash.
#include <stdexcept>

#include "chart/chart_layout.h"
#include "file/checks.h"
#include "file/timetable_reader.h"
#include "fuzz_check.h"
#include "model/row_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace roz;
    std::string_view bytes = fuzz::AsText(data, size);
    const size_t lineEnd = bytes.find('\n');
    const std::string_view route = bytes.substr(0, lineEnd);
    bytes = bytes.substr(lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1);

    Timetable timetable;
    try {
        timetable = ReadTimetable(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }

    for (const std::string& warning : CheckTimetable(timetable, route, ','))
        FUZZ_CHECK(!warning.empty());
    for (const TTrain& train : timetable.Trains) {
        for (const std::string& cell : TrainRowTexts(train))
            FUZZ_CHECK(cell.find('\0') == std::string::npos);
    }

    try {
        const ChartLayout layout = LayoutChart(
            timetable.Trains, route, [](std::string_view text) { return 6 * static_cast<int>(text.size()); });
        FUZZ_CHECK(layout.Width > 0 && layout.Width <= kChartMaxWidth);
        for (const ChartPrimitive& primitive : layout.Primitives)
            if (primitive.Type == ChartPrimitive::Kind::Text)
                FUZZ_CHECK(primitive.Text < layout.Texts.size());
        for (const TChartSegment& segment : layout.Segments)
            FUZZ_CHECK(segment.TrainIndex >= 0 &&
                       static_cast<size_t>(segment.TrainIndex) < timetable.Trains.size());
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(error.what()[0] != '\0');
    }
    return 0;
}
