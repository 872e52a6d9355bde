// The chart painter: lines are set pixel by pixel into the image, texts are stamped from
// QPainter's own rendering of each distinct text.
#include "chart/chart_painter.h"

#include "qtcore/cp1250.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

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
        : bits_(image.bits()), stride_(image.bytesPerLine()), top_(0), bottom_(image.height()), left_(0),
          right_(image.width()) {}

    // Only rows from top up to, not including, bottom are painted from now on.
    void ClipRows(int top, int bottom) {
        top_ = top;
        bottom_ = bottom;
    }
    // And only the columns from left up to, not including, right.
    void ClipColumns(int left, int right) {
        left_ = left;
        right_ = right;
    }

    // The spans of a stamp at (x, y), clipped to the picture.
    void Stamp(const ChartTextStamp& stamp, int x, int y, QRgb color) {
        for (const ChartTextStamp::Span& span : stamp.Spans) {
            const int row = y + span.Dy;
            if (row < top_ || row >= bottom_) continue;
            const int left = x + span.Dx;
            const int from = std::max(left, left_);
            const int to = std::min(left + span.Length, right_);
            if (from >= to) continue;
            const uint8_t* glyph = stamp.Glyph.data() + span.Offset + (from - left);
            QRgb* out = Row(row) + from;
            for (int k = 0; k < to - from; ++k)
                out[k] = glyph[k] ? color : 0xFFFFFFFFu;
        }
    }

    // A text that the font Composes, as its characters' stamps side by side, then the pixels of
    // glyphs reaching beyond their advance, over their neighbours' boxes.
    void Compose(const ChartFont& font, std::string_view text, int x, int y, QRgb color) {
        bool overhangs = false;
        int at = x;
        font.ForEachPart(text, [&](const ChartFont::Part& part) {
            Stamp(part.Within, at, y, color);
            overhangs |= !part.Beyond.Spans.empty();
            at += part.Advance;
        });
        if (!overhangs) return;
        at = x;
        font.ForEachPart(text, [&](const ChartFont::Part& part) {
            Stamp(part.Beyond, at, y, color);
            at += part.Advance;
        });
    }

    // White over the rectangle, as the picture starts.
    void Clear(const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill(Row(y) + area.left(), Row(y) + area.right() + 1, 0xFFFFFFFFu);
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
        if (x1 == x2 || y < top_ || y >= bottom_) return;
        int from = x1 < x2 ? x1 : x2 + 1; // the end point x2 stays unpainted
        int to = x1 < x2 ? x2 - 1 : x1;
        from = std::max(from, left_);
        to = std::min(to, right_ - 1);
        if (from > to) return;
        std::fill(Row(y) + from, Row(y) + to + 1, color);
    }

    void Vertical(int x, int y1, int y2, QRgb color) {
        if (x < left_ || x >= right_) return;
        int from = y1 < y2 ? y1 : y2 + 1;
        int to = y1 < y2 ? y2 - 1 : y1;
        from = std::max(from, top_);
        to = std::min(to, bottom_ - 1);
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
            if (x >= left_ && x < right_ && y >= top_ && y < bottom_) Row(y)[x] = color;
            // Without branches: which way a step goes is as good as random, and mispredicted
            // jumps cost more than the whole step.
            const int e2 = 2 * error;
            const int stepX = e2 >= dy ? 1 : 0;
            const int stepY = e2 <= dx ? 1 : 0;
            error += stepX * dy + stepY * dx;
            x += stepX * sx;
            y += stepY * sy;
        }
    }

    uchar* bits_;
    qsizetype stride_;
    int top_;
    int bottom_;
    int left_;
    int right_;
};

void PrepareTextPainter(QPainter& painter, const QFont& font) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    // drawText fills the opaque background itself, from the same shaping that places the glyphs.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
}

// Texts wider than this are left to QPainter: their sample picture would be large.
constexpr int kWidestStamp = 2000;
// Beyond this many pixels in all (5 bytes each) the stamps are forgotten and made again as
// they are met: about 250 pixels a train's number, so some 30 000 numbers are kept.
constexpr size_t kMostStampPixels = size_t{1} << 23;
constexpr size_t kMostWidths = size_t{1} << 18;
// Runs of characters kerned together are few in any timetable: a category's pair of letters.
constexpr size_t kMostPieces = 4096;
constexpr size_t kLongestPiece = 16;

