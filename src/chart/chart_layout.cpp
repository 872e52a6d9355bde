// Geometry of the traffic chart: frames, grid, time labels and the train runs with their labels.
#include "chart/chart_layout.h"

#include "model/numbers.h"
#include "model/route_definitions.h"
#include "model/text.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace roz {
namespace {

constexpr int32_t kDayTop = 30;      // y of 00:00
constexpr int32_t kDayBottom = 7230; // y of 24:00
constexpr int32_t kDayPixels = 7200;

struct Section {
    std::string FoldedPost;
    const std::string* Post = nullptr;
    int32_t Length = 0;
};

enum class LabelSide { Left, Right };

// Round for values that bad input may push out of any sane range: never undefined behaviour.
int32_t RoundClamped(double value) {
    if (!std::isfinite(value)) return 0;
    if (value > 1e9) return 1'000'000'000;
    if (value < -1e9) return -1'000'000'000;
    return static_cast<int32_t>(RoundHalfEven(value));
}

int32_t CeilClamped(double value) {
    if (!std::isfinite(value)) return 0;
    if (value > 1e9) return 1'000'000'000;
    if (value < -1e9) return -1'000'000'000;
    return static_cast<int32_t>(std::ceil(value));
}

std::string WidthOutOfRangeText(int64_t width) {
    // Code page 1250: "Szerokość ... pikseli ... odcinków".
    return "Szeroko\x9C\xE6 wykresu " + std::to_string(width) + " pikseli jest poza zakresem od 1 do " +
           std::to_string(kChartMaxWidth) + "; sprawd\x9F d\xB3ugo\x9C\x63i odcink\xF3w w definicji szlaku.";
}

// The section lengths as integers, left sections before right ones. A length that is no integer
// refuses the chart with the conversion message naming that item, before anything is drawn.
std::vector<Section> ReadSections(const std::vector<RouteSection>& raw) {
    std::vector<Section> sections;
    sections.reserve(raw.size());
    for (const RouteSection& s : raw) {
        const std::optional<int32_t> length = ParseInteger(s.Length);
        if (!length) throw std::runtime_error("'" + QuotedValue(s.Length) + "' is not a valid integer value");
        sections.push_back({FoldPolish(s.Post), &s.Post, *length});
    }
    return sections;
}

// W = 10 + the sum of (15 m + 30). Every partial sum is checked too, so that no coordinate
// of a section between two others can overflow even when negative lengths cancel out.
int32_t ChartWidth(const std::vector<Section>& left, const std::vector<Section>& right) {
    int64_t width = 10;
    auto add = [&width](const Section& s) {
        width += 15 * int64_t{s.Length} + 30;
        if (width < -kChartMaxWidth || width > kChartMaxWidth)
            throw std::runtime_error(WidthOutOfRangeText(width));
    };
    for (const Section& s : left)
        add(s);
    for (const Section& s : right)
        add(s);
    if (width < 1) throw std::runtime_error(WidthOutOfRangeText(width));
    if (const size_t count = left.size() + right.size(); count > kChartMaxSections)
        // Code page 1250: "odcinków", "mieści".
        throw std::runtime_error("Definicja szlaku ma " + std::to_string(count) +
                                 " odcink\xF3w; wykres mie\x9C\x63i najwy\xBF"
                                 "ej " +
                                 std::to_string(kChartMaxSections) + ".");
    return static_cast<int32_t>(width);
}

class Builder {
  public:
    // Without a text width function only the train lines are recorded, nothing is drawn.
    Builder(ChartLayout& layout, const ChartTextWidth* textWidth) : layout_(layout), textWidth_(textWidth) {}

    bool Drawing() const { return textWidth_ != nullptr; }

    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ChartRgb color) {
        if (!Drawing()) return;
        layout_.Primitives.push_back({ChartPrimitive::Kind::Line, color, x1, y1, x2, y2, 0});
    }

    void Text(int32_t x, int32_t y, std::string text, ChartRgb color) {
        if (!Drawing()) return;
        const auto index = static_cast<uint32_t>(layout_.Texts.size());
        layout_.Texts.push_back(std::move(text));
        layout_.Primitives.push_back({ChartPrimitive::Kind::Text, color, x, y, 0, 0, index});
    }

    int32_t Width(std::string_view text) const { return Drawing() ? (*textWidth_)(text) : 0; }

