// The chart painter: lines are set pixel by pixel into the image, texts are copied from the
// chart font's stamps of them (chart_text_stamps.*) or drawn by QPainter.
#include "chart/chart_painter.h"

#include "chart/chart_text_stamps.h"
#include "qtcore/cp1250.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <cstdlib>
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

// Where the walk along a sloped line stands: its pixel and its error term.
struct LineWalk {
    int X = 0;
    int Y = 0;
    int Error = 0;

    static LineWalk Start(int x1, int y1, int x2, int y2) {
        return {x1, y1, std::abs(x2 - x1) - std::abs(y2 - y1)};
    }

    // The steps of the line from (x1, y1) to (x2, y2), the same from any point of its walk.
    struct Steps {
        Steps(int x1, int y1, int x2, int y2)
            : Dx(std::abs(x2 - x1)), Dy(-std::abs(y2 - y1)), Sx(x1 < x2 ? 1 : -1), Sy(y1 < y2 ? 1 : -1) {}
        int Dx;
        int Dy;
        int Sx;
        int Sy;
        void Step(LineWalk& at) const {
            // Without branches: which way a step goes is as good as random, and mispredicted
            // jumps cost more than the whole step.
            const int e2 = 2 * at.Error;
            const int stepX = e2 >= Dy ? 1 : 0;
            const int stepY = e2 <= Dx ? 1 : 0;
            at.Error += stepX * Dy + stepY * Dx;
            at.X += stepX * Sx;
            at.Y += stepY * Sy;
        }
    };
};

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
        font.Stamps().ForEachPart(text, [&](const ChartTextStamps::Part& part) {
            Stamp(part.Within, at, y, color);
            overhangs |= !part.Beyond.Spans.empty();
            at += part.Advance;
        });
        if (!overhangs) return;
        at = x;
        font.Stamps().ForEachPart(text, [&](const ChartTextStamps::Part& part) {
            Stamp(part.Beyond, at, y, color);
            at += part.Advance;
        });
    }

    // White over the rectangle, as the picture starts.
    void Clear(const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill(Row(y) + area.left(), Row(y) + area.right() + 1, 0xFFFFFFFFu);
    }

    // Paints the pixels of a sloped line (steps) from `at` on while its rows lie within the clip, and
    // leaves `at` at its first pixel past them in the line's direction, or at its end point.
    void Walk(LineWalk& at, const LineWalk::Steps& steps, int x2, int y2, QRgb color) {
        // Rows are walked one at a time in one direction: the first row past the clip ends it.
        const int pastClip = steps.Sy > 0 ? bottom_ : top_ - 1;
        // Walked in copies: the pixels written could alias `at` and the clip as far as the
        // compiler knows, and storing and loading them at every step cost more than the step.
        LineWalk walk = at;
        const int left = left_;
        const int right = right_;
        const int top = top_;
        const int bottom = bottom_;
        uchar* const bits = bits_;
        const qsizetype stride = stride_;
        while ((walk.X != x2 || walk.Y != y2) && walk.Y != pastClip) {
            if (walk.X >= left && walk.X < right && walk.Y >= top && walk.Y < bottom)
                reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(walk.Y) * stride)[walk.X] = color;
            steps.Step(walk);
        }
        at = walk;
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
        LineWalk at = LineWalk::Start(x1, y1, x2, y2);
        Walk(at, LineWalk::Steps(x1, y1, x2, y2), x2, y2, color);
    }

    uchar* bits_;
    qsizetype stride_;
    int top_;
    int bottom_;
    int left_;
    int right_;
};

// How a text is written: composed from its characters' stamps (&kComposed), from a stamp of its
// own, or by QPainter (nullptr).
const ChartTextStamp kComposed;

