// The traffic chart as data: lines and texts in drawing order plus the recorded train lines.
// Qt-free, so that the geometry is computed and tested without a drawing surface.
#pragma once

#include "model/train.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace roz {

// One drawn train line; TrainIndex is the train's position in the list at the time of drawing.
struct TChartSegment {
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
    int32_t TrainIndex = 0;
    bool operator==(const TChartSegment&) const = default;
};

// A colour as 0xRRGGBB.
using ChartRgb = uint32_t;

inline constexpr ChartRgb kChartBlack = 0x000000;
inline constexpr ChartRgb kChartHourGrey = 0x808080; // full hours, post and station lines
inline constexpr ChartRgb kChartTenMinuteGrey = 0xB0B0B0;
inline constexpr ChartRgb kChartMinuteGrey = 0xE0E0E0;

inline constexpr int32_t kChartHeight = 7260;
// Widest picture drawn; beyond it the image alone would take hundreds of megabytes.
inline constexpr int32_t kChartMaxWidth = 16384;
// As many sections as fit in that width at length 0. Negative lengths would let more through,
// each with its 1441 minute lines.
inline constexpr size_t kChartMaxSections = (kChartMaxWidth - 10) / 30;

// A train's Color (red in the lowest byte) as 0xRRGGBB.
constexpr ChartRgb ChartRgbOfTrainColor(int32_t color) {
    const auto c = static_cast<uint32_t>(color);
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Kept small on purpose: a chart holds 1441 grid lines per section and about two lines and two
// labels per train.
// A line runs from (X1, Y1) to (X2, Y2), the end point itself not painted.
// A text has its top left corner at (X1, Y1) and its bytes in ChartLayout::Texts[Text].
struct ChartPrimitive {
    enum class Kind : uint8_t { Line, Text };
    Kind Type : 8 = Kind::Line;
    ChartRgb Color : 24 = kChartBlack;
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
    uint32_t Text = 0;
};

// The texts of a chart as one run of bytes: a text costs its bytes and one offset, where a
// string of its own would cost 32 bytes and often a block of the heap.
class ChartTextPool {
  public:
    ChartTextPool() = default;
    ChartTextPool(std::initializer_list<std::string_view> texts) {
        for (const std::string_view text : texts)
            Add(text);
    }

    // The index of the text added.
    uint32_t Add(std::string_view text) {
        bytes_.append(text);
        ends_.push_back(bytes_.size());
        return static_cast<uint32_t>(ends_.size() - 1);
    }
    std::string_view operator[](size_t i) const {
        const size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }
    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    void Reserve(size_t texts, size_t bytes) {
        ends_.reserve(texts);
        bytes_.reserve(bytes);
    }
    bool operator==(const ChartTextPool&) const = default;

  private:
    std::string bytes_;
    std::vector<size_t> ends_;
};

// One section of the route as drawn: its post, the x of its post and station lines, and the
// train lines drawn over it, Segments[FirstSegment, EndSegment).
// Its train runs are Primitives[FirstPrimitive, EndPrimitive), in the order of the trains, each
// run its lines (one for each of its segments, in the same order and with the same ends) and
// then its train's label; so one train's primitives are found from its segments.
struct ChartSection {
    std::string Post;
    int32_t Length = 0;
    int32_t PostX = 0;
    int32_t StationX = 0;
    size_t FirstSegment = 0;
    size_t EndSegment = 0;
    size_t FirstPrimitive = 0;
    size_t EndPrimitive = 0;
    bool operator==(const ChartSection&) const = default;
};

// What laying out single trains of a section again needs beyond its ChartSection: its side and
// how long its runs take, since the longest run sets the length of the half runs (a train with
// one time only).
struct ChartSectionTrains {
    std::string FoldedPost;
    bool Right = false;
    int32_t RunningTime = 0;
    // How many runs over the section take each whole number of minutes from 0 to 1440, and how
    // many take more (then the longest can only be found again from every train).
    std::vector<uint32_t> Minutes;
    uint32_t Beyond = 0;
};

// Every vector is reserved to its exact size: at a million trains a vector's doubling alone
// would hold hundreds of megabytes. A train's label is held once, however many runs show it.
struct ChartLayout {
    int32_t Width = 10;
    int32_t Height = kChartHeight;
    std::vector<ChartPrimitive> Primitives; // in drawing order
    ChartTextPool Texts;                    // code page 1250 bytes
    std::vector<TChartSegment> Segments;    // train lines in drawing order
    std::vector<ChartSection> Sections;     // left sections, then right ones
    // With LayoutChart only, one for each of Sections; see UpdateChartTrains.
    std::vector<ChartSectionTrains> SectionTrains;
};

// Width in pixels of a code page 1250 text in the chart font.
using ChartTextWidth = std::function<int(std::string_view)>;

// Lays out the chart of the trains over the sections of the route definition.
// Throws std::runtime_error with the user's message when a section length is not an integer
// text or the picture's width leaves the drawable range.
ChartLayout LayoutChart(const TrainVector& trains, std::string_view routeDefinition,
                        const ChartTextWidth& textWidth);

// The train lines and sections alone, as LayoutChart gives them, without primitives or texts:
// what the analyses of the runs read. Throws as LayoutChart does.
ChartLayout LayoutChartRuns(const TrainVector& trains, std::string_view routeDefinition);

// A change of single trains of the list: positions First to Last hold other records
// (Replaced; over several positions the same records in another order, as a move swaps two
// neighbours), the train at First is new (Inserted) or gone (Removed).
struct ChartTrainsEdit {
    enum class Kind { Replaced, Inserted, Removed };
    Kind What = Kind::Replaced;
    int32_t First = 0;
    int32_t Last = 0;
    // The record that left position First: required when one train is replaced or removed.
    const TTrain* Before = nullptr;
};

// A part of the picture whose pixels a change may have changed: the pixels [Left, Right) x
// [Top, Bottom) of a line, or the box a text's measured width takes on the row of its top
// (Text), whose glyphs the painter knows to reach farther.
struct ChartArea {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool Text = false;
    bool operator==(const ChartArea&) const = default;
};

// Brings a layout made by LayoutChart of the trains before the change up to date with
// `trains` after it, laying out only the changed trains, and adds to `areas` where the
// picture may differ: the old and the new runs of those trains. The layout then draws what
// LayoutChart gives of `trains`; the labels of the new runs are added to Texts, whose former
// labels stay unused. Returns false, having changed nothing, where the change asks for the
// whole chart: a section's longest run changed, which moves every half run over it, or the
// layout has no SectionTrains.
bool UpdateChartTrains(ChartLayout& layout, const TrainVector& trains, const ChartTrainsEdit& edit,
                       const ChartTextWidth& textWidth, std::vector<ChartArea>& areas);

// The running time over a section in minutes of the run from t1 to t2 (fractions of a day);
// an end earlier than the start is a run across midnight.
int32_t RunMinutes(double t1, double t2);

// "HH:MM" of the k-th ten-minute mark; k = 144 is midnight again.
std::string ChartTimeLabel(int k);

} // namespace roz