constexpr QRgb kCanvas = 0xFF3A7F15u; // a colour no text pixel can have
constexpr QRgb kGlyph = 0xFF000000u;
constexpr QRgb kBox = 0xFFFFFFFFu;

} // namespace

// One canvas and one painter serve every stamp of a font: setting up a painter costs a good
// part of what writing a short text does.
class ChartStampCanvas {
  public:
    ChartStampCanvas(const QFont& font, const QFontMetrics& metrics)
        // Room on every side for glyphs that overhang their box; a text that reaches the
        // canvas's border anyway is left to QPainter.
        : margin_(metrics.height() / 2 + 4), ascent_(metrics.ascent()),
          image_(kWidestStamp + 2 * margin_ + 1, metrics.height() + 2 * margin_, QImage::Format_RGB32) {
        image_.fill(kCanvas);
        painter_.begin(&image_);
        PrepareTextPainter(painter_, font);
        painter_.setPen(QColor::fromRgb(kGlyph));
    }
    ~ChartStampCanvas() { painter_.end(); }
    ChartStampCanvas(const ChartStampCanvas&) = delete;
    ChartStampCanvas& operator=(const ChartStampCanvas&) = delete;

    // Renders the text in black on its white box over the canvas colour and reads back which
    // pixels the box and the glyphs took. advance: the text's width as the layout measured it.
    ChartTextStamp Make(const QString& text, int advance);

  private:
    int margin_;
    int ascent_;
    QImage image_;
    QPainter painter_; // after the image: ends before the image goes
    std::vector<uint8_t> glyph_;
    std::vector<ChartTextStamp::Span> spans_;
};

ChartTextStamp ChartStampCanvas::Make(const QString& text, int advance) {
    ChartTextStamp stamp;
    if (text.isEmpty()) return stamp;
    if (advance < 0 || advance > kWidestStamp) {
        stamp.Direct = true;
        return stamp;
    }
    const int width = advance + 2 * margin_;
    const int height = image_.height();
    // One column more than the text's part: a pixel there is a glyph reaching too far.
    painter_.fillRect(QRect(0, 0, width + 1, height), QColor::fromRgb(kCanvas));
    painter_.drawText(QPoint(margin_, margin_ + ascent_), text);

    glyph_.clear();
    spans_.clear();
    const auto direct = [] {
        ChartTextStamp fallback;
        fallback.Direct = true;
        return fallback;
    };
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        if (row[width] != kCanvas) return direct();
        for (int x = 0; x < width;) {
            if (row[x] == kCanvas) {
                ++x;
                continue;
            }
            if (x == 0 || y == 0 || y == height - 1) return direct();
            int end = x;
            for (; end < width && row[end] != kCanvas; ++end) {
                if (row[end] != kGlyph && row[end] != kBox) return direct();
                glyph_.push_back(row[end] == kGlyph ? 1 : 0);
            }
            if (end == width) return direct();
            const auto offset = static_cast<uint32_t>(glyph_.size()) - static_cast<uint32_t>(end - x);
            spans_.push_back({static_cast<int16_t>(x - margin_), static_cast<int16_t>(y - margin_),
                              static_cast<int16_t>(end - x), offset});
            x = end;
        }
    }
    stamp.Glyph.assign(glyph_.begin(), glyph_.end());
    stamp.Spans.assign(spans_.begin(), spans_.end());
    if (!stamp.Spans.empty()) stamp.Top = stamp.Spans.front().Dy;
    for (const ChartTextStamp::Span& span : stamp.Spans) {
        stamp.Top = std::min<int>(stamp.Top, span.Dy);
        stamp.Bottom = std::max<int>(stamp.Bottom, span.Dy);
    }
    return stamp;
}

