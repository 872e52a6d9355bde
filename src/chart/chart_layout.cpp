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

    void DrawTrainRun(const RunPlace& place, LabelSide side, std::string_view number, Label* label,
                      int32_t trainIndex, ChartRgb color);

  private:
    ChartLayout& layout_;
    const ChartTextWidth* textWidth_;
};

void Builder::DrawTrainRun(const RunPlace& place, LabelSide side, std::string_view number, Label* label,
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

TrainRun ReadRun(const TTrain& t, const std::vector<std::string>& posts) {
    const auto postOf = [&posts](std::string_view post) -> int16_t {
        const std::string folded = FoldPolish(post);
        const auto known = std::find(posts.begin(), posts.end(), folded);
        return known == posts.end() ? int16_t{-1} : static_cast<int16_t>(known - posts.begin());
    };
    TrainRun run;
    run.FromPost = postOf(t.FromPost);
    run.ToPost = postOf(t.ToPost);
    run.Color = ChartRgbOfTrainColor(t.Color);
    const TrainText* times[] = {&t.PrevStationDeparture, &t.Arrival, &t.Departure, &t.NextStationArrival};
    for (int k = 0; k < 4; ++k)
        if (const std::optional<double> time = ParseTime(*times[k])) {
            run.Times[k] = *time;
            run.Known |= static_cast<uint8_t>(1u << k);
        }
    return run;
}

std::vector<TrainRun> ReadRuns(const TrainVector& trains, const std::vector<std::string>& posts) {
    std::vector<TrainRun> runs;
    runs.reserve(trains.size());
    for (const TTrain& t : trains)
        runs.push_back(ReadRun(t, posts));
    return runs;
}

// Calls take(minutes) for each run of the train over the section of the post with both of its
// times.
template <class Take> void RunMinutesOver(int32_t postId, const TrainRun& run, const Take& take) {
    if (run.FromPost == postId && run.Has(TrainRun::PrevStationDeparture, TrainRun::Arrival))
        take(RunMinutes(run.Times[TrainRun::PrevStationDeparture], run.Times[TrainRun::Arrival]));
    if (run.ToPost == postId && run.Has(TrainRun::Departure, TrainRun::NextStationArrival))
        take(RunMinutes(run.Times[TrainRun::Departure], run.Times[TrainRun::NextStationArrival]));
}

int32_t SectionRunningTime(const Section& section, const std::vector<TrainRun>& runs) {
    int32_t longest = 0;
    for (const TrainRun& run : runs)
        RunMinutesOver(section.PostId, run, [&longest](int32_t m) { longest = std::max(longest, m); });
    if (longest == 0) longest = CeilClamped(section.Length / 0.833);
    return longest;
}

constexpr int32_t kDayMinutes = 1440;

void CountMinutes(ChartSectionTrains& s, int32_t minutes, int sign) {
    if (minutes < 0) return; // never the longest: a section's time is at least 0
    if (minutes > kDayMinutes)
        s.Beyond += static_cast<uint32_t>(sign);
    else
        s.Minutes[static_cast<size_t>(minutes)] += static_cast<uint32_t>(sign);
}

// The running time as SectionRunningTime gives it, from the counted runs (none beyond a day).
int32_t CountedRunningTime(const ChartSectionTrains& s, int32_t length) {
    for (int32_t m = kDayMinutes; m > 0; --m)
        if (s.Minutes[static_cast<size_t>(m)] > 0) return m;
    return CeilClamped(length / 0.833);
}

// Every train coming from the section's post runs post to station, every train leaving for it
// station to post; the arrival run of a train comes before its departure run.
template <class Draw>
void RunsOfTrain(const TrainRun& run, int32_t postId, int32_t runningTime, int32_t postX, int32_t stationX,
                 const Draw& draw) {
    if (run.FromPost == postId)
        if (const auto place = PlaceRun(runningTime, postX, stationX, run.At(TrainRun::PrevStationDeparture),
                                        run.At(TrainRun::Arrival)))
            draw(*place);
    if (run.ToPost == postId)
        if (const auto place = PlaceRun(runningTime, stationX, postX, run.At(TrainRun::Departure),
                                        run.At(TrainRun::NextStationArrival)))
            draw(*place);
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

ChartLayout Layout(const TrainVector& trains, std::string_view routeDefinition,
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

    const auto forEachRun = [&runs](const SectionPlace& p, const auto& draw) {
        for (size_t j = 0; j < runs.size(); ++j)
            RunsOfTrain(runs[j], p.S->PostId, p.RunningTime, p.PostX, p.StationX,
                        [&](const RunPlace& place) { draw(j, place); });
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

    if (textWidth) {
        layout.SectionTrains.reserve(places.size());
        for (const SectionPlace& p : places) {
            ChartSectionTrains& kept = layout.SectionTrains.emplace_back();
            kept.FoldedPost = p.S->FoldedPost;
            kept.Right = p.Side == LabelSide::Right;
            kept.RunningTime = p.RunningTime;
            kept.Minutes.assign(kDayMinutes + 1, 0);
            for (const TrainRun& run : runs)
                RunMinutesOver(p.S->PostId, run, [&kept](int32_t m) { CountMinutes(kept, m, 1); });
        }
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

ChartLayout LayoutChart(const TrainVector& trains, std::string_view routeDefinition,
                        const ChartTextWidth& textWidth) {
    return Layout(trains, routeDefinition, &textWidth);
}

ChartLayout LayoutChartRuns(const TrainVector& trains, std::string_view routeDefinition) {
    return Layout(trains, routeDefinition, nullptr);
}

namespace {

// Where the runs of some trains are among one section's runs: primitives and train lines.
struct RunRange {
    size_t FirstPrimitive = 0;
    size_t EndPrimitive = 0;
    size_t FirstSegment = 0;
    size_t EndSegment = 0;
};

// The runs of the trains at positions first to last over a section, or where they would go.
// A run is its one or two lines, a train line each, and then its label, so the walk needs
// nothing stored for each train.
RunRange FindTrains(const ChartLayout& layout, const ChartSection& section, int32_t first, int32_t last) {
    RunRange range{section.EndPrimitive, section.EndPrimitive, section.EndSegment, section.EndSegment};
    bool started = false;
    size_t p = section.FirstPrimitive;
    size_t k = section.FirstSegment;
    while (p < section.EndPrimitive) {
        const int32_t train = layout.Segments[k].TrainIndex;
        if (!started && train >= first) {
            range.FirstPrimitive = p;
            range.FirstSegment = k;
            started = true;
        }
        if (train > last) {
            range.EndPrimitive = p;
            range.EndSegment = k;
            break;
        }
        for (; layout.Primitives[p].Type == ChartPrimitive::Kind::Line; ++p)
            ++k;
        ++p;
    }
    return range;
}

ChartArea AreaOf(const ChartPrimitive& p, const ChartTextPool& texts, const ChartTextWidth& width) {
    if (p.Type == ChartPrimitive::Kind::Text)
        return {p.X1, p.Y1, p.X1 + std::max(0, width(texts[p.Text])), p.Y1 + 1, true};
    return {std::min(p.X1, p.X2), std::min(p.Y1, p.Y2), std::max(p.X1, p.X2) + 1, std::max(p.Y1, p.Y2) + 1,
            false};
}

// Puts `with` in place of v[from, to).
template <class T> void Splice(std::vector<T>& v, size_t from, size_t to, const std::vector<T>& with) {
    const size_t old = to - from;
    const auto at = v.begin() + static_cast<ptrdiff_t>(from);
    if (with.size() <= old) {
        std::copy(with.begin(), with.end(), at);
        v.erase(at + static_cast<ptrdiff_t>(with.size()), v.begin() + static_cast<ptrdiff_t>(to));
    } else {
        std::copy(with.begin(), with.begin() + static_cast<ptrdiff_t>(old), at);
        v.insert(v.begin() + static_cast<ptrdiff_t>(to), with.begin() + static_cast<ptrdiff_t>(old),
                 with.end());
    }
}

size_t Moved(size_t index, ptrdiff_t by) {
    return static_cast<size_t>(static_cast<ptrdiff_t>(index) + by);
}

struct MinuteChange {
    size_t Section = 0;
    int32_t Minutes = 0;
    int Sign = 1;
};

} // namespace

bool UpdateChartTrains(ChartLayout& layout, const TrainVector& trains, const ChartTrainsEdit& edit,
                       const ChartTextWidth& textWidth, std::vector<ChartArea>& areas) {
    using Kind = ChartTrainsEdit::Kind;
    const auto count = static_cast<int64_t>(trains.size());
    if (layout.SectionTrains.size() != layout.Sections.size() || edit.First < 0 || edit.Last < edit.First)
        return false;
    if (edit.What != Kind::Replaced && edit.Last != edit.First) return false;
    if (edit.What == Kind::Removed ? edit.First > count : edit.Last >= count) return false;
    // The positions of the list laid out anew, and whether one record left it.
    const int32_t last = edit.What == Kind::Removed ? edit.First - 1 : edit.Last;
    const bool oneLeft =
        edit.What == Kind::Removed || (edit.What == Kind::Replaced && edit.First == edit.Last);
    if (oneLeft && !edit.Before) return false;

    // The sections' posts numbered as LayoutChart numbers them.
    std::vector<std::string> posts;
    std::vector<int32_t> postOf;
    for (const ChartSectionTrains& kept : layout.SectionTrains) {
        const auto known = std::find(posts.begin(), posts.end(), kept.FoldedPost);
        postOf.push_back(static_cast<int32_t>(known - posts.begin()));
        if (known == posts.end()) posts.push_back(kept.FoldedPost);
    }
    std::vector<TrainRun> added;
    for (int32_t i = edit.First; i <= last; ++i)
        added.push_back(ReadRun(trains[static_cast<size_t>(i)], posts));

    // A reorder of the same records leaves every section's runs as long as they were.
    std::vector<MinuteChange> changes;
    if (edit.What != Kind::Replaced || oneLeft) {
        const std::optional<TrainRun> gone =
            oneLeft ? std::optional(ReadRun(*edit.Before, posts)) : std::nullopt;
        for (size_t s = 0; s < layout.SectionTrains.size(); ++s) {
            if (gone) RunMinutesOver(postOf[s], *gone, [&](int32_t m) { changes.push_back({s, m, -1}); });
            for (const TrainRun& run : added)
                RunMinutesOver(postOf[s], run, [&](int32_t m) { changes.push_back({s, m, 1}); });
        }
    }
    for (const MinuteChange& c : changes)
        CountMinutes(layout.SectionTrains[c.Section], c.Minutes, c.Sign);
    bool sameTimes = true;
    for (const MinuteChange& c : changes) {
        const ChartSectionTrains& kept = layout.SectionTrains[c.Section];
        if (c.Minutes > kDayMinutes ||
            (kept.Beyond == 0 &&
             CountedRunningTime(kept, layout.Sections[c.Section].Length) != kept.RunningTime))
            sameTimes = false;
    }
    if (!sameTimes) {
        for (const MinuteChange& c : changes)
            CountMinutes(layout.SectionTrains[c.Section], c.Minutes, -c.Sign);
        return false;
    }

    // A new train takes its position among the runs: the trains after it move down first.
    if (edit.What == Kind::Inserted)
        for (TChartSegment& segment : layout.Segments)
            if (segment.TrainIndex >= edit.First) ++segment.TrainIndex;
    const int32_t oldLast = edit.What == Kind::Replaced ? edit.Last : edit.First;

    // The new runs are drawn into a piece of layout that holds the chart's texts meanwhile, so
    // that a train's label is added once for all its runs.
    ChartLayout piece;
    piece.Texts = std::move(layout.Texts);
    std::vector<Builder::Label> labels(added.size());
    ptrdiff_t movedPrimitives = 0;
    ptrdiff_t movedSegments = 0;
    for (size_t s = 0; s < layout.Sections.size(); ++s) {
        ChartSection& section = layout.Sections[s];
        const ChartSectionTrains& kept = layout.SectionTrains[s];
        section.FirstSegment = Moved(section.FirstSegment, movedSegments);
        section.EndSegment = Moved(section.EndSegment, movedSegments);
        section.FirstPrimitive = Moved(section.FirstPrimitive, movedPrimitives);
        section.EndPrimitive = Moved(section.EndPrimitive, movedPrimitives);

        const RunRange old = FindTrains(layout, section, edit.First, oldLast);
        piece.Primitives.clear();
        piece.Segments.clear();
        Builder b(piece, &textWidth);
        const LabelSide side = kept.Right ? LabelSide::Right : LabelSide::Left;
        for (int32_t i = edit.First; i <= last; ++i) {
            const auto at = static_cast<size_t>(i - edit.First);
            RunsOfTrain(added[at], postOf[s], kept.RunningTime, section.PostX, section.StationX,
                        [&](const RunPlace& place) {
                            b.DrawTrainRun(place, side, trains[static_cast<size_t>(i)].Number, &labels[at], i,
                                           added[at].Color);
                        });
        }
        if (old.FirstPrimitive == old.EndPrimitive && piece.Primitives.empty()) continue;

        for (size_t p = old.FirstPrimitive; p < old.EndPrimitive; ++p)
            areas.push_back(AreaOf(layout.Primitives[p], piece.Texts, textWidth));
        for (const ChartPrimitive& primitive : piece.Primitives)
            areas.push_back(AreaOf(primitive, piece.Texts, textWidth));
        Splice(layout.Primitives, old.FirstPrimitive, old.EndPrimitive, piece.Primitives);
        Splice(layout.Segments, old.FirstSegment, old.EndSegment, piece.Segments);
        const ptrdiff_t primitives = static_cast<ptrdiff_t>(piece.Primitives.size()) -
                                     static_cast<ptrdiff_t>(old.EndPrimitive - old.FirstPrimitive);
        const ptrdiff_t segments = static_cast<ptrdiff_t>(piece.Segments.size()) -
                                   static_cast<ptrdiff_t>(old.EndSegment - old.FirstSegment);
        section.EndPrimitive = Moved(section.EndPrimitive, primitives);
        section.EndSegment = Moved(section.EndSegment, segments);
        movedPrimitives += primitives;
        movedSegments += segments;
    }
    layout.Texts = std::move(piece.Texts);

    if (edit.What == Kind::Removed)
        for (TChartSegment& segment : layout.Segments)
            if (segment.TrainIndex > edit.First) --segment.TrainIndex;
    return true;
}

} // namespace roz
