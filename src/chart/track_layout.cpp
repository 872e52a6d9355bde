// Bars and overlaps of the station track diagram.
#include "chart/track_layout.h"

#include "chart/chart_layout.h"
#include "model/conflicts.h"
#include "model/numbers.h"
#include "model/text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace roz {
namespace {

// ParseTime's result times 1440 gives minutes, so it is a fraction of the day. It is rounded half
// to even and clamped into 0..1439; 0.5 gives 720, and a time reaching 1440 becomes 1439.
std::optional<int32_t> MinuteOf(std::string_view text) {
    const std::optional<double> t = ParseTime(text);
    if (!t) return std::nullopt;
    const auto minute = static_cast<int32_t>(RoundHalfEven(*t * kTrackDayMinutes));
    return std::clamp(minute, 0, kTrackDayMinutes - 1);
}

std::string Trimmed(std::string_view text) {
    // Only spaces and tabs are trimmed; an all-blank text gives an empty string.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// "2" before "10", numbers before names, names byte by byte.
bool NaturalLess(const std::string& a, const std::string& b) {
    const auto number = [](const std::string& s) -> std::optional<long long> {
        // At most 15 digits, so stoll cannot overflow.
        if (s.empty() || s.size() > 15 ||
            !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::stoll(s);
    };
    const auto na = number(a);
    const auto nb = number(b);
    // "2" and "02" have equal values and fall back to byte order, which keeps the ordering strict.
    if (na && nb) return *na != *nb ? *na < *nb : a < b;
    // Of one number and one name, the number comes first.
    if (na || nb) return na.has_value();
    return CompareBytes(a, b) < 0;
}

} // namespace

TrackLayout LayoutTracks(const TrainVector& trains) {
    TrackLayout layout;
    // One row per track as the conflicts compare tracks (blanks and letter case aside), named as
    // the first train on it writes it.
    struct Row {
        std::string Name;
        std::vector<TrackBar> Bars;
    };
    // Keyed by TrackKey and ordered by NaturalLess, so the rows come out in natural order of their
    // keys.
    std::map<std::string, Row, decltype(&NaturalLess)> rows(&NaturalLess);
    for (size_t i = 0; i < trains.size(); ++i) {
        const TTrain& train = trains[i];
        std::string track = Trimmed(train.StationTrack);
        if (track.empty()) continue;
        const std::optional<int32_t> arrival = MinuteOf(train.Arrival);
        const std::optional<int32_t> departure = MinuteOf(train.Departure);
        if (!arrival && !departure) continue;
        Row& row = rows[TrackKey(track)];
        // The first train to reach a row names it; later spellings of the same key are ignored.
        if (row.Name.empty()) row.Name = std::move(track);
        auto& bars = row.Bars;
        const auto index = static_cast<int32_t>(i);
        const uint32_t color = ChartRgbOfTrainColor(train.Color);
        // Arrival 1430 and departure 10 give bars 1430..1440 and 0..10. A departure at 0 gives
        // only the evening bar.
        if (arrival && departure && *departure < *arrival) {
            // Over midnight: the evening end and the morning end of one stay.
            bars.push_back({0, index, *arrival, kTrackDayMinutes, false, true, color, train.Number.str()});
            if (*departure > 0)
                bars.push_back({0, index, 0, *departure, true, false, color, train.Number.str()});
            continue;
        }
        // With only one of the two times, the bar starts and ends at that minute and is then
        // widened below.
        int32_t from = arrival.value_or(*departure);
        int32_t to = departure.value_or(from);
        if (to - from < kTrackShortestBar) {
            // Widened to kTrackShortestBar minutes, kept inside the day: from 1439 to 1439 becomes
            // 1438..1440.
            to = std::min(kTrackDayMinutes, from + kTrackShortestBar);
            from = to - kTrackShortestBar;
        }
        bars.push_back({0, index, from, to, false, false, color, train.Number.str()});
    }
    std::map<std::string, int32_t> rowOfKey;
    int32_t row = 0;
    for (auto& [key, entry] : rows) {
        // Stable, so bars starting in the same minute keep the order of the trains.
        std::stable_sort(entry.Bars.begin(), entry.Bars.end(),
                         [](const TrackBar& a, const TrackBar& b) { return a.From < b.From; });
        for (TrackBar& bar : entry.Bars) {
            bar.Row = row;
            layout.Bars.push_back(std::move(bar));
        }
        layout.Tracks.push_back(std::move(entry.Name));
        // Maps each track key to its row so the conflicts below can find their row.
        rowOfKey.emplace(key, row);
        ++row;
    }
    // The overlaps are those the live warnings name, found by the same search, in whole minutes
    // that cover them; an overlap over midnight at both ends of the day, one at a single instant
    // a minute wide.
    for (const StationTrackConflict& c : FindStationTrackConflicts(trains)) {
        const auto found = rowOfKey.find(TrackKey(c.Track));
        if (found == rowOfKey.end()) continue;
        // Seconds to whole minutes, rounding the start down and the end up: 3600..3630 becomes
        // minutes 60..61.
        const int32_t from = c.OverlapBegin / 60;
        const int32_t to = (c.OverlapEnd + 59) / 60;
        const auto add = [&](int32_t a, int32_t b) {
            // Makes every conflict at least one minute wide, even an overlap at a single instant.
            layout.Conflicts.push_back({found->second, c.First, c.Second, a, std::max(b, a + 1)});
        };
        // An end before the start means the overlap runs past midnight; it is split into an
        // evening part and, unless it ends at 0, a morning part.
        if (c.OverlapEnd < c.OverlapBegin) {
            add(from, kTrackDayMinutes);
            if (c.OverlapEnd > 0) add(0, to);
        } else {
            add(from, std::min(to, kTrackDayMinutes));
        }
    }
    std::stable_sort(layout.Conflicts.begin(), layout.Conflicts.end(),
                     [](const TrackConflict& a, const TrackConflict& b) {
                         return a.Row != b.Row ? a.Row < b.Row : a.From < b.From;
                     });
    for (const TrackConflict& c : layout.Conflicts) {
        // Joins conflicts of one row that overlap or touch: 60..62 and 62..65 become 60..65.
        if (!layout.Overlaps.empty() && layout.Overlaps.back().Row == c.Row &&
            c.From <= layout.Overlaps.back().To)
            layout.Overlaps.back().To = std::max(layout.Overlaps.back().To, c.To);
        else
            layout.Overlaps.push_back({c.Row, c.From, c.To});
    }
    // Ten pixels below the top edge of the first unused row.
    layout.Height = TrackRowTop(row) + 10;
    return layout;
}

int PickTrackBar(const TrackLayout& layout, int x, int y) {
    if (y < kTrackHeaderHeight) return -1;
    // Rows are counted down from below the header. A y below the last row gives a row with no
    // bars, so the result is -1.
    const int row = (y - kTrackHeaderHeight) / kTrackRowHeight;
    int pick = -1;
    for (const TrackBar& bar : layout.Bars) {
        if (bar.Row != row) continue;
        // Later matches replace earlier ones, so the bar drawn last, which lies on top, wins.
        if (x >= TrackX(bar.From) && x < TrackX(bar.To)) pick = bar.TrainIndex;
    }
    return pick;
}

} // namespace roz
