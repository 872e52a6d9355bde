// The chart font's stamps: the pixels QPainter sets for a text, read once and then copied into
// the picture, and the widths measured once. Only the chart painter (and the tests of this
// mechanism) use this header; everyone else sees ChartFont.
//
// What they buy: DrawChart of 1 000 trains takes 5.9 ms with the stamps against 18.1 ms with
// every text written by QPainter, 100 000 trains 180 ms against 1 171 ms (the chart window redraws
// the whole chart after a load or a sort, so the second figure is what a user waits for).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainter;

namespace roz {

// The pixels one text sets on the chart, read once from QPainter's own rendering of it at the
// origin: for each row, the spans of pixels the text covers (its opaque white box and its
// glyphs), relative to the text's top left corner, and which of their pixels are glyph.
// Direct when the rendering is more than box and solid glyph (an antialiased or oversized
// text): such a text is then drawn by QPainter every time.
struct ChartTextStamp {
    struct Span {
        int16_t Dx = 0;
        int16_t Dy = 0;
        int16_t Length = 0;
        uint32_t Offset = 0; // of its first pixel in Glyph
    };
    std::vector<Span> Spans;
    std::vector<uint8_t> Glyph; // 1 for a glyph pixel, 0 for the white box
    int Top = 0;                // the rows the spans take, relative to the text's top
    int Bottom = -1;
    bool Direct = false;
};

// How a QPainter writes the chart's texts: no antialiasing, an opaque white box behind each.
void PrepareChartTextPainter(QPainter& painter, const QFont& font);

class ChartStampCanvas;

// The stamps and measured widths of one font.
class ChartTextStamps {
  public:
    ChartTextStamps(const QFont& font, const QFontMetrics& metrics);
    ~ChartTextStamps();
    ChartTextStamps(const ChartTextStamps&) = delete;
    ChartTextStamps& operator=(const ChartTextStamps&) = delete;

    // The text's width in the font, as QFontMetrics::horizontalAdvance gives it.
    int TextWidth(std::string_view cp1250);
    // How the text is written by the painter; made on first use and kept at least until the
    // next ForgetIfMany.
    const ChartTextStamp& Stamp(std::string_view cp1250);
    // The same while the kept stamps have room, else the kept stamp or nullptr: a text met once
    // costs more to stamp than to draw, so a picture of more distinct texts than the stamps
    // hold has the rest drawn by QPainter instead of forgetting stamps it will meet again.
    const ChartTextStamp* StampIfRoom(std::string_view cp1250);
    // The kept stamp, or nullptr.
    const ChartTextStamp* FindStamp(std::string_view cp1250);
    // Called before each whole picture, never while one holds stamps. The stamps and widths are
    // kept up to their room, then what does not fit is drawn or measured each time; once full,
    // they are forgotten only when fewer than half of them served since the last call (another
    // timetable), so that a chart of more distinct labels than they hold keeps those it meets
    // again instead of making them anew at every picture.
    void ForgetIfMany();

    // Whether the text is written as its parts' stamps side by side. A part is a character, or a
    // run of characters kerned together, stamped as one (a piece: "AV" of "AV 100003"). Each
    // part has a whole-pixel advance, and each two neighbouring parts meet without kerning, as
    // checked against QPainter's rendering of their two characters when first met. QPainter
    // fills the text's box before it sets any glyph, so a part's pixels beyond its advance
    // (Beyond) are set after every part's own. Train numbers are digits, often after a category
    // of letters ("TLK 100003"), so nearly every label composes: it is measured and written
    // without shaping and costs no memory of its own.
    bool Composes(std::string_view cp1250);
    struct Part {
        ChartTextStamp Within; // box and glyph pixels in the advance's columns; Top and Bottom cover Beyond
        ChartTextStamp Beyond; // glyph pixels only
        int Advance = 0;       // 0: refused
    };
    // Calls part(const Part&) for each part of a text that Composes, in order.
    template <class F> void ForEachPart(std::string_view cp1250, F&& part) {
        for (size_t from = 0, length = 0; from < cp1250.size(); from += length)
            part(*PartAt(cp1250, from, length));
    }
    // The part of a single character, for a byte that composes.
    const Part& Character(unsigned char byte) const { return characters_[byte]; }

  private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    QFont font_;
    QFontMetrics metrics_;
    // A train's number is measured once per section it runs in; shaping is what costs.
    struct KeptWidth {
        int Width = 0;
        uint32_t Served = 0; // the last period of ForgetIfMany it served in
    };
    std::unordered_map<std::string, KeptWidth, TextHash, std::equal_to<>> widths_;
    // Rendering a text through QPainter costs its shaping; a train's number is written once per
    // run and again at every redraw.
    struct KeptStamp {
        ChartTextStamp Stamp;
        uint32_t Served = 0;
    };
    std::unordered_map<std::string, KeptStamp, TextHash, std::equal_to<>> stamps_;
    size_t stampPixels_ = 0;
    // Periods between calls of ForgetIfMany, and how many kept widths and stamps served in the
    // current one.
    uint32_t period_ = 1;
    size_t widthsServed_ = 0;
    size_t stampsServed_ = 0;
    template <class Kept> void Serve(Kept& kept, size_t& served) {
        if (kept.Served == period_) return;
        kept.Served = period_;
        ++served;
    }
    // Where stamps are rendered, made with the first and kept for the next ones.
    std::unique_ptr<ChartStampCanvas> canvas_;
    ChartStampCanvas& Canvas();

    Part MakePart(const QString& text);
    bool PairComposes(unsigned char first, unsigned char second);
    bool Admitted(unsigned char byte);
    // The part that starts at `from` and its length, or nullptr where the text does not compose.
    const Part* PartAt(std::string_view cp1250, size_t from, size_t& length);
    enum class Composing : int8_t { Unknown, Yes, No };
    std::array<Composing, 256> composing_{};
    // By first byte * 256 + second, made when the first pair is checked.
    std::vector<Composing> pairs_;
    std::array<Part, 256> characters_;
    // Pieces met, refused ones too; a text with a piece beyond their room does not compose.
    std::unordered_map<std::string, Part, TextHash, std::equal_to<>> pieces_;
};

} // namespace roz
