// Benchmarks of the two conflict analyses at 1 000, 10 000 and 100 000 trains, each beside its
// floor: the fields read once and the occupations' keys sorted, the least a sweep must do.
#include "bench/bench_files.h"
#include "bench/generator.h"
#include "chart/line_track_conflicts.h"
#include "model/conflicts.h"
#include "model/numbers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

namespace roz::bench {
namespace {

int Count(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void SetTrains(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The generated timetable puts every train on one of four station tracks and one line track:
// at 100 000 trains that is a track taken by dozens of trains at once, and both analyses stop
// at their limit early. Spread keeps the density of a 1 000-train station (four station tracks
// and one line track per 1 000 trains), so that the sweep runs through every train.
const Timetable& Spread(int count) {
    static std::map<int, Timetable> cache;
    auto [it, inserted] = cache.try_emplace(count);
    if (inserted) {
        it->second = SharedTimetable(count);
        // The trains are in time order: every thousandth train shares its tracks.
        const int groups = std::max(1, count / 1000);
        int i = 0;
        for (TTrain& t : it->second.Trains) {
            // Not "/" + a temporary string: GCC 12 at -O3 reports it as an overlapping copy
            // (-Wrestrict) that cannot happen.
            const std::string group = std::to_string(i++ % groups).insert(0, 1, '/');
            t.StationTrack += group;
            t.LineTracks += group;
        }
    }
    return it->second;
}

void StationTrackConflicts(benchmark::State& state) {
    const Timetable& timetable = Spread(Count(state));
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<Warning> warnings = StationTrackConflictWarnings(timetable.Trains);
        found = warnings.size();
        benchmark::DoNotOptimize(warnings.data());
    }
    state.counters["conflicts"] = static_cast<double>(found);
    SetTrains(state);
}

// Every train as the generator made it: the limit of pairs is reached and its texts written.
void StationTrackConflictsDense(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    for (auto _ : state) {
        const std::vector<Warning> warnings = StationTrackConflictWarnings(timetable.Trains);
        benchmark::DoNotOptimize(warnings.data());
    }
    SetTrains(state);
}

// The track and the two times of each train read once, and one key per train sorted.
void StationTrackConflicts_Floor(benchmark::State& state) {
    const Timetable& timetable = Spread(Count(state));
    std::vector<uint64_t> keys;
    for (auto _ : state) {
        keys.clear();
        for (const TTrain& t : timetable.Trains) {
            const auto arrival = ParseTime(t.Arrival);
            const auto departure = ParseTime(t.Departure);
            const uint64_t track =
                t.StationTrack.empty() ? 0 : static_cast<unsigned char>(t.StationTrack.back());
            keys.push_back(track << 32 |
                           static_cast<uint32_t>(arrival.value_or(departure.value_or(0)) * 86400));
        }
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    SetTrains(state);
}

void LineTrackConflicts(benchmark::State& state) {
    const Timetable& timetable = Spread(Count(state));
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<Warning> warnings = LineTrackConflictWarnings(timetable.Trains, kRoute4);
        found = warnings.size();
        benchmark::DoNotOptimize(warnings.data());
    }
    state.counters["conflicts"] = static_cast<double>(found);
    SetTrains(state);
}

void LineTrackConflictsDense(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    for (auto _ : state) {
        const std::vector<Warning> warnings = LineTrackConflictWarnings(timetable.Trains, kRoute4);
        benchmark::DoNotOptimize(warnings.data());
    }
    SetTrains(state);
}

// The chart's train lines alone, then one key per line sorted.
void LineTrackConflicts_Floor(benchmark::State& state) {
    const Timetable& timetable = Spread(Count(state));
    std::vector<uint64_t> keys;
    for (auto _ : state) {
        const ChartLayout runs = LayoutChartRuns(timetable.Trains, kRoute4);
        keys.clear();
        for (const TChartSegment& s : runs.Segments)
            keys.push_back(static_cast<uint64_t>(s.X1) << 32 | static_cast<uint32_t>(std::min(s.Y1, s.Y2)));
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    SetTrains(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(StationTrackConflicts)->Apply(Sizes);
BENCHMARK(StationTrackConflicts_Floor)->Apply(Sizes);
BENCHMARK(StationTrackConflictsDense)->Apply(Sizes);
BENCHMARK(LineTrackConflicts)->Apply(Sizes);
BENCHMARK(LineTrackConflicts_Floor)->Apply(Sizes);
BENCHMARK(LineTrackConflictsDense)->Apply(Sizes);

} // namespace
} // namespace roz::bench

BENCHMARK_MAIN();
