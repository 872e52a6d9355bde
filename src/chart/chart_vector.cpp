// The chart through QPainter: one call per primitive, so that vector devices keep lines as
// lines and texts as texts.
#include "chart/chart_vector.h"

#include "chart/chart_svg.h"

#include "qtcore/cp1250.h"

#include <QPainter>
#include <algorithm>

namespace roz {

// The save here and the restore at the end undo the hints, font, pen and clip set in between. The
// caller's transform is kept, so one call serves a page, a zoomed view or a vector file alike.
void PaintChartVector(QPainter& painter, const ChartLayout& layout, const ChartFont& font, QRect area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font.Font());
    painter.setBackgroundMode(Qt::TransparentMode);
    const QRect page(0, 0, layout.Width, layout.Height);
    if (area.isEmpty()) area = page;
    // The white fill and the clip both take the area cut to the page, so nothing is drawn outside
    // Width x Height even when the area reaches past it.
    painter.fillRect(area & page, Qt::white);
    painter.setClipRect(area & page, Qt::IntersectClip);

    // Width 0 makes a cosmetic pen, one device pixel wide under any transform; the flat cap adds
    // nothing beyond the ends.
    QPen pen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap);
    const int ascent = font.Metrics().ascent();
    const int textHeight = font.Metrics().height();
    // Tracks the pen's colour so that setPen is called only when the colour changes from one
    // primitive to the next.
    ChartRgb penColor = kChartBlack;
    painter.setPen(pen);
    for (const ChartPrimitive& p : layout.Primitives) {
        if (p.Type == ChartPrimitive::Kind::Line) {
            // A zero-length line has nothing to draw.
            if (p.X1 == p.X2 && p.Y1 == p.Y2) continue;
            // The line's bounding box against the area; a line whose box misses the area is
            // skipped.
            if (std::max(p.X1, p.X2) < area.left() || std::min(p.X1, p.X2) > area.right() ||
                std::max(p.Y1, p.Y2) < area.top() || std::min(p.Y1, p.Y2) > area.bottom())
                continue;
            if (p.Color != penColor) {
                penColor = p.Color;
                // Color holds 0xRRGGBB; the top byte makes it opaque.
                pen.setColor(QColor::fromRgb(0xFF000000u | p.Color));
                painter.setPen(pen);
            }
            painter.drawLine(QPoint(p.X1, p.Y1), QPoint(p.X2, p.Y2));
            continue;
        }
        // Rows first: a page's piece meets few of the chart's texts, and measuring one costs more.
        if (p.Y1 > area.bottom() || p.Y1 + textHeight <= area.top()) continue;
        const std::string_view text = layout.Texts[p.Text];
        if (text.empty()) continue;
        const int width = font.TextWidth(text);
        const QRect box(p.X1, p.Y1, width, textHeight);
        if (!box.intersects(area)) continue;
        // The opaque box hides the lines drawn earlier beneath the text.
        painter.fillRect(box, Qt::white);
        if (p.Color != penColor) {
            penColor = p.Color;
            pen.setColor(QColor::fromRgb(0xFF000000u | p.Color));
            painter.setPen(pen);
        }
        // Y1 is the box's top, so the baseline lies ascent below it.
        painter.drawText(QPoint(p.X1, p.Y1 + ascent), FromCp1250(text));
    }
    painter.restore();
}

ExportPicture ChartExportPicture(const ChartLayout& layout, const ChartFont& font) {
    ExportPicture picture;
    picture.Width = layout.Width;
    picture.Height = layout.Height;
    // These are the rows and columns repeated on every page.
    picture.HeaderRows = 30;
    picture.AxisColumns = 30;
    // Both lambdas capture the layout and the font by reference, which is why they must outlive
    // the picture.
    picture.Paint = [&layout, &font](QPainter& painter, QRect area) {
        PaintChartVector(painter, layout, font, area);
    };
    picture.WriteSvg = [&layout, &font](const QString& title, const SvgSink& sink) {
        WriteChartSvg(layout, font, title, sink);
    };
    return picture;
}

} // namespace roz
