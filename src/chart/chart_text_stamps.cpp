// The chart font's stamps: each distinct text, character or kerned run rendered once by QPainter
// on a canvas of its own and read back as spans of box and glyph pixels.
#include "chart/chart_text_stamps.h"

#include "qtcore/cp1250.h"

#include <QPainter>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <utility>

namespace roz {

void PrepareChartTextPainter(QPainter& painter, const QFont& font) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    // drawText fills the opaque background itself, from the same shaping that places the glyphs.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
}

namespace {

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
        PrepareChartTextPainter(painter_, font);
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

ChartStampCanvas& ChartTextStamps::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<ChartStampCanvas>(font_, metrics_);
    return *canvas_;
}

const ChartTextStamp& ChartTextStamps::Stamp(std::string_view cp1250) {
    if (const ChartTextStamp* known = FindStamp(cp1250)) return *known;
    const int advance = TextWidth(cp1250);
    KeptStamp kept{Canvas().Make(FromCp1250(cp1250), advance)};
    stampPixels_ += kept.Stamp.Glyph.size() + 16;
    Serve(kept, stampsServed_);
    return stamps_.emplace(cp1250, std::move(kept)).first->second.Stamp;
}

const ChartTextStamp* ChartTextStamps::FindStamp(std::string_view cp1250) {
    const auto known = stamps_.find(cp1250);
    if (known == stamps_.end()) return nullptr;
    Serve(known->second, stampsServed_);
    return &known->second.Stamp;
}

const ChartTextStamp* ChartTextStamps::StampIfRoom(std::string_view cp1250) {
    if (stampPixels_ > kMostStampPixels) return FindStamp(cp1250);
    return &Stamp(cp1250);
}

void ChartTextStamps::ForgetIfMany() {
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

ChartTextStamps::Part ChartTextStamps::MakePart(const QString& text) {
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

bool ChartTextStamps::Admitted(unsigned char byte) {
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
bool ChartTextStamps::PairComposes(unsigned char first, unsigned char second) {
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

const ChartTextStamps::Part* ChartTextStamps::PartAt(std::string_view cp1250, size_t from, size_t& length) {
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

bool ChartTextStamps::Composes(std::string_view cp1250) {
    if (cp1250.empty()) return false;
    for (size_t from = 0, length = 0; from < cp1250.size(); from += length)
        if (!PartAt(cp1250, from, length)) return false;
    return true;
}

ChartTextStamps::ChartTextStamps(const QFont& font, const QFontMetrics& metrics)
    : font_(font), metrics_(metrics) {}

ChartTextStamps::~ChartTextStamps() = default;

int ChartTextStamps::TextWidth(std::string_view cp1250) {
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

} // namespace roz