namespace {

// How a text is written: composed from its characters' stamps (&kComposed), from a stamp of its
// own, or by QPainter (nullptr).
const ChartTextStamp kComposed;

const ChartTextStamp* WayOf(const ChartFont& font, std::string_view text) {
    if (font.Composes(text)) return &kComposed;
    const ChartTextStamp* stamp = font.FindStamp(text);
    return stamp && !stamp->Direct ? stamp : nullptr;
}

// Paints primitives clipped to one rectangle after another: lines and the texts that compose
// or have a stamp straight into the pixels, other texts by QPainter, clipped the same way.
class ClippedPainting {
  public:
    ClippedPainting(QImage& image, const ChartFont& font, PixelLines& lines)
        : image_(image), font_(font), lines_(lines) {}
    ~ClippedPainting() {
        if (painter_) painter_->end();
        lines_.ClipRows(0, image_.height());
        lines_.ClipColumns(0, image_.width());
    }
    ClippedPainting(const ClippedPainting&) = delete;
    ClippedPainting& operator=(const ClippedPainting&) = delete;

    void Clip(const QRect& clip) {
        clip_ = clip;
        painterClipped_ = false;
        lines_.ClipRows(clip.top(), clip.bottom() + 1);
        lines_.ClipColumns(clip.left(), clip.right() + 1);
    }

    void Draw(const ChartLayout& layout, const ChartPrimitive& p) {
        if (p.Type == ChartPrimitive::Kind::Line) {
            lines_.Draw(p);
            return;
        }
        const std::string_view text = layout.Texts[p.Text];
        Write(text, p, WayOf(font_, text));
    }

    // The same with a text's way of writing (WayOf) decided beforehand.
    void Draw(const ChartLayout& layout, const ChartPrimitive& p, const ChartTextStamp* way) {
        if (p.Type == ChartPrimitive::Kind::Line)
            lines_.Draw(p);
        else
            Write(layout.Texts[p.Text], p, way);
    }

  private:
    void Write(std::string_view text, const ChartPrimitive& p, const ChartTextStamp* way) {
        const QRgb color = 0xFF000000u | p.Color;
        if (way == &kComposed) {
            lines_.Compose(font_, text, p.X1, p.Y1, color);
        } else if (way) {
            lines_.Stamp(*way, p.X1, p.Y1, color);
        } else if (!text.empty()) {
            if (!painter_) {
                painter_.emplace(&image_);
                PrepareTextPainter(*painter_, font_.Font());
            }
            if (!painterClipped_) {
                painter_->setClipRect(clip_);
                painterClipped_ = true;
            }
            painter_->setPen(QColor::fromRgb(color));
            painter_->drawText(QPoint(p.X1, p.Y1 + font_.Metrics().ascent()), FromCp1250(text));
        }
    }

