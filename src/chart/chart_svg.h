// The chart as an SVG file written while it is drawn: each primitive becomes its element at
// once and the text goes on in pieces, so that no picture stands whole in memory.
#pragma once

#include "chart/chart_export.h"
#include "chart/chart_layout.h"
#include "chart/chart_painter.h"

#include <QString>

namespace roz {

// Writes the layout as SVG, 1 chart pixel = 1 user unit: a white page, every line and every text
// on its white box in drawing order, as PaintChartVector paints them. The text goes to the sink
// in pieces of about 64 KiB, so that what the writer holds is one piece and one primitive
// (Qt's own SVG generator keeps the whole body as one string until the end: 832 MB at 100 000
// trains).
void WriteChartSvg(const ChartLayout& layout, const ChartFont& font, const QString& title,
                   const SvgSink& sink);

} // namespace roz
