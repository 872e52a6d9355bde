// The chart painter: lines are set pixel by pixel into the image, texts go through QPainter.
#include "chart/chart_painter.h"

#include "qtcore/cp1250.h"

#include <QFontDatabase>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace roz {
namespace {

// "Small Fonts" 6 pt is 8 pixels high on the 96 dpi screens the chart was made for.
constexpr int kSmallFontsPixels = 8;

QFont PickChartFont() {
    const QStringList families = QFontDatabase::families();
    QFont font;
    if (families.contains(QStringLiteral("Small Fonts"), Qt::CaseInsensitive)) {
        font = QFont(QStringLiteral("Small Fonts"));
        font.setPixelSize(kSmallFontsPixels);
    } else {
        // DejaVu Sans at 8 pixels keeps the labels' 8-pixel line height and stays legible.
        font = QFont(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(8);
    }
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Writes straight into the pixels: far cheaper than QPainter for 1441 grid lines per section,
// and it paints exactly the pixels of a line without its end point.
class PixelLines {
  public:
    explicit PixelLines(QImage& image)
        : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()), height_(image.height()) {
    }

    void Draw(const ChartPrimitive& p) {
        const QRgb color = 0xFF000000u | p.Color;
        if (p.Y1 == p.Y2)
            Horizontal(p.X1, p.X2, p.Y1, color);
        else if (p.X1 == p.X2)
            Vertical(p.X1, p.Y1, p.Y2, color);
        else
            Sloped(p.X1, p.Y1, p.X2, p.Y2, color);
    }

  private:
    QRgb* Row(int y) { return reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * stride_); }

    void Horizontal(int x1, int x2, int y, QRgb color) {
        if (x1 == x2 || y < 0 || y >= height_) return;
        int from = x1 < x2 ? x1 : x2 + 1; // the end point x2 stays unpainted
        int to = x1 < x2 ? x2 - 1 : x1;
        from = std::max(from, 0);
        to = std::min(to, width_ - 1);
        if (from > to) return;
        std::fill(Row(y) + from, Row(y) + to + 1, color);
    }

    void Vertical(int x, int y1, int y2, QRgb color) {
        if (x < 0 || x >= width_) return;
        int from = y1 < y2 ? y1 : y2 + 1;
        int to = y1 < y2 ? y2 - 1 : y1;
        from = std::max(from, 0);
        to = std::min(to, height_ - 1);
        for (int y = from; y <= to; ++y)
            Row(y)[x] = color;
    }

    void Sloped(int x1, int y1, int x2, int y2, QRgb color) {
        const int dx = std::abs(x2 - x1);
        const int dy = -std::abs(y2 - y1);
        const int sx = x1 < x2 ? 1 : -1;
        const int sy = y1 < y2 ? 1 : -1;
        int error = dx + dy;
        int x = x1;
        int y = y1;
        while (x != x2 || y != y2) {
            if (x >= 0 && x < width_ && y >= 0 && y < height_) Row(y)[x] = color;
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
    }

    uchar* bits_;
    qsizetype stride_;
    int width_;
    int height_;
};

} // namespace

ChartFont::ChartFont() : ChartFont(PickChartFont()) {}

ChartFont::ChartFont(const QFont& font) : font_(font), metrics_(font_) {}

int ChartFont::TextWidth(std::string_view cp1250) const {
    if (const auto known = widths_.find(cp1250); known != widths_.end()) return known->second;
    const int width = metrics_.horizontalAdvance(FromCp1250(cp1250));
    widths_.emplace(cp1250, width);
    return width;
}

ChartTextWidth ChartFont::WidthFunction() const {
    return [this](std::string_view text) { return TextWidth(text); };
}

QImage PaintChart(const ChartLayout& layout, const ChartFont& font) {
    QImage image;
    if (layout.Width > 0 && layout.Width <= kChartMaxWidth && layout.Height > 0)
        image = QImage(layout.Width, layout.Height, QImage::Format_RGB32);
    if (image.isNull()) {
        // Code page 1250: "Brak pamięci".
        throw std::runtime_error("Brak pami\xEA\x63i na obraz wykresu o wymiarach " +
                                 std::to_string(layout.Width) + " x " + std::to_string(layout.Height) +
                                 " pikseli.");
    }
    image.fill(Qt::white);

    PixelLines lines(image); // takes the pixel buffer before the painter shares the image
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font.Font());
    // drawText fills the opaque background itself, from the same shaping that places the glyphs;
    // measuring every text again for a fillRect cost a third of the painting.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    const int ascent = font.Metrics().ascent();

    for (const ChartPrimitive& p : layout.Primitives) {
        if (p.Type == ChartPrimitive::Kind::Line) {
            lines.Draw(p);
            continue;
        }
        const QString text = FromCp1250(layout.Texts[p.Text]);
        if (text.isEmpty()) continue;
        painter.setPen(QColor::fromRgb(0xFF000000u | p.Color));
        painter.drawText(QPoint(p.X1, p.Y1 + ascent), text);
    }
    painter.end();
    return image;
}

} // namespace roz