    QImage& image_;
    const ChartFont& font_;
    PixelLines& lines_;
    std::optional<QPainter> painter_;
    QRect clip_;
    bool painterClipped_ = false;
};

// The picture is painted band by band of rows, each band taking every primitive that reaches
// into it in drawing order: a band stays in the cache while its grid, runs and labels go in,
// where a whole chart's train lines and labels would visit rows all over its megabytes. A text
// neither composed nor stamped is drawn by QPainter clipped to each band it reaches, which
// gives the pixels of one unclipped drawing.
void PaintInBands(const ChartLayout& layout, const ChartFont& font, PixelLines& lines, QImage& image) {
    constexpr int kBandRows = 128;
    const int height = image.height();
    const int bands = (height + kBandRows - 1) / kBandRows;
    const auto bandOf = [&](int64_t y) {
        return static_cast<int>(std::clamp<int64_t>(y, 0, height - 1) / kBandRows);
    };
    // Rows a text drawn by QPainter may reach, overhanging glyphs included.
    const int lineHeight = font.Metrics().height();
    // The bands each primitive reaches, as first and last band; a primitive that paints nothing
    // reaches none.
    struct Reach {
        uint32_t First = 1;
        uint32_t Last = 0;
    };
    std::vector<Reach> reach(layout.Primitives.size());
    // How each text is written, decided when it is first met. A train's label is one text however
    // many runs show it, so the font's tables are asked once for each train, not twice for each run.
    const ChartTextStamp undecided;
    std::vector<const ChartTextStamp*> ways(layout.Texts.size(), &undecided);
    // How many primitives each band takes, then where its primitives start in members.
    std::vector<size_t> start(static_cast<size_t>(bands) + 1, 0);
    for (size_t i = 0; i < layout.Primitives.size(); ++i) {
        const ChartPrimitive& p = layout.Primitives[i];
        int64_t top = std::min(p.Y1, p.Y2);
        int64_t bottom = std::max(p.Y1, p.Y2);
        if (p.Type == ChartPrimitive::Kind::Text) {
            const std::string_view text = layout.Texts[p.Text];
            if (text.empty()) continue;
            const ChartTextStamp*& way = ways[p.Text];
            if (way == &undecided) {
                if (font.Composes(text)) {
                    way = &kComposed;
                } else {
                    const ChartTextStamp* stamp = font.StampIfRoom(text); // while the stamps have room
                    way = stamp && !stamp->Direct ? stamp : nullptr;
                }
            }
            if (way == &kComposed) {
                int first = INT_MAX;
                int last = INT_MIN;
                font.ForEachPart(text, [&](const ChartFont::Part& part) {
                    first = std::min(first, part.Within.Top);
                    last = std::max(last, part.Within.Bottom);
                });
                top = int64_t{p.Y1} + first;
                bottom = int64_t{p.Y1} + last;
            } else if (way) {
                if (way->Spans.empty()) continue;
                top = int64_t{p.Y1} + way->Top;
                bottom = int64_t{p.Y1} + way->Bottom;
            } else {
                top = int64_t{p.Y1} - 2 * lineHeight;
                bottom = int64_t{p.Y1} + 3 * lineHeight;
            }
        }
        if (bottom < 0 || top >= height) continue;
        reach[i] = {static_cast<uint32_t>(bandOf(top)), static_cast<uint32_t>(bandOf(bottom))};
        for (uint32_t band = reach[i].First; band <= reach[i].Last; ++band)
            ++start[static_cast<size_t>(band) + 1];
    }
    for (size_t band = 0; band < static_cast<size_t>(bands); ++band)
        start[band + 1] += start[band];
    // The primitives of every band in drawing order, band after band: one exact allocation, where
    // a list of its own for each band would grow by doubling.
    std::vector<uint32_t> members(start.back());
    {
        std::vector<size_t> next(start.begin(), start.end() - 1);
        for (size_t i = 0; i < reach.size(); ++i)
            for (uint32_t band = reach[i].First; band <= reach[i].Last; ++band)
                members[next[static_cast<size_t>(band)]++] = static_cast<uint32_t>(i);
    }
    reach = {};
    ClippedPainting painting(image, font, lines);
    for (int band = 0; band < bands; ++band) {
        const int bandTop = band * kBandRows;
        const int bandRows = std::min(height, bandTop + kBandRows) - bandTop;
        painting.Clip(QRect(0, bandTop, image.width(), bandRows));
        for (size_t m = start[static_cast<size_t>(band)]; m < start[static_cast<size_t>(band) + 1]; ++m) {
            const ChartPrimitive& p = layout.Primitives[members[m]];
            painting.Draw(layout, p, p.Type == ChartPrimitive::Kind::Text ? ways[p.Text] : nullptr);
        }
    }
}

// The plain way, against which the other is checked: every text through QPainter, in order.
void PaintInOrder(const ChartLayout& layout, const ChartFont& font, PixelLines& lines, QImage& image) {
    std::optional<QPainter> painter;
    for (const ChartPrimitive& p : layout.Primitives) {
        if (p.Type == ChartPrimitive::Kind::Line) {
            lines.Draw(p);
            continue;
        }
        const std::string_view text = layout.Texts[p.Text];
        if (text.empty()) continue;
        if (!painter) {
            painter.emplace(&image);
            PrepareTextPainter(*painter, font.Font());
        }
        painter->setPen(QColor::fromRgb(0xFF000000u | p.Color));
        painter->drawText(QPoint(p.X1, p.Y1 + font.Metrics().ascent()), FromCp1250(text));
    }
    if (painter) painter->end();
}

} // namespace

ChartFont::ChartFont() : ChartFont(PickChartFont()) {}

