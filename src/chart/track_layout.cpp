// Bars and overlaps of the station track diagram.
#include "chart/track_layout.h"

#include "chart/chart_layout.h"
#include "model/numbers.h"
#include "model/text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace roz {
namespace {

std::optional<int32_t> MinuteOf(const std::string& text) {
    const std::optional<double> t = ParseTime(text);
    if (!t) return std::nullopt;
    const auto minute = static_cast<int32_t>(RoundHalfEven(*t * kTrackDayMinutes));
    return std::clamp(minute, 0, kTrackDayMinutes - 1);
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// "2" before "10", numbers before names, names byte by byte.
bool NaturalLess(const std::string& a, const std::string& b) {
    const auto number = [](const std::string& s) -> std::optional<long long> {
        if (s.empty() || s.size() > 15 ||
            !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::stoll(s);
    };
    const auto na = number(a);
    const auto nb = number(b);
    if (na && nb) return *na != *nb ? *na < *nb : a < b;
    if (na || nb) return na.has_value();
    return CompareBytes(a, b) < 0;
}

} // namespace

TrackLayout LayoutTracks(const std::vector<TTrain>& trains) {
    TrackLayout layout;
    std::map<std::string, std::vector<TrackBar>, decltype(&NaturalLess)> rows(&NaturalLess);
    for (size_t i = 0; i < trains.size(); ++i) {
        const TTrain& train = trains[i];
        std::string track = Trimmed(train.StationTrack);
        if (track.empty()) continue;
        const std::optional<int32_t> arrival = MinuteOf(train.Arrival);
        const std::optional<int32_t> departure = MinuteOf(train.Departure);
        if (!arrival && !departure) continue;
        auto& bars = rows[std::move(track)];
        const auto index = static_cast<int32_t>(i);
        const uint32_t color = ChartRgbOfTrainColor(train.Color);
        if (arrival && departure && *departure < *arrival) {
            // Over midnight: the evening end and the morning end of one stay.
            bars.push_back({0, index, *arrival, kTrackDayMinutes, false, true, color, train.Number});
            if (*departure > 0) bars.push_back({0, index, 0, *departure, true, false, color, train.Number});
            continue;
        }
        int32_t from = arrival.value_or(*departure);
        int32_t to = departure.value_or(from);
        if (to - from < kTrackShortestBar) {
            to = std::min(kTrackDayMinutes, from + kTrackShortestBar);
            from = to - kTrackShortestBar;
        }
        bars.push_back({0, index, from, to, false, false, color, train.Number});
    }
    int32_t row = 0;
    for (auto& [track, bars] : rows) {
        std::stable_sort(bars.begin(), bars.end(),
                         [](const TrackBar& a, const TrackBar& b) { return a.From < b.From; });
        const size_t first = layout.Bars.size();
        for (TrackBar& bar : bars) {
            bar.Row = row;
            layout.Bars.push_back(bar);
        }
        // Every earlier bar still running when a bar begins overlaps it.
        for (size_t b = first; b < layout.Bars.size(); ++b) {
            const TrackBar& later = layout.Bars[b];
            for (size_t a = first; a < b; ++a) {
                const TrackBar& earlier = layout.Bars[a];
                if (earlier.To <= later.From || earlier.TrainIndex == later.TrainIndex) continue;
                layout.Conflicts.push_back(
                    {row, earlier.TrainIndex, later.TrainIndex, later.From, std::min(earlier.To, later.To)});
            }
        }
        layout.Tracks.push_back(track);
        ++row;
    }
    layout.Height = TrackRowTop(row) + 10;
    return layout;
}

int PickTrackBar(const TrackLayout& layout, int x, int y) {
    if (y < kTrackHeaderHeight) return -1;
    const int row = (y - kTrackHeaderHeight) / kTrackRowHeight;
    int pick = -1;
    for (const TrackBar& bar : layout.Bars) {
        if (bar.Row != row) continue;
        if (x >= TrackX(bar.From) && x < TrackX(bar.To)) pick = bar.TrainIndex;
    }
    return pick;
}

} // namespace roz