    // The grid of one side: a horizontal line for every minute of the day, 24:00 included, across
    // its m sections; hours and tens of minutes are darker so that times can be read off.
    void MinuteLines(int32_t r, int32_t m) {
        if (!Drawing()) return;
        for (int32_t j = 0; j <= 1440; ++j) {
            const ChartRgb color = j % 60 == 0   ? kChartHourGrey
                                   : j % 10 == 0 ? kChartTenMinuteGrey
                                                 : kChartMinuteGrey;
            Line(r + 10, kDayTop + 5 * j, r + 10 + 15 * m, kDayTop + 5 * j, color);
        }
    }

    void VerticalLine(int32_t x) { Line(x, kDayTop, x, kDayBottom, kChartHourGrey); }

    void DrawTrainRun(int32_t runningTime, LabelSide side, int32_t x1, int32_t x2,
                      const std::optional<double>& start, const std::optional<double>& end,
                      const std::string& label, int32_t trainIndex, ChartRgb color);

  private:
    ChartLayout& layout_;
    const ChartTextWidth* textWidth_;
};

void Builder::DrawTrainRun(int32_t runningTime, LabelSide side, int32_t x1, int32_t x2,
                           const std::optional<double>& start, const std::optional<double>& end,
                           const std::string& label, int32_t trainIndex, ChartRgb color) {
    int32_t y1 = 0;
    int32_t y2 = 0;
    const int32_t halfRun = 5 * CeilClamped(runningTime / 2.0);
    if (start && end) {
        y1 = kDayTop + RoundClamped(*start * kDayPixels);
        y2 = kDayTop + RoundClamped(*end * kDayPixels);
    } else if (start) {
        y1 = kDayTop + RoundClamped(*start * kDayPixels);
        y2 = y1 + halfRun;
        x2 = x1 + (x2 - x1) / 2;
    } else if (end) {
        y2 = kDayTop + RoundClamped(*end * kDayPixels);
        y1 = y2 - halfRun;
        x1 = x1 + (x2 - x1) / 2;
    }
    if (y1 == y2) return;

    if (y2 > y1) {
        Line(x1, y1, x2, y2, color);
        layout_.Segments.push_back({x1, y1, x2, y2, trainIndex});
    } else {
        // Where the line to the next day's end point crosses the bottom of the day.
        const double fraction =
            static_cast<double>(kDayBottom - y1) / static_cast<double>(y2 - y1 + kDayPixels);
        const int32_t xm = x1 + RoundClamped(fraction * (x2 - x1));
        Line(x1, y1, xm, kDayBottom, color);
        Line(xm, kDayTop, x2, y2, color);
        layout_.Segments.push_back({x1, y1, xm, kDayBottom, trainIndex});
        layout_.Segments.push_back({xm, kDayTop, x2, y2, trainIndex});
    }

    if (!Drawing()) return;
    const int32_t w = Width(label);
    if (side == LabelSide::Left) {
        if (x1 < x2)
            Text(x1 - w - 2, y1 - 5, label, color);
        else
            Text(x2 - w - 2, y2 - 5, label, color);
    } else {
        if (x1 > x2)
            Text(x1 + 2, y1 - 5, label, color);
        else
            Text(x2 + 2, y2 - 5, label, color);
    }
}

// The parsed times and folded posts of one train, read once for all sections.
struct TrainRun {
    std::string FromPost;
    std::string ToPost;
    std::optional<double> PrevStationDeparture;
    std::optional<double> Arrival;
    std::optional<double> Departure;
    std::optional<double> NextStationArrival;
    ChartRgb Color = 0;
};

std::vector<TrainRun> ReadRuns(const std::vector<TTrain>& trains) {
    std::vector<TrainRun> runs;
    runs.reserve(trains.size());
    for (const TTrain& t : trains) {
        runs.push_back({FoldPolish(t.FromPost), FoldPolish(t.ToPost), ParseTime(t.PrevStationDeparture),
                        ParseTime(t.Arrival), ParseTime(t.Departure), ParseTime(t.NextStationArrival),
                        ChartRgbOfTrainColor(t.Color)});
    }
    return runs;
}

int32_t SectionRunningTime(const Section& section, const std::vector<TrainRun>& runs) {
    int32_t longest = 0;
    for (const TrainRun& run : runs) {
        if (run.FromPost == section.FoldedPost && run.PrevStationDeparture && run.Arrival)
            longest = std::max(longest, RunMinutes(*run.PrevStationDeparture, *run.Arrival));
        if (run.ToPost == section.FoldedPost && run.Departure && run.NextStationArrival)
            longest = std::max(longest, RunMinutes(*run.Departure, *run.NextStationArrival));
    }
    if (longest == 0) longest = CeilClamped(section.Length / 0.833);
    return longest;
}

} // namespace

int32_t RunMinutes(double t1, double t2) {
    double d = t2 - t1;
    if (d < 0) d += 1;
    return RoundClamped(d * 1440);
}

