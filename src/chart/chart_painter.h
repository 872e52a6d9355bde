// Drawing a laid-out chart into an image, and the font the chart is measured and written in.
#pragma once

#include "chart/chart_layout.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace roz {

// The chart font: "Small Fonts" at 6 points (8 pixels) where the system has it, else a small
// font of the same line height. Widths are measured in exactly the font the painter writes in.
// Needs a QGuiApplication.
class ChartFont {
  public:
    ChartFont();
    explicit ChartFont(const QFont& font);

    const QFont& Font() const { return font_; }
    const QFontMetrics& Metrics() const { return metrics_; }
    int TextWidth(std::string_view cp1250) const;
    // A width function for LayoutChart; it refers to this object, which must outlive the call.
    ChartTextWidth WidthFunction() const;

  private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    QFont font_;
    QFontMetrics metrics_;
    // A train's number is measured once per section it runs in; shaping is what costs.
    mutable std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths_;
};

// Paints the primitives in order into a white Width x Height image (Format_RGB32): one-pixel
// lines without their end point, texts on an opaque white background, no antialiasing.
// Throws std::runtime_error with the user's message when the image cannot be allocated.
QImage PaintChart(const ChartLayout& layout, const ChartFont& font);

} // namespace roz
