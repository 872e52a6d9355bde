// Drawing a laid-out chart into an image, and the font the chart is measured and written in.
#pragma once

#include "chart/chart_layout.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <memory>
#include <string_view>
#include <vector>

namespace roz {

class ChartTextStamps;

// The chart font: "Small Fonts" at 6 points (8 pixels) where the system has it, else a small
// font of the same line height. Widths are measured in exactly the font the painter writes in.
// Needs a QGuiApplication.
class ChartFont {
  public:
    ChartFont();
    explicit ChartFont(const QFont& font);
    ChartFont(ChartFont&&) noexcept;
    ChartFont& operator=(ChartFont&&) noexcept;
    ~ChartFont();

    // One font for every chart of the running application, so that its measured widths and
    // text stamps serve every following chart: a redraw after a command meets the same labels.
    static const ChartFont& Shared();

    const QFont& Font() const { return font_; }
    const QFontMetrics& Metrics() const { return metrics_; }
    int TextWidth(std::string_view cp1250) const;
    // A width function for LayoutChart; it refers to this object, which must outlive the call.
    ChartTextWidth WidthFunction() const;
    // The stamps and measured widths of this font (chart_text_stamps.h), for the painter.
    ChartTextStamps& Stamps() const { return *stamps_; }

  private:
    QFont font_;
    QFontMetrics metrics_;
    // Kept from picture to picture: a redraw after a command meets the same labels.
    std::unique_ptr<ChartTextStamps> stamps_;
};

// Paints the primitives in order into a white Width x Height image (Format_RGB32): one-pixel
// lines without their end point, texts on an opaque white background, no antialiasing. Texts
// come out exactly as QPainter::drawText writes them (see ChartTextStamp).
// Throws std::runtime_error with the user's message when the image cannot be allocated.
// Texts go through QPainter every time with DrawnByQPainter: the plain way, which the stamps
// reproduce pixel for pixel and against which they are checked.
enum class ChartTexts { Stamped, DrawnByQPainter };
QImage PaintChart(const ChartLayout& layout, const ChartFont& font, ChartTexts texts = ChartTexts::Stamped);

// Paints the layout again over the areas UpdateChartTrains gave, in the image PaintChart made
// of the layout before that change: each area (a text's with all its glyphs may reach) is
// cleared and everything reaching into it is painted again in order, clipped to it, so that the
// image is pixel for pixel what PaintChart gives of the layout now. Returns the rectangles of the
// image painted again.
std::vector<QRect> RepaintChartAreas(QImage& image, const ChartLayout& layout, const ChartFont& font,
                                     const std::vector<ChartArea>& areas);

} // namespace roz
