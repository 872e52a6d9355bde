// Geometry of the traffic chart: frames, grid, time labels and the train runs with their labels.
#include "chart/chart_layout.h"

#include "model/numbers.h"
#include "model/route_definitions.h"
#include "model/text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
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
    int32_t PostId = 0; // the same for every section whose folded post is the same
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

// The parsed times of one train and the sections' posts it comes from and leaves for, read once
// for all sections. A post no section has is -1.
struct TrainRun {
    enum Time { PrevStationDeparture, Arrival, Departure, NextStationArrival };
    double Times[4] = {};
    uint8_t Known = 0; // bit t: Times[t] was given
    int16_t FromPost = -1;
    int16_t ToPost = -1;
    ChartRgb Color = 0;

    std::optional<double> At(Time t) const {
        return Known & (1u << t) ? std::optional<double>(Times[t]) : std::nullopt;
    }
    bool Has(Time a, Time b) const { return (Known & (1u << a)) && (Known & (1u << b)); }
};

// Where a run is drawn: from (X1, Y1) to (X2, Y2); across midnight as two lines that meet the
// bottom and the top of the day at Xm.
struct RunPlace {
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
    int32_t Xm = 0;
    bool AcrossMidnight = false;
};

// A run known at one end only is drawn over half the section in half the running time. Nothing
// is drawn for a run that takes no time on the chart.
std::optional<RunPlace> PlaceRun(int32_t runningTime, int32_t x1, int32_t x2,
                                 const std::optional<double>& start, const std::optional<double>& end) {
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
    if (y1 == y2) return std::nullopt;
    RunPlace place{x1, y1, x2, y2, 0, y2 < y1};
    if (place.AcrossMidnight) {
        // Where the line to the next day's end point crosses the bottom of the day.
        const double fraction =
            static_cast<double>(kDayBottom - y1) / static_cast<double>(y2 - y1 + kDayPixels);
        place.Xm = x1 + RoundClamped(fraction * (x2 - x1));
    }
    return place;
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

    void Text(int32_t x, int32_t y, uint32_t text, ChartRgb color) {
        if (!Drawing()) return;
        layout_.Primitives.push_back({ChartPrimitive::Kind::Text, color, x, y, 0, 0, text});
    }

    void Text(int32_t x, int32_t y, std::string_view text, ChartRgb color) {
        if (!Drawing()) return;
        Text(x, y, layout_.Texts.Add(text), color);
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

    // A train's label: its number, added to the texts and measured when its first run is drawn.
    struct Label {
        uint32_t Text = kNone;
        int32_t Width = 0;
        static constexpr uint32_t kNone = UINT32_MAX;
    };

    void DrawTrainRun(const RunPlace& place, LabelSide side, const std::string& number, Label* label,
                      int32_t trainIndex, ChartRgb color);

  private:
    ChartLayout& layout_;
    const ChartTextWidth* textWidth_;
};

void Builder::DrawTrainRun(const RunPlace& place, LabelSide side, const std::string& number, Label* label,
                           int32_t trainIndex, ChartRgb color) {
    const auto [x1, y1, x2, y2, xm, acrossMidnight] = place;
    if (!acrossMidnight) {
        Line(x1, y1, x2, y2, color);
        layout_.Segments.push_back({x1, y1, x2, y2, trainIndex});
    } else {
        Line(x1, y1, xm, kDayBottom, color);
        Line(xm, kDayTop, x2, y2, color);
        layout_.Segments.push_back({x1, y1, xm, kDayBottom, trainIndex});
        layout_.Segments.push_back({xm, kDayTop, x2, y2, trainIndex});
    }

    if (!Drawing()) return;
    if (label->Text == Label::kNone) *label = {layout_.Texts.Add(number), Width(number)};
    const int32_t w = label->Width;
    if (side == LabelSide::Left) {
        if (x1 < x2)
            Text(x1 - w - 2, y1 - 5, label->Text, color);
        else
            Text(x2 - w - 2, y2 - 5, label->Text, color);
    } else {
        if (x1 > x2)
            Text(x1 + 2, y1 - 5, label->Text, color);
        else
            Text(x2 + 2, y2 - 5, label->Text, color);
    }
}

// The distinct folded posts of the sections numbered in order, each section given the number
// of its post.
std::vector<std::string> NumberPosts(std::vector<Section>& left, std::vector<Section>& right) {
    std::vector<std::string> posts;
    auto number = [&posts](Section& s) {
        const auto known = std::find(posts.begin(), posts.end(), s.FoldedPost);
        s.PostId = static_cast<int32_t>(known - posts.begin());
        if (known == posts.end()) posts.push_back(s.FoldedPost);
    };
    for (Section& s : left)
        number(s);
    for (Section& s : right)
        number(s);
    return posts;
}

std::vector<TrainRun> ReadRuns(const std::vector<TTrain>& trains, const std::vector<std::string>& posts) {
    const auto postOf = [&posts](const std::string& post) -> int16_t {
        const std::string folded = FoldPolish(post);
        const auto known = std::find(posts.begin(), posts.end(), folded);
        return known == posts.end() ? int16_t{-1} : static_cast<int16_t>(known - posts.begin());
    };
    std::vector<TrainRun> runs;
    runs.reserve(trains.size());
    for (const TTrain& t : trains) {
        TrainRun run;
        run.FromPost = postOf(t.FromPost);
        run.ToPost = postOf(t.ToPost);
        run.Color = ChartRgbOfTrainColor(t.Color);
        const std::string* times[] = {&t.PrevStationDeparture, &t.Arrival, &t.Departure,
                                      &t.NextStationArrival};
        for (int k = 0; k < 4; ++k)
            if (const std::optional<double> time = ParseTime(*times[k])) {
                run.Times[k] = *time;
                run.Known |= static_cast<uint8_t>(1u << k);
            }
        runs.push_back(run);
    }
    return runs;
}

int32_t SectionRunningTime(const Section& section, const std::vector<TrainRun>& runs) {
    int32_t longest = 0;
    for (const TrainRun& run : runs) {
        if (run.FromPost == section.PostId && run.Has(TrainRun::PrevStationDeparture, TrainRun::Arrival))
            longest = std::max(
                longest, RunMinutes(run.Times[TrainRun::PrevStationDeparture], run.Times[TrainRun::Arrival]));
        if (run.ToPost == section.PostId && run.Has(TrainRun::Departure, TrainRun::NextStationArrival))
            longest = std::max(
                longest, RunMinutes(run.Times[TrainRun::Departure], run.Times[TrainRun::NextStationArrival]));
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

// A section as its train runs are drawn over it.
struct SectionPlace {
    const Section* S = nullptr;
    int32_t RunningTime = 0;
    LabelSide Side = LabelSide::Left;
    int32_t PostX = 0;
    int32_t StationX = 0;
};

ChartLayout Layout(const std::vector<TTrain>& trains, std::string_view routeDefinition,
                   const ChartTextWidth* textWidth) {
    const RouteSections raw = SplitRouteDefinition(routeDefinition);
    std::vector<Section> left = ReadSections(raw.LeftSections);
    std::vector<Section> right = ReadSections(raw.RightSections);

    ChartLayout layout;
    layout.Width = ChartWidth(left, right);
    const std::vector<TrainRun> runs = ReadRuns(trains, NumberPosts(left, right));

    std::vector<SectionPlace> places;
    places.reserve(left.size() + right.size());
    int32_t r = 30;
    for (size_t i = 0; i < left.size(); ++i) {
        const Section& s = left[i];
        places.push_back({&s, SectionRunningTime(s, runs), LabelSide::Left, r + 10, r + 10 + 15 * s.Length});
        r += 15 * s.Length;
        if (i + 1 < left.size()) r += 30;
    }
    for (const Section& s : right) {
        places.push_back({&s, SectionRunningTime(s, runs), LabelSide::Right, r + 10 + 15 * s.Length, r + 10});
        r += 15 * s.Length + 30;
    }

    // Every train coming from the section's post runs post to station, every train leaving for
    // it station to post; the arrival run of a train comes before its departure run.
    const auto forEachRun = [&runs](const SectionPlace& p, const auto& draw) {
        for (size_t j = 0; j < runs.size(); ++j) {
            const TrainRun& run = runs[j];
            if (run.FromPost == p.S->PostId)
                if (const auto place =
                        PlaceRun(p.RunningTime, p.PostX, p.StationX, run.At(TrainRun::PrevStationDeparture),
                                 run.At(TrainRun::Arrival)))
                    draw(j, *place);
            if (run.ToPost == p.S->PostId)
                if (const auto place =
                        PlaceRun(p.RunningTime, p.StationX, p.PostX, run.At(TrainRun::Departure),
                                 run.At(TrainRun::NextStationArrival)))
                    draw(j, *place);
        }
    };

    // Counted first, so that every vector is allocated once at its size.
    size_t segments = 0;
    size_t trainRuns = 0;
    size_t labels = 0;
    size_t labelBytes = 0;
    {
        std::vector<bool> labelled(textWidth ? trains.size() : 0);
        for (const SectionPlace& p : places)
            forEachRun(p, [&](size_t j, const RunPlace& place) {
                segments += place.AcrossMidnight ? 2 : 1;
                ++trainRuns;
                if (textWidth && !labelled[j]) {
                    labelled[j] = true;
                    ++labels;
                    labelBytes += trains[j].Number.size();
                }
            });
    }
    layout.Segments.reserve(segments);
    layout.Sections.reserve(places.size());
    if (textWidth) {
        constexpr size_t kTimeLabels = 145;
        constexpr size_t kFramePrimitivesPerSection = 2 + 1441 + 3; // posts, minutes, verticals
        size_t frameBytes = kTimeLabels * 5;
        for (const SectionPlace& p : places)
            frameBytes += 2 * p.S->Post->size();
        layout.Primitives.reserve(kTimeLabels + places.size() * kFramePrimitivesPerSection + segments +
                                  trainRuns);
        layout.Texts.Reserve(kTimeLabels + 2 * places.size() + labels, frameBytes + labelBytes);
    }

    Builder b(layout, textWidth);
    for (int k = 0; k <= 144; ++k)
        b.Text(10, 26 + 50 * k, ChartTimeLabel(k), kChartBlack);

    r = 30;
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

    std::vector<Builder::Label> labelOf(textWidth ? trains.size() : 0);
    for (const SectionPlace& p : places) {
        layout.Sections.push_back({*p.S->Post, p.S->Length, p.PostX, p.StationX, layout.Segments.size(), 0,
                                   layout.Primitives.size(), 0});
        forEachRun(p, [&](size_t j, const RunPlace& place) {
            b.DrawTrainRun(place, p.Side, trains[j].Number, textWidth ? &labelOf[j] : nullptr,
                           static_cast<int32_t>(j), runs[j].Color);
        });
        layout.Sections.back().EndSegment = layout.Segments.size();
        layout.Sections.back().EndPrimitive = layout.Primitives.size();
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
