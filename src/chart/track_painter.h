// Drawing the station track diagram through QPainter, for the screen and for every export.
#pragma once

#include "chart/chart_export.h"
#include "chart/chart_painter.h"
#include "chart/track_layout.h"

#include <QImage>

class QPainter;

namespace roz {

// Paints what reaches into `area` (picture pixels; empty: everything): hours, track rows,
// the bars in their trains' colours with their numbers, overlaps in red.
void PaintTracks(QPainter& painter, const TrackLayout& layout, const ChartFont& font, QRect area = {});

// The whole diagram as a picture for the screen and the PNG file.
QImage PaintTracksImage(const TrackLayout& layout, const ChartFont& font);

// Hours (header) and track names (axis) repeated on every page. Refers to the layout and the
// font, which must outlive it.
ExportPicture TracksExportPicture(const TrackLayout& layout, const ChartFont& font);

inline constexpr uint32_t kTrackConflictRed = 0xE00000;

} // namespace roz
