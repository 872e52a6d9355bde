// Line-track conflicts: per section and line track, the train lines sorted by their upper end
// and swept once; each line is tested only against the lines still running when it starts.
#include "chart/line_track_conflicts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

#include "model/interval_sweep.h"
#include "model/text.h"

namespace roz {
namespace {

// With five pixels a minute, y = 30 + 5 * minute, so 06:12 (minute 372) lies at y 1890.
constexpr int32_t kDayTop = 30; // y of 00:00; five pixels a minute

struct Point {
    int64_t X = 0;
    int64_t Y = 0;
    bool operator==(const Point&) const = default;
    // The defaulted ordering compares X first, then Y; Meet's lo and hi depend on that order.
    auto operator<=>(const Point&) const = default;
};

// One train line of a section: Start is the end drawn first (the earlier time).
struct Line {
    // A dense number given per distinct track key in FindLineTrackConflicts, not the track's text.
    int32_t Track = 0;
    Point Start;
    Point End;
    int32_t Train = 0;
    int64_t Top() const { return std::min(Start.Y, End.Y); }
    int64_t Bottom() const { return std::max(Start.Y, End.Y); }
};

// Twice the signed area of the triangle o, a, b; zero exactly when the three points lie on one
// straight line.
int64_t Cross(const Point& o, const Point& a, const Point& b) {
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

int Sign(int64_t v) {
    return (v > 0) - (v < 0);
}

// Only a bounding-box test; callers use it for a point already known to lie on the line through a
// and b.
bool Within(const Point& p, const Point& a, const Point& b) {
    return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
           p.Y <= std::max(a.Y, b.Y);
}

// Where two lines first meet, as a y in pixels, or nothing when they do not meet or only touch
// where one ends and the other starts.
std::optional<double> Meet(const Line& a, const Line& b) {
    // d1 and d2 give the side of a's line that b's ends lie on; d3 and d4 give the side of b's
    // line that a's ends lie on.
    const int d1 = Sign(Cross(a.Start, a.End, b.Start));
    const int d2 = Sign(Cross(a.Start, a.End, b.End));
    const int d3 = Sign(Cross(b.Start, b.End, a.Start));
    const int d4 = Sign(Cross(b.Start, b.End, a.End));
    if (d1 == 0 && d2 == 0) {
        // On one straight line: they share a stretch, a point or nothing.
        const Point lo = std::max(std::min(a.Start, a.End), std::min(b.Start, b.End));
        const Point hi = std::min(std::max(a.Start, a.End), std::max(b.Start, b.End));
        if (hi < lo) return std::nullopt;
        if (lo < hi) return static_cast<double>(std::min(lo.Y, hi.Y));
        const Point p = lo;
        // A meeting at the one point where one line ends and the other starts is no conflict;
        // lines that start or end at the same point are.
        if ((p == a.End && p == b.Start) || (p == a.Start && p == b.End)) return std::nullopt;
        return static_cast<double>(p.Y);
    }
    // Both ends of one line lie strictly on one side of the other line, so the two cannot meet.
    if (d1 * d2 > 0 || d3 * d4 > 0) return std::nullopt;
    // Looks for an end of one line that lies on the other line.
    const Point* touch = nullptr;
    if (d1 == 0 && Within(b.Start, a.Start, a.End))
        touch = &b.Start;
    else if (d2 == 0 && Within(b.End, a.Start, a.End))
        touch = &b.End;
    else if (d3 == 0 && Within(a.Start, b.Start, b.End))
        touch = &a.Start;
    else if (d4 == 0 && Within(a.End, b.Start, b.End))
        touch = &a.End;
    if (touch) {
        const Point& p = *touch;
        if ((p == a.End && p == b.Start) || (p == a.Start && p == b.End)) return std::nullopt;
        return static_cast<double>(p.Y);
    }
    // A zero left over means an end lies on the other line's extension outside it, so the lines do
    // not meet.
    if (d1 == 0 || d2 == 0 || d3 == 0 || d4 == 0) return std::nullopt;
    // Crossing inside both lines.
    const double ax = static_cast<double>(a.End.X - a.Start.X);
    const double ay = static_cast<double>(a.End.Y - a.Start.Y);
    const double bx = static_cast<double>(b.End.X - b.Start.X);
    const double by = static_cast<double>(b.End.Y - b.Start.Y);
    // This cannot be zero here: parallel lines that are not on one straight line give d1 and d2 of
    // the same sign and have already returned.
    const double denominator = ax * by - ay * bx;
    // t is the fraction of a where the lines cross, between 0 and 1; the meeting y is a.Start.Y
    // plus t times a's height.
    const double t =
        (static_cast<double>(b.Start.X - a.Start.X) * by - static_cast<double>(b.Start.Y - a.Start.Y) * bx) /
        denominator;
    return static_cast<double>(a.Start.Y) + t * ay;
}

int Direction(const Line& line) {
    // Lines with different signs run opposite ways over the section; a zero dx gets a sign of its
    // own.
    return Sign(line.End.X - line.Start.X);
}

// |dx| / dy compared without division: which line covers more of the section per minute.
int CompareSpeed(const Line& a, const Line& b) {
    // Cross-multiplied to avoid division. For a with dx 100 and dy 50 and b with dx 100 and dy
    // 100, left is 10000 and right is 5000, so a is faster and the result is 1.
    const int64_t left = std::abs(a.End.X - a.Start.X) * (b.End.Y - b.Start.Y);
    const int64_t right = std::abs(b.End.X - b.Start.X) * (a.End.Y - a.Start.Y);
    return Sign(left - right);
}

int32_t MinuteOfDay(double y) {
    // Rounds to the nearest minute, then wraps into 0..1439 even when the minute is negative. For
    // example, y 7255 gives minute 1445, which wraps to 5.
    const auto minute = static_cast<int64_t>(std::llround((y - kDayTop) / 5.0));
    return static_cast<int32_t>(((minute % 1440) + 1440) % 1440);
}

uint64_t PairKey(int32_t a, int32_t b) {
    // Ordering the pair makes (a, b) and (b, a) the same key, with the smaller index in the high
    // 32 bits.
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The pairs of trains already named over one section, in open addressing: a node allocated for
// every pair cost more than the rest of the search.
class PairSet {
  public:
    void Clear() {
        // Keeps the capacity so that each section reuses the same slots.
        std::fill(slots_.begin(), slots_.end(), kEmpty);
        size_ = 0;
    }

    // False when the pair was in the set already.
    bool Insert(uint64_t pair) {
        // Growing before probing keeps at most half the slots taken, so the probe always finds an
        // empty slot. The first insert always grows, because an empty table fails the test, so
        // Slot never runs with the initial shift of 64.
        if (2 * (size_ + 1) > slots_.size()) Grow();
        // Linear probing; the mask wraps because the slot count is a power of two.
        for (size_t i = Slot(pair);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == pair) return false;
            if (slots_[i] == kEmpty) {
                slots_[i] = pair;
                ++size_;
                return true;
            }
        }
    }

  private:
    static constexpr uint64_t kEmpty = UINT64_MAX; // no pair of two indices below 2^31

    // Multiplies, then keeps the top log2(size) bits, so the result is always below the slot
    // count.
    size_t Slot(uint64_t pair) const { return static_cast<size_t>((pair * 0x9E3779B97F4A7C15) >> shift_); }

    void Grow() {
        const std::vector<uint64_t> former =
            std::exchange(slots_, std::vector<uint64_t>(std::max<size_t>(64, 2 * slots_.size()), kEmpty));
        // With 64 slots, countr_zero is 6 and the shift is 58, leaving 6 bits of hash.
        shift_ = 64 - std::countr_zero(slots_.size());
        size_ = 0;
        // Re-inserting cannot trigger another Grow, because the former entries fill at most a
        // quarter of the doubled table.
        for (const uint64_t pair : former)
            if (pair != kEmpty) Insert(pair);
    }

    std::vector<uint64_t> slots_; // a power of two of them, at most half taken
    size_t size_ = 0;
    int shift_ = 64;
};

} // namespace

std::vector<LineTrackConflict> FindLineTrackConflicts(const TrainVector& trains, const ChartLayout& runs,
                                                      size_t limit) {
    std::vector<LineTrackConflict> found;
    // A limit of 0 asks for nothing, so the sweep is skipped.
    if (limit == 0) return found;
    // Track keys once per train; -1 for a train without a line track.
    std::vector<int32_t> trackOf(trains.size(), -1);
    std::unordered_map<std::string, int32_t> tracks;
    for (size_t i = 0; i < trains.size(); ++i)
        if (!TrimBlanks(trains[i].LineTracks).empty())
            trackOf[i] =
                tracks.try_emplace(TrackKey(trains[i].LineTracks), static_cast<int32_t>(tracks.size()))
                    .first->second;

    std::vector<Line> lines;
    PairSet met;
    for (size_t s = 0; s < runs.Sections.size(); ++s) {
        const ChartSection& section = runs.Sections[s];
        // Sections of zero or negative length have no room for their lines to meet.
        if (section.Length <= 0) continue;
        lines.clear();
        met.Clear();
        for (size_t k = section.FirstSegment; k < section.EndSegment; ++k) {
            const TChartSegment& g = runs.Segments[k];
            // Segments with a train index outside the vector are skipped.
            if (g.TrainIndex < 0 || static_cast<size_t>(g.TrainIndex) >= trains.size()) continue;
            const int32_t track = trackOf[g.TrainIndex];
            if (track < 0) continue;
            lines.push_back({track, {g.X1, g.Y1}, {g.X2, g.Y2}, g.TrainIndex});
        }
        // Grouping by track and ordering by upper end within each track is the order the sweep
        // needs; a stable sort keeps ties in segment order.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return a.Track != b.Track ? a.Track < b.Track : a.Top() < b.Top();
        });
        const bool going = SweepIntervals<Line>(
            lines,
            [](const Line& open, const Line& next) {
                // An open line still runs when next starts only on the same track and only if its
                // bottom is not above next's top.
                return open.Track == next.Track && open.Bottom() >= next.Top();
            },
            [&](const Line& open, const Line& next) {
                // Two segments of one train are never a conflict.
                if (open.Train == next.Train) return true;
                const std::optional<double> y = Meet(open, next);
                // met keeps one conflict per pair in this section: the first meeting the sweep
                // reaches. Pairs that do not meet are never stored.
                if (!y || !met.Insert(PairKey(open.Train, next.Train))) return true;
                LineTrackConflict c;
                c.First = open.Train;
                c.Second = next.Train;
                c.Section = s;
                c.MeetingMinute = MinuteOfDay(*y);
                if (Direction(open) != Direction(next)) {
                    c.Meeting = LineMeeting::HeadOn;
                } else if (const int faster = CompareSpeed(next, open); faster != 0) {
                    c.Meeting = LineMeeting::Overtaking;
                    if (faster > 0) std::swap(c.First, c.Second);
                } else {
                    c.Meeting = LineMeeting::Together;
                }
                // Taken after any swap, so the text is the overtaking train's track.
                c.Track = std::string(TrimBlanks(trains[c.First].LineTracks));
                found.push_back(std::move(c));
                // Returning false ends the sweep once the limit is reached.
                return found.size() < limit;
            });
        // Stops the remaining sections too, once the limit is reached.
        if (!going) break;
    }
    return found;
}

