// The chart's SVG writer: elements appended to a buffer handed on whenever it fills.
#include "chart/chart_svg.h"

#include "model/cp1250.h"

#include <charconv>

namespace roz {
namespace {

// The buffer size at which Flush hands the text on; the constructor reserves 4 KiB more, so one
// element written past this size usually fits without the string growing.
constexpr size_t kPiece = 64 * 1024;

// Collects SVG text in one string and passes the whole string to the sink on Flush, then clears
// it. It keeps a reference to the sink, so the sink must outlive the writer.
class SvgText {
  public:
    explicit SvgText(const SvgSink& sink) : sink_(sink) { text_.reserve(kPiece + 4096); }

    SvgText& operator<<(std::string_view piece) {
        text_ += piece;
        return *this;
    }
    SvgText& operator<<(int64_t number) {
        char digits[24];
        // 24 characters hold any int64_t, which needs at most 20 with its sign, so to_chars cannot
        // run out of room here.
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        text_.append(digits, end);
        return *this;
    }
    // Writes the low 24 bits as six lowercase hex digits, most significant first: 0x12AB0F gives
    // "#12ab0f". Any higher bits are ignored.
    SvgText& Color(ChartRgb rgb) {
        static const char kDigits[] = "0123456789abcdef";
        text_ += '#';
        for (int shift = 20; shift >= 0; shift -= 4)
            text_ += kDigits[(rgb >> shift) & 0xF];
        return *this;
    }
    // UTF-8 text with the characters XML gives a meaning escaped; a control character, which XML
    // 1.0 does not allow, becomes U+FFFD.
    SvgText& Escaped(std::string_view utf8) {
        for (const char c : utf8) {
            switch (c) {
            case '&':
                text_ += "&amp;";
                break;
            case '<':
                text_ += "&lt;";
                break;
            case '>':
                text_ += "&gt;";
                break;
            case '"':
                text_ += "&quot;";
                break;
            default:
                // Only bytes below 0x20 are replaced here. Bytes of 0x80 and above pass unchanged,
                // since they belong to multi-byte UTF-8 sequences.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    text_ += "\xEF\xBF\xBD";
                else
                    text_ += c;
            }
        }
        return *this;
    }
    // Code page 1250 text, escaped.
    SvgText& Cp1250(std::string_view bytes) {
        for (const char byte : bytes) {
            const char16_t character = Cp1250ToUnicode(static_cast<unsigned char>(byte));
            // Only ASCII characters can be XML markup or control characters, so they go through
            // Escaped. Other characters are appended as UTF-8, which never needs escaping.
            if (character < 0x80) {
                const char ascii = static_cast<char>(character);
                Escaped(std::string_view(&ascii, 1));
            } else {
                AppendUtf8(text_, character);
            }
        }
        return *this;
    }

    // Hands on what is written once a piece is full; the end of each element calls it.
    void Flush(bool always = false) {
        // Since Flush runs after each element, the buffer exceeds kPiece by at most one element
        // before it is handed on.
        if (text_.size() < kPiece && !always) return;
        sink_(text_);
        text_.clear();
    }

  private:
    const SvgSink& sink_;
    std::string text_;
};

} // namespace

void WriteChartSvg(const ChartLayout& layout, const ChartFont& font, const QString& title,
                   const SvgSink& sink) {
    SvgText svg(sink);
    const QFont& typeface = font.Font();
    const int ascent = font.Metrics().ascent();
    const int textHeight = font.Metrics().height();
    // A font sized in points is converted at 96 dpi, truncating: 6 pt gives 6 * 96 / 72 = 8 px.
    const int64_t pixelSize = typeface.pixelSize() > 0
                                  ? typeface.pixelSize()
                                  : static_cast<int64_t>(typeface.pointSizeF() * 96 / 72);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << int64_t{layout.Width}
        << "\" height=\"" << int64_t{layout.Height} << "\" viewBox=\"0 0 " << int64_t{layout.Width} << " "
        << int64_t{layout.Height} << "\">\n<title>";
    svg.Escaped(title.toStdString())
        << "</title>\n<rect width=\"" << int64_t{layout.Width} << "\" height=\"" << int64_t{layout.Height}
        << "\" fill=\"#ffffff\"/>\n"
        << "<g stroke-width=\"1\" stroke-linecap=\"butt\" shape-rendering=\"crispEdges\" "
           "font-family=\"";
    svg.Escaped(typeface.family().toStdString())
        << "\" font-size=\"" << pixelSize << "px\" xml:space=\"preserve\">\n";
    for (const ChartPrimitive& p : layout.Primitives) {
        if (p.Type == ChartPrimitive::Kind::Line) {
            // The painter draws lines without their end point, so a line from a point to itself
            // sets no pixel and gets no element.
            if (p.X1 == p.X2 && p.Y1 == p.Y2) continue;
            svg << "<line x1=\"" << int64_t{p.X1} << "\" y1=\"" << int64_t{p.Y1} << "\" x2=\""
                << int64_t{p.X2} << "\" y2=\"" << int64_t{p.Y2} << "\" stroke=\"";
            svg.Color(p.Color) << "\"/>\n";
        } else {
            const std::string_view text = layout.Texts[p.Text];
            if (text.empty()) continue;
            // Y1 is the top of the text's box, so the baseline is Y1 + ascent. The box is as wide
            // as TextWidth measures and as high as the font's line height.
            svg << "<rect x=\"" << int64_t{p.X1} << "\" y=\"" << int64_t{p.Y1} << "\" width=\""
                << int64_t{font.TextWidth(text)} << "\" height=\"" << int64_t{textHeight}
                << "\" fill=\"#ffffff\"/><text x=\"" << int64_t{p.X1} << "\" y=\"" << int64_t{p.Y1} + ascent
                << "\" fill=\"";
            svg.Color(p.Color) << "\">";
            svg.Cp1250(text) << "</text>\n";
        }
        svg.Flush();
    }
    svg << "</g>\n</svg>\n";
    // Forced, so the closing tags and any last piece smaller than kPiece reach the sink.
    svg.Flush(true);
}

} // namespace roz