const ChartFont& ChartFont::Shared() {
    // A font belongs to the application it was made in; another application gets its own. The
    // font is never destroyed: a QFont must not outlive the application's font machinery.
    static QPointer<QCoreApplication> owner;
    static ChartFont* font = nullptr;
    static std::vector<ChartFont*> retired; // kept reachable, left to the end of the process
    if (!font || owner != QCoreApplication::instance()) {
        if (font) retired.push_back(font);
        font = new ChartFont;
        owner = QCoreApplication::instance();
    }
    return *font;
}

ChartStampCanvas& ChartFont::Canvas() const {
    if (!canvas_) canvas_ = std::make_shared<ChartStampCanvas>(font_, metrics_);
    return *canvas_;
}

const ChartTextStamp& ChartFont::Stamp(std::string_view cp1250) const {
    if (const ChartTextStamp* known = FindStamp(cp1250)) return *known;
    const int advance = TextWidth(cp1250);
    KeptStamp kept{Canvas().Make(FromCp1250(cp1250), advance)};
    stampPixels_ += kept.Stamp.Glyph.size() + 16;
    Serve(kept, stampsServed_);
    return stamps_.emplace(cp1250, std::move(kept)).first->second.Stamp;
}

const ChartTextStamp* ChartFont::FindStamp(std::string_view cp1250) const {
    const auto known = stamps_.find(cp1250);
    if (known == stamps_.end()) return nullptr;
    Serve(known->second, stampsServed_);
    return &known->second.Stamp;
}

const ChartTextStamp* ChartFont::StampIfRoom(std::string_view cp1250) const {
    if (stampPixels_ > kMostStampPixels) return FindStamp(cp1250);
    return &Stamp(cp1250);
}

void ChartFont::ForgetStampsIfMany() const {
    if (stampPixels_ > kMostStampPixels && stampsServed_ < stamps_.size() / 2) {
        stamps_.clear();
        stampPixels_ = 0;
    }
    if (widths_.size() >= kMostWidths && widthsServed_ < widths_.size() / 2) widths_.clear();
    ++period_;
    stampsServed_ = 0;
    widthsServed_ = 0;
}

namespace {

// The pixels of a stamp placed dx to the right, each (row, column) with whether it is glyph, in
// order: where stamps overlap, glyph over box, as QPainter sets them.
using StampPixels = std::map<std::pair<int, int>, bool>;

void AddPixels(const ChartTextStamp& stamp, int dx, StampPixels& pixels) {
    for (const ChartTextStamp::Span& span : stamp.Spans)
        for (int k = 0; k < span.Length; ++k)
            pixels[{span.Dy, span.Dx + dx + k}] |= stamp.Glyph[span.Offset + k] != 0;
}

QString TextOfBytes(std::initializer_list<unsigned char> bytes) {
    const std::string cp1250(bytes.begin(), bytes.end());
    return FromCp1250(cp1250);
}

// Moves the pixels of the stamp outside the columns [0, advance) into a stamp of their own.
ChartTextStamp SplitOverhang(ChartTextStamp& stamp, int advance) {
    ChartTextStamp within;
    ChartTextStamp beyond;
    for (ChartTextStamp* part : {&within, &beyond}) {
        part->Top = stamp.Top;
        part->Bottom = stamp.Bottom;
    }
    const auto add = [&](ChartTextStamp& part, const ChartTextStamp::Span& span, int from, int to) {
        if (from >= to) return;
        part.Spans.push_back({static_cast<int16_t>(from), span.Dy, static_cast<int16_t>(to - from),
                              static_cast<uint32_t>(part.Glyph.size())});
        const auto first = stamp.Glyph.begin() + span.Offset + (from - span.Dx);
        part.Glyph.insert(part.Glyph.end(), first, first + (to - from));
    };
    for (const ChartTextStamp::Span& span : stamp.Spans) {
        const int end = span.Dx + span.Length;
        add(beyond, span, span.Dx, std::min(end, 0));
        add(within, span, std::max<int>(span.Dx, 0), std::min(end, advance));
        add(beyond, span, std::max<int>(span.Dx, advance), end);
    }
    stamp = std::move(within);
    return beyond;
}

} // namespace