std::string LineTrackConflictText(const LineTrackConflict& conflict, const TrainVector& trains,
                                  const ChartLayout& runs) {
    std::string text;
    text.reserve(96);
    text += "Szlak ";
    AppendQuotedValue(text, runs.Sections[conflict.Section].Post);
    text += ", tor ";
    AppendQuotedValue(text, conflict.Track);
    text += ": ";
    const char* between = nullptr;
    const char* after = nullptr;
    switch (conflict.Meeting) {
    case LineMeeting::HeadOn:
        between = " i ";
        after = " jad\xB9 naprzeciw siebie, spotkanie o "; // code page 1250: "jadą naprzeciw siebie"
        break;
    case LineMeeting::Overtaking:
        between = " dogania ";
        after = " o ";
        break;
    case LineMeeting::Together:
        between = " i ";
        after = " jad\xB9 razem od ";
        break;
    }
    // Returns only the section and track if Meeting holds none of the three values.
    if (!between) return text;
    AppendTrainLabel(text, trains[conflict.First]);
    text += between;
    AppendTrainLabel(text, trains[conflict.Second]);
    text += after;
    // The clock text is given seconds, hence minutes times 60.
    AppendClockText(text, conflict.MeetingMinute * 60);
    return text;
}

std::vector<Warning> LineTrackConflictWarnings(const TrainVector& trains, std::string_view routeDefinition) {
    const ChartLayout runs = LayoutChartRuns(trains, routeDefinition);
    // Asking for one more than kMaxConflicts shows whether any were left out.
    const std::vector<LineTrackConflict> conflicts = FindLineTrackConflicts(trains, runs, kMaxConflicts + 1);
    std::vector<Warning> warnings;
    warnings.reserve(std::min(conflicts.size(), kMaxConflicts + 1));
    for (size_t i = 0; i < conflicts.size() && i < kMaxConflicts; ++i)
        warnings.push_back(
            {LineTrackConflictText(conflicts[i], trains, runs), conflicts[i].First, conflicts[i].Second});
    // The closing line replaces every conflict past kMaxConflicts.
    if (conflicts.size() > kMaxConflicts)
        // Code page 1250: "Konflikty torów szlakowych - pokazano pierwsze 100000, dalsze pominięto".
        warnings.push_back({"Konflikty tor\xF3w szlakowych - pokazano pierwsze " +
                            std::to_string(kMaxConflicts) + ", dalsze pomini\xEAto"});
    return warnings;
}

std::vector<Warning> TimetableConflicts(const TrainVector& trains, std::string_view routeDefinition) {
    // The line-track warnings are built first, but they are appended after the station-track ones.
    std::vector<Warning> lines = LineTrackConflictWarnings(trains, routeDefinition);
    std::vector<Warning> all = StationTrackConflictWarnings(trains);
    all.insert(all.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    return all;
}

} // namespace roz
