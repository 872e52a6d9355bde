// The station track diagram through QPainter.
#include "chart/track_painter.h"

#include "chart/chart_layout.h"
#include "qtcore/cp1250.h"

#include <QPainter>
#include <stdexcept>

namespace roz {
namespace {

QColor Rgb(uint32_t rgb) {
    // Makes the colour opaque.
    return QColor::fromRgb(0xFF000000u | rgb);
}

// The bar's fill: its colour faded towards white, so that its number stays legible.
QColor Faded(uint32_t rgb) {
    // Keeps 35 % of each channel's distance from white: a channel of 0 becomes 255 - 89, which is
    // 166.
    const auto mix = [](uint32_t channel) { return static_cast<int>(255 - (255 - channel) * 35 / 100); };
    return QColor(mix((rgb >> 16) & 0xFF), mix((rgb >> 8) & 0xFF), mix(rgb & 0xFF));
}

} // namespace

void PaintTracks(QPainter& painter, const TrackLayout& layout, const ChartFont& font, QRect area) {
    const QRect page(0, 0, layout.Width, layout.Height);
    if (area.isEmpty()) area = page;
    // Both the clip and the white fill use the area cut to the page.
    area &= page;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font.Font());
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, Qt::white);
    const int ascent = font.Metrics().ascent();
    // The top edge of the row after the last one, where the grid lines end.
    const int rowsBottom = TrackRowTop(static_cast<int32_t>(layout.Tracks.size()));
    const auto pen = [](QColor color) { return QPen(color, 0, Qt::SolidLine, Qt::FlatCap); };

    // Hours and half hours across the rows; hour labels above them.
    for (int32_t minute = 0; minute <= kTrackDayMinutes; minute += 30) {
        const int x = TrackX(minute);
        // The 40-pixel margin keeps an hour whose centred label reaches into the area even though
        // its line lies just outside.
        if (x < area.left() - 40 || x > area.right() + 40) continue;
        painter.setPen(pen(Rgb(minute % 60 == 0 ? kChartHourGrey : kChartMinuteGrey)));
        painter.drawLine(x, kTrackHeaderHeight - 4, x, rowsBottom);
        if (minute % 60 == 0) {
            const QString label = QString::fromStdString(ChartTimeLabel(minute / 10));
            painter.setPen(pen(Qt::black));
            // The label is centred on its hour line.
            painter.drawText(QPoint(x - font.Metrics().horizontalAdvance(label) / 2, 6 + ascent), label);
        }
    }
    // Track rows with their names.
    for (size_t row = 0; row <= layout.Tracks.size(); ++row) {
        const int y = TrackRowTop(static_cast<int32_t>(row));
        if (y < area.top() - kTrackRowHeight || y > area.bottom() + kTrackRowHeight) continue;
        painter.setPen(pen(Rgb(kChartTenMinuteGrey)));
        painter.drawLine(0, y, TrackX(kTrackDayMinutes), y);
        if (row == layout.Tracks.size()) continue;
        painter.setPen(pen(Qt::black));
        const QRect nameBox(4, y, kTrackAxisWidth - 8, kTrackRowHeight);
        painter.drawText(
            nameBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            font.Metrics().elidedText(FromCp1250(layout.Tracks[row]), Qt::ElideRight, nameBox.width()));
    }
    painter.setPen(pen(Rgb(kChartHourGrey)));
    painter.drawLine(kTrackAxisWidth - 1, kTrackHeaderHeight - 4, kTrackAxisWidth - 1, rowsBottom);

    for (const TrackBar& bar : layout.Bars) {
        // Inset 3 pixels at the top and bottom of the row, leaving room for the overlap frames
        // drawn later.
        const QRect box(TrackX(bar.From), TrackRowTop(bar.Row) + 3, (bar.To - bar.From) * kTrackMinutePixels,
                        kTrackRowHeight - 6);
        // Widened 200 pixels to the right so that a bar whose number runs past its right edge is
        // still drawn when only the number reaches into the area.
        if (!box.adjusted(0, 0, 200, 0).intersects(area)) continue;
        painter.fillRect(box, Faded(bar.Color));
        painter.setPen(pen(Rgb(bar.Color)));
        // Shrunk by one so the outline stays inside the filled box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        // A stay across midnight: the open side of each end gets a small arrow.
        painter.setBrush(Rgb(bar.Color));
        const int middle = box.center().y();
        if (bar.ContinuesToNextDay)
            painter.drawPolygon(QPolygon({QPoint(box.right() - 4, middle - 4), QPoint(box.right(), middle),
                                          QPoint(box.right() - 4, middle + 4)}));
        if (bar.ContinuesFromDayBefore)
            painter.drawPolygon(QPolygon({QPoint(box.left() + 4, middle - 4), QPoint(box.left(), middle),
                                          QPoint(box.left() + 4, middle + 4)}));
        // Resetting the brush keeps the next bar's drawRect from being filled with this bar's
        // colour.
        painter.setBrush(Qt::NoBrush);
        // The number starts further right when the left arrow takes that space.
        painter.drawText(QPoint(box.left() + (bar.ContinuesFromDayBefore ? 7 : 3),
                                box.top() + (box.height() - font.Metrics().height()) / 2 + ascent),
                         FromCp1250(bar.Number));
    }
    // Drawn after all the bars so that the overlap boxes lie on top of them.
    for (const TrackOverlap& overlap : layout.Overlaps) {
        const QRect box(TrackX(overlap.From), TrackRowTop(overlap.Row) + 1,
                        std::max(1, (overlap.To - overlap.From) * kTrackMinutePixels), kTrackRowHeight - 2);
        if (!box.intersects(area)) continue;
        QColor red = Rgb(kTrackConflictRed);
        // Translucent, so the bars beneath stay visible through the red.
        red.setAlpha(90);
        painter.fillRect(box, red);
        painter.setPen(QPen(Rgb(kTrackConflictRed), 2));
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

QImage PaintTracksImage(const TrackLayout& layout, const ChartFont& font) {
    QImage image(layout.Width, layout.Height, QImage::Format_RGB32);
    // A null image means its memory could not be had; the error is thrown instead of painting into
    // it.
    if (image.isNull())
        // Code page 1250: "Brak pamięci".
        throw std::runtime_error("Brak pami\xEA\x63i na obraz zaj\xEAto\x9C\x63i tor\xF3w.");
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintTracks(painter, layout, font);
    // Ending the painter finishes the painting before the image is returned.
    painter.end();
    return image;
}

ExportPicture TracksExportPicture(const TrackLayout& layout, const ChartFont& font) {
    ExportPicture picture;
    picture.Width = layout.Width;
    picture.Height = layout.Height;
    picture.HeaderRows = kTrackHeaderHeight;
    picture.AxisColumns = kTrackAxisWidth;
    // Captures the layout and the font by reference, so both must outlive the picture.
    picture.Paint = [&layout, &font](QPainter& painter, QRect area) {
        PaintTracks(painter, layout, font, area);
    };
    return picture;
}

} // namespace roz
