// Station-track conflicts: occupations of one track sorted by time and swept once; stays over
// midnight are met twice, before midnight on a line of two days and after it as a tail.
#include "model/conflicts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "model/interval_sweep.h"
#include "model/numbers.h"
#include "model/text.h"

namespace roz {
namespace {

// One train's time on its track, in seconds on a line of two days: a stay over midnight ends
// after kSecondsPerDay.
struct Occupation {
    int32_t Track = 0; // index of the folded track name
    int32_t Begin = 0;
    int32_t End = 0;
    int32_t Train = 0;
    bool Instant = false;   // one time only, or arrival equal to departure
    bool OpenBegin = false; // the tail of a stay over midnight: 0:00 is inside the stay
    bool Wraps() const { return End >= kSecondsPerDay; }
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether two occupations share a moment. Ranges that meet in one point do not, when that point
// ends one and starts the other (or ends or starts both) and not both are instants: a train
// leaving at 6:14 and one arriving at 6:14 share the track only in the timetable's rounding.
bool Overlap(const Occupation& a, const Occupation& b) {
    const int32_t begin = std::max(a.Begin, b.Begin);
    const int32_t end = std::min(a.End, b.End);
    if (begin != end) return begin < end;
    auto edge = [begin](const Occupation& o) { return begin == o.End || (begin == o.Begin && !o.OpenBegin); };
    return !(edge(a) && edge(b) && !(a.Instant && b.Instant));
}

int32_t OfDay(int32_t second) {
    return second % kSecondsPerDay;
}

class Finder {
  public:
    Finder(const TrainVector& trains, size_t limit) : trains_(trains), limit_(limit) {}

    std::vector<StationTrackConflict> Run() {
        std::vector<Occupation> all = Occupations();
        std::stable_sort(all.begin(), all.end(), [](const Occupation& a, const Occupation& b) {
            return a.Track != b.Track ? a.Track < b.Track : a.Begin < b.Begin;
        });
        for (size_t from = 0; from < all.size() && found_.size() < limit_;) {
            size_t to = from;
            while (to < all.size() && all[to].Track == all[from].Track)
                ++to;
            Track(std::span<const Occupation>(all.data() + from, to - from));
            from = to;
        }
        return std::move(found_);
    }

  private:
    std::vector<Occupation> Occupations() {
        std::vector<Occupation> all;
        all.reserve(trains_.size());
        std::unordered_map<std::string, int32_t> tracks;
        for (size_t i = 0; i < trains_.size(); ++i) {
            const TTrain& t = trains_[i];
            if (TrimBlanks(t.StationTrack).empty()) continue;
            const int32_t arrival = SecondOfDay(t.Arrival);
            const int32_t departure = SecondOfDay(t.Departure);
            if (arrival < 0 && departure < 0) continue;
            Occupation o;
            o.Track = tracks.try_emplace(TrackKey(t.StationTrack), static_cast<int32_t>(tracks.size()))
                          .first->second;
            o.Train = static_cast<int32_t>(i);
            o.Begin = arrival >= 0 ? arrival : departure;
            o.End = departure >= 0 ? departure : arrival;
            o.Instant = o.Begin == o.End;
            if (o.End < o.Begin) o.End += kSecondsPerDay;
            all.push_back(o);
        }
        return all;
    }

    bool Add(const Occupation& first, const Occupation& second) {
        if (!Overlap(first, second)) return true;
        const int32_t begin = std::max(first.Begin, second.Begin);
        const int32_t end = std::min(first.End, second.End);
        found_.push_back({first.Train, second.Train,
                          std::string(TrimBlanks(trains_[first.Train].StationTrack)), OfDay(begin),
                          OfDay(end)});
        return found_.size() < limit_;
    }

    static uint64_t PairKey(int32_t a, int32_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    }

    // The occupations of one track, sorted by their begin.
    void Track(std::span<const Occupation> sorted) {
        // Before midnight: the stays over midnight run on past the end of the day, so every
        // pair that shares a moment up to their end is met here.
        std::unordered_set<uint64_t> metBeforeMidnight;
        const bool going = SweepIntervals<Occupation>(
            sorted,
            [](const Occupation& open, const Occupation& next) {
                return open.End > next.Begin || (open.End == next.Begin && open.Instant);
            },
            [&](const Occupation& open, const Occupation& next) {
                const size_t before = found_.size();
                const bool more = Add(open, next);
                if (found_.size() > before && (open.Wraps() || next.Wraps()))
                    metBeforeMidnight.insert(PairKey(open.Train, next.Train));
                return more;
            });
        if (!going) return;
        // After midnight: the tail of each stay over midnight against the trains of the early
        // morning, unless the pair was already met before midnight.
        for (const Occupation& stay : sorted) {
            if (!stay.Wraps()) continue;
            Occupation tail = stay;
            tail.Begin = 0;
            tail.End = stay.End - kSecondsPerDay;
            tail.OpenBegin = true;
            for (const Occupation& other : sorted) {
                if (other.Begin > tail.End) break;
                if (other.Wraps() || other.Train == stay.Train) continue;
                if (metBeforeMidnight.contains(PairKey(stay.Train, other.Train)) ||
                    metBeforeMidnight.contains(PairKey(other.Train, stay.Train)))
                    continue;
                if (!Add(tail, other)) return;
            }
        }
    }