const ChartTextStamp* WayOf(const ChartFont& font, std::string_view text) {
    if (font.Stamps().Composes(text)) return &kComposed;
    const ChartTextStamp* stamp = font.Stamps().FindStamp(text);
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

    // A sloped line from where its walk stands, on through this clip (PixelLines::Walk).
    void Walk(LineWalk& at, const ChartPrimitive& p) {
        lines_.Walk(at, LineWalk::Steps(p.X1, p.Y1, p.X2, p.Y2), p.X2, p.Y2, 0xFF000000u | p.Color);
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
                PrepareChartTextPainter(*painter_, font_.Font());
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
                if (font.Stamps().Composes(text)) {
                    way = &kComposed;
                } else {
                    const ChartTextStamp* stamp =
                        font.Stamps().StampIfRoom(text); // while the stamps have room
                    way = stamp && !stamp->Direct ? stamp : nullptr;
                }
            }
            if (way == &kComposed) {
                int first = INT_MAX;
                int last = INT_MIN;
                font.Stamps().ForEachPart(text, [&](const ChartTextStamps::Part& part) {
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
    // A sloped line over several bands is walked once in all, not once in each band: a band starts
    // it where it enters the band. Going down, that is where the band above left it. Going up,
    // against the order of the bands, where it enters each band is found first by a walk that
    // paints nothing (a line walked from its other end may take other pixels). Long lines are
    // what times spread at random over the day give: walked from their start in each band,
    // 100 000 such trains took 20 s.
    constexpr uint32_t kNoWalk = UINT32_MAX;
    std::vector<uint32_t> walkOf(reach.size(), kNoWalk);
    std::vector<LineWalk> walks;
    {
        const auto sloped = [](const ChartPrimitive& p) {
            return p.Type == ChartPrimitive::Kind::Line && p.X1 != p.X2 && p.Y1 != p.Y2;
        };
        size_t count = 0;
        for (size_t i = 0; i < reach.size(); ++i) {
            const ChartPrimitive& p = layout.Primitives[i];
            if (!sloped(p) || reach[i].First >= reach[i].Last) continue;
            walkOf[i] = static_cast<uint32_t>(count);
            count += p.Y2 > p.Y1 ? 1 : reach[i].Last - reach[i].First + 1;
        }
        walks.resize(count);
        for (size_t i = 0; i < reach.size(); ++i) {
            if (walkOf[i] == kNoWalk) continue;
            const ChartPrimitive& p = layout.Primitives[i];
            LineWalk at = LineWalk::Start(p.X1, p.Y1, p.X2, p.Y2);
            LineWalk* entries = walks.data() + walkOf[i];
            if (p.Y2 > p.Y1) {
                *entries = at;
                continue;
            }
            const LineWalk::Steps steps(p.X1, p.Y1, p.X2, p.Y2);
            uint32_t band = reach[i].Last;
            entries[band - reach[i].First] = at;
            while (band > reach[i].First) {
                steps.Step(at);
                if (at.Y < static_cast<int>(band) * kBandRows) entries[--band - reach[i].First] = at;
            }
        }
    }
    reach = {};
    ClippedPainting painting(image, font, lines);
    for (int band = 0; band < bands; ++band) {
        const int bandTop = band * kBandRows;
        const int bandRows = std::min(height, bandTop + kBandRows) - bandTop;
        painting.Clip(QRect(0, bandTop, image.width(), bandRows));
        for (size_t m = start[static_cast<size_t>(band)]; m < start[static_cast<size_t>(band) + 1]; ++m) {
            const ChartPrimitive& p = layout.Primitives[members[m]];
            if (const uint32_t walk = walkOf[members[m]]; walk != kNoWalk) {
                // Going up, the entries start at the line's top band.
                const size_t entry = p.Y2 > p.Y1 ? walk : walk + static_cast<size_t>(band - bandOf(p.Y2));
                painting.Walk(walks[entry], p);
                continue;
            }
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
            PrepareChartTextPainter(*painter, font.Font());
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

ChartFont::ChartFont(const QFont& font)
    : font_(font), metrics_(font_), stamps_(std::make_unique<ChartTextStamps>(font_, metrics_)) {}

ChartFont::ChartFont(ChartFont&&) noexcept = default;
ChartFont& ChartFont::operator=(ChartFont&&) noexcept = default;
ChartFont::~ChartFont() = default;

int ChartFont::TextWidth(std::string_view cp1250) const {
    return stamps_->TextWidth(cp1250);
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
    font.Stamps().ForgetIfMany();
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
            if (!font.Stamps().Composes(text)) font.Stamps().StampIfRoom(text);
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