ChartFont::Part ChartFont::MakePart(const QString& text) const {
    const int advance = metrics_.horizontalAdvance(text);
    // A fraction of a pixel would add up over a text to a width no sum of whole pixels gives.
    if (advance <= 0 || advance > kWidestStamp || QFontMetricsF(font_).horizontalAdvance(text) != advance)
        return {};
    Part part;
    part.Within = Canvas().Make(text, advance);
    if (part.Within.Direct || part.Within.Spans.empty()) return {};
    part.Beyond = SplitOverhang(part.Within, advance);
    // The box is the advance's columns: what lies beyond is glyph alone, set over any neighbour.
    if (std::find(part.Beyond.Glyph.begin(), part.Beyond.Glyph.end(), 0) != part.Beyond.Glyph.end())
        return {};
    part.Advance = advance;
    return part;
}

bool ChartFont::Admitted(unsigned char byte) const {
    Composing& state = composing_[byte];
    if (state == Composing::Unknown) {
        const QString alone = TextOfBytes({byte});
        if (alone.size() == 1) characters_[byte] = MakePart(alone);
        state = characters_[byte].Advance > 0 ? Composing::Yes : Composing::No;
    }
    return state == Composing::Yes;
}

// For two admitted bytes: whether QPainter writes them side by side exactly as their stamps,
// with no kerning, ligature or shaping between them.
bool ChartFont::PairComposes(unsigned char first, unsigned char second) const {
    if (pairs_.empty()) pairs_.assign(size_t{256} * 256, Composing::Unknown);
    Composing& state = pairs_[size_t{first} * 256 + second];
    if (state != Composing::Unknown) return state == Composing::Yes;
    state = Composing::No;
    const QString pair = TextOfBytes({first, second});
    const int width = characters_[first].Advance + characters_[second].Advance;
    if (metrics_.horizontalAdvance(pair) != width) return false; // kerning
    const ChartTextStamp rendered = Canvas().Make(pair, width);
    if (rendered.Direct) return false;
    StampPixels expected;
    StampPixels actual;
    for (const auto& [byte, dx] : {std::pair{first, 0}, std::pair{second, characters_[first].Advance}}) {
        AddPixels(characters_[byte].Within, dx, expected);
        AddPixels(characters_[byte].Beyond, dx, expected);
    }
    AddPixels(rendered, 0, actual);
    if (expected == actual) state = Composing::Yes;
    return state == Composing::Yes;
}

const ChartFont::Part* ChartFont::PartAt(std::string_view cp1250, size_t from, size_t& length) const {
    // The tables are read here first: every label's every character passes at each drawing.
    const auto admitted = [&](unsigned char byte) {
        return composing_[byte] == Composing::Yes || Admitted(byte);
    };
    size_t last = from;
    for (;; ++last) {
        const auto byte = static_cast<unsigned char>(cp1250[last]);
        if (!admitted(byte)) return nullptr;
        if (last + 1 == cp1250.size()) break;
        const auto next = static_cast<unsigned char>(cp1250[last + 1]);
        if (!admitted(next)) return nullptr;
        if (!pairs_.empty() && pairs_[size_t{byte} * 256 + next] == Composing::Yes) break;
        if (PairComposes(byte, next)) break;
    }
    length = last + 1 - from;
    if (length == 1) return &characters_[static_cast<unsigned char>(cp1250[from])];
    const std::string_view piece = cp1250.substr(from, length);
    auto known = pieces_.find(piece);
    if (known == pieces_.end()) {
        if (pieces_.size() >= kMostPieces || length > kLongestPiece) return nullptr;
        known = pieces_.emplace(piece, MakePart(FromCp1250(piece))).first;
    }
    return known->second.Advance > 0 ? &known->second : nullptr;
}

bool ChartFont::Composes(std::string_view cp1250) const {
    if (cp1250.empty()) return false;
    for (size_t from = 0, length = 0; from < cp1250.size(); from += length)
        if (!PartAt(cp1250, from, length)) return false;
    return true;
}

ChartFont::ChartFont(const QFont& font) : font_(font), metrics_(font_) {}