    const TrainVector& trains_;
    size_t limit_;
    std::vector<StationTrackConflict> found_;
};

// "6:08–6:14", or the one valid time of the two.
void AppendStay(std::string& text, const TTrain& train) {
    const int32_t arrival = SecondOfDay(train.Arrival);
    const int32_t departure = SecondOfDay(train.Departure);
    AppendClockText(text, arrival >= 0 ? arrival : departure);
    if (arrival >= 0 && departure >= 0) {
        text += '\x96';
        AppendClockText(text, departure);
    }
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string TrainLabel(const TTrain& train) {
    std::string text;
    AppendTrainLabel(text, train);
    return text;
}

void AppendTrainLabel(std::string& text, const TTrain& train) {
    if (!train.Category.empty()) {
        AppendQuotedValue(text, train.Category);
        text += ' ';
    }
    AppendQuotedValue(text, train.Number);
}

std::string ClockText(int32_t secondOfDay) {
    std::string text;
    AppendClockText(text, secondOfDay);
    return text;
}

void AppendClockText(std::string& text, int32_t secondOfDay) {
    const int32_t minutes = secondOfDay / 60;
    const int32_t seconds = secondOfDay % 60;
    char digits[24];
    char* at = std::to_chars(digits, digits + 12, minutes / 60).ptr;
    const auto two = [&at](int32_t n) {
        *at++ = ':';
        *at++ = static_cast<char>('0' + n / 10);
        *at++ = static_cast<char>('0' + n % 10);
    };
    two(minutes % 60);
    if (seconds != 0) two(seconds);
    text.append(digits, static_cast<size_t>(at - digits));
}

int32_t SecondOfDay(std::string_view timeText) {
    const std::optional<double> value = ParseTime(timeText);
    if (!value) return -1;
    return static_cast<int32_t>(std::lround(*value * kSecondsPerDay)) % kSecondsPerDay;
}

std::string TrackKey(std::string_view track) {
    return FoldPolish(TrimBlanks(track));
}

std::vector<StationTrackConflict> FindStationTrackConflicts(const TrainVector& trains, size_t limit) {
    if (limit == 0) return {};
    return Finder(trains, limit).Run();
}

std::string StationTrackConflictText(const StationTrackConflict& conflict, const TrainVector& trains) {
    const TTrain& first = trains[conflict.First];
    const TTrain& second = trains[conflict.Second];
    std::string text;
    text.reserve(96);
    text += "Tor ";
    AppendQuotedValue(text, conflict.Track);
    text += ": ";
    AppendTrainLabel(text, first);
    text += " (";
    AppendStay(text, first);
    text += ") i ";
    AppendTrainLabel(text, second);
    text += " (";
    AppendStay(text, second);
    text += ") zajmuj\xB9 tor jednocze\x9Cnie"; // code page 1250: "zajmują tor jednocześnie"
    return text;
}

std::vector<Warning> StationTrackConflictWarnings(const TrainVector& trains) {
    const std::vector<StationTrackConflict> conflicts = FindStationTrackConflicts(trains, kMaxConflicts + 1);
    std::vector<Warning> warnings;
    warnings.reserve(std::min(conflicts.size(), kMaxConflicts + 1));
    for (size_t i = 0; i < conflicts.size() && i < kMaxConflicts; ++i)
        warnings.push_back(
            {StationTrackConflictText(conflicts[i], trains), conflicts[i].First, conflicts[i].Second});
    if (conflicts.size() > kMaxConflicts)
        // Code page 1250: "Konflikty torów stacyjnych - pokazano pierwsze 100000, dalsze pominięto".
        warnings.push_back({"Konflikty tor\xF3w stacyjnych - pokazano pierwsze " +
                            std::to_string(kMaxConflicts) + ", dalsze pomini\xEAto"});
    return warnings;
}

} // namespace roz
