// The chart drawn through QPainter onto any paint device: SVG, PDF, the printer, a zoomed view.
// The same layout as the raster painter, and at 100 % on an image the same pixels.
#pragma once

#include "chart/chart_layout.h"
#include "chart/chart_painter.h"

#include "chart/chart_export.h"

#include <QRect>

class QPainter;

namespace roz {

// Paints the primitives of the layout in drawing order with the painter's current transform:
// a white page of Width x Height, one-pixel lines without their end point, texts on an opaque
// white box. Only the primitives that reach into `area` (chart pixels) are painted; an empty
// area paints them all.
void PaintChartVector(QPainter& painter, const ChartLayout& layout, const ChartFont& font, QRect area = {});

// The chart for the exports: post names (30 rows) and time labels (30 columns) repeated on
// every page. Refers to the layout and the font, which must outlive it.
ExportPicture ChartExportPicture(const ChartLayout& layout, const ChartFont& font);

} // namespace roz