int ChartFont::TextWidth(std::string_view cp1250) const {
    int composed = 0;
    size_t from = 0;
    for (size_t length = 0; from < cp1250.size(); from += length) {
        const Part* part = PartAt(cp1250, from, length);
        if (!part) break;
        composed += part->Advance;
    }
    if (from == cp1250.size() && from > 0) return composed;
    if (const auto known = widths_.find(cp1250); known != widths_.end()) {
        Serve(known->second, widthsServed_);
        return known->second.Width;
    }
    const int width = metrics_.horizontalAdvance(FromCp1250(cp1250));
    if (widths_.size() < kMostWidths) {
        KeptWidth kept{width};
        Serve(kept, widthsServed_);
        widths_.emplace(cp1250, kept);
    }
    return width;
}

ChartTextWidth ChartFont::WidthFunction() const {
    return [this](std::string_view text) { return TextWidth(text); };
}

QImage PaintChart(const ChartLayout& layout, const ChartFont& font, ChartTexts texts) {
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

    PixelLines lines(image); // takes the pixel buffer before any painter shares the image
    font.ForgetStampsIfMany();
    if (texts == ChartTexts::Stamped)
        PaintInBands(layout, font, lines, image);
    else
        PaintInOrder(layout, font, lines, image);
    return image;
}

namespace {

// The pixels a text at (x, y) of this measured width may set, glyphs reaching out of their box
// included: more than any stamp takes (its canvas's margin), and the rows PaintInBands gives a
// text QPainter draws.
QRect TextReach(int x, int y, int width, int lineHeight) {
    return QRect(QPoint(x - 3 * lineHeight, y - 2 * lineHeight),
                 QPoint(x + width + 3 * lineHeight, y + 3 * lineHeight));
}

} // namespace

std::vector<QRect> RepaintChartAreas(QImage& image, const ChartLayout& layout, const ChartFont& font,
                                     const std::vector<ChartArea>& areas) {
    const int lineHeight = font.Metrics().height();
    std::vector<QRect> rects;
    for (const ChartArea& area : areas) {
        const QRect rect =
            (area.Text ? TextReach(area.Left, area.Top, area.Right - area.Left, lineHeight)
                       : QRect(QPoint(area.Left, area.Top), QPoint(area.Right - 1, area.Bottom - 1))) &
            image.rect();
        if (rect.isEmpty()) continue;
        // A rectangle within another is painted with it.
        if (std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return r.contains(rect); }))
            continue;
        std::erase_if(rects, [&](const QRect& r) { return rect.contains(r); });
        rects.push_back(rect);
    }
    if (rects.empty()) return rects;
    int top = image.height();
    int bottom = 0;
    for (const QRect& r : rects) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }

    // Everything that may reach into each rectangle, in drawing order; most of the picture's
    // primitives are refused by their rows alone. The stamps stay as the whole picture left them
    // (their room bounds them): the few met here say nothing of how many serve.
    std::vector<std::vector<uint32_t>> members(rects.size());
    for (size_t i = 0; i < layout.Primitives.size(); ++i) {
        const ChartPrimitive& p = layout.Primitives[i];
        QRect reach;
        if (p.Type == ChartPrimitive::Kind::Line) {
            const int y1 = std::min(p.Y1, p.Y2);
            const int y2 = std::max(p.Y1, p.Y2);
            if (y2 < top || y1 > bottom) continue;
            reach = QRect(QPoint(std::min(p.X1, p.X2), y1), QPoint(std::max(p.X1, p.X2), y2));
        } else {
            if (p.Y1 + 3 * lineHeight < top || p.Y1 - 2 * lineHeight > bottom) continue;
            const std::string_view text = layout.Texts[p.Text];
            if (text.empty()) continue;
            reach = TextReach(p.X1, p.Y1, font.TextWidth(text), lineHeight);
            if (!font.Composes(text)) font.StampIfRoom(text);
        }
        for (size_t r = 0; r < rects.size(); ++r)
            if (reach.intersects(rects[r])) members[r].push_back(static_cast<uint32_t>(i));
    }

    PixelLines lines(image); // takes the pixel buffer before any painter shares the image
    ClippedPainting painting(image, font, lines);
    for (size_t r = 0; r < rects.size(); ++r) {
        lines.Clear(rects[r]);
        painting.Clip(rects[r]);
        for (const uint32_t i : members[r])
            painting.Draw(layout, layout.Primitives[i]);
    }
    return rects;
}

} // namespace roz