std::string ChartTimeLabel(int k) {
    const int minutes = (k * 10) % 1440;
    const int h = minutes / 60;
    const int m = minutes % 60;
    std::string text = "00:00";
    text[0] = static_cast<char>('0' + h / 10);
    text[1] = static_cast<char>('0' + h % 10);
    text[3] = static_cast<char>('0' + m / 10);
    text[4] = static_cast<char>('0' + m % 10);
    return text;
}

namespace {

ChartLayout Layout(const std::vector<TTrain>& trains, std::string_view routeDefinition,
                   const ChartTextWidth* textWidth) {
    const RouteSections raw = SplitRouteDefinition(routeDefinition);
    const std::vector<Section> left = ReadSections(raw.LeftSections);
    const std::vector<Section> right = ReadSections(raw.RightSections);

    ChartLayout layout;
    layout.Width = ChartWidth(left, right);
    if (textWidth)
        layout.Primitives.reserve(145 + (left.size() + right.size()) * (1441 + 5) + trains.size() * 4);
    Builder b(layout, textWidth);

    for (int k = 0; k <= 144; ++k)
        b.Text(10, 26 + 50 * k, ChartTimeLabel(k), kChartBlack);

    int32_t r = 30;
    for (size_t i = 0; i < left.size(); ++i) {
        const Section& s = left[i];
        b.Text(r + 15, 10, *s.Post, kChartBlack);
        b.Text(r + 15, 7240, *s.Post, kChartBlack);
        b.MinuteLines(r, s.Length);
        b.VerticalLine(r + 10);
        b.VerticalLine(r + 10 + 15 * s.Length);
        b.VerticalLine(r + 11 + 15 * s.Length);
        r += 15 * s.Length;
        if (i + 1 < left.size()) r += 30;
    }
    for (const Section& s : right) {
        const int32_t x = r + 5 + 15 * s.Length - b.Width(*s.Post);
        b.Text(x, 10, *s.Post, kChartBlack);
        b.Text(x, 7240, *s.Post, kChartBlack);
        b.MinuteLines(r, s.Length);
        b.VerticalLine(r + 11);
        b.VerticalLine(r + 10);
        b.VerticalLine(r + 10 + 15 * s.Length);
        r += 15 * s.Length + 30;
    }

    const std::vector<TrainRun> runs = ReadRuns(trains);
    std::vector<int32_t> leftTimes;
    for (const Section& s : left)
        leftTimes.push_back(SectionRunningTime(s, runs));
    std::vector<int32_t> rightTimes;
    for (const Section& s : right)
        rightTimes.push_back(SectionRunningTime(s, runs));

    // Every train coming from the section's post runs post to station, every train leaving for
    // it station to post; the arrival run of a train comes before its departure run.
    auto drawRuns = [&](const Section& s, int32_t time, LabelSide side, int32_t post, int32_t station) {
        layout.Sections.push_back({*s.Post, s.Length, post, station, layout.Segments.size(), 0});
        for (size_t j = 0; j < runs.size(); ++j) {
            const TrainRun& run = runs[j];
            const auto index = static_cast<int32_t>(j);
            if (run.FromPost == s.FoldedPost)
                b.DrawTrainRun(time, side, post, station, run.PrevStationDeparture, run.Arrival,
                               trains[j].Number, index, run.Color);
            if (run.ToPost == s.FoldedPost)
                b.DrawTrainRun(time, side, station, post, run.Departure, run.NextStationArrival,
                               trains[j].Number, index, run.Color);
        }
        layout.Sections.back().EndSegment = layout.Segments.size();
    };
    r = 30;
    for (size_t i = 0; i < left.size(); ++i) {
        const Section& s = left[i];
        drawRuns(s, leftTimes[i], LabelSide::Left, r + 10, r + 10 + 15 * s.Length);
        r += 15 * s.Length;
        if (i + 1 < left.size()) r += 30;
    }
    for (size_t i = 0; i < right.size(); ++i) {
        const Section& s = right[i];
        drawRuns(s, rightTimes[i], LabelSide::Right, r + 10 + 15 * s.Length, r + 10);
        r += 15 * s.Length + 30;
    }
    return layout;
}

} // namespace

ChartLayout LayoutChart(const std::vector<TTrain>& trains, std::string_view routeDefinition,
                        const ChartTextWidth& textWidth) {
    return Layout(trains, routeDefinition, &textWidth);
}

ChartLayout LayoutChartRuns(const std::vector<TTrain>& trains, std::string_view routeDefinition) {
    return Layout(trains, routeDefinition, nullptr);
}

} // namespace roz
