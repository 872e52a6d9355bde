// Benchmarks of the work on many trains at once that the window will run on its thread: moving
// the times of a tenth of the trains, and a series of 100 copies inserted after one train in the
// middle of the list; each beside its floor. The goal is below 16 ms each at 100 000 trains.
#include "bench/bench_files.h"
#include "model/list_operations.h"
#include "model/series.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace roz::bench {
namespace {

int Count(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

// Every tenth train: the trains a shift moves.
std::vector<int32_t> EveryTenth(int count) {
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < count; i += 10)
        positions.push_back(i);
    return positions;
}

void ShiftTrains(benchmark::State& state) {
    TrainVector trains = SharedTimetable(Count(state)).Trains;
    const std::vector<int32_t> positions = EveryTenth(Count(state));
    int64_t minutes = 5;
    for (auto _ : state) {
        ShiftTrainTimes(trains, positions, minutes);
        minutes = -minutes; // back and forth, so that every run moves the same times
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(positions.size()));
}

// Each of the five time fields of the same trains written again with its own text: what any
// shift must touch, without reading a time or writing a new one.
void ShiftTrains_Floor(benchmark::State& state) {
    TrainVector trains = SharedTimetable(Count(state)).Trains;
    const std::vector<int32_t> positions = EveryTenth(Count(state));
    for (auto _ : state) {
        for (const int32_t position : positions)
            for (const TimeFieldInfo& field : kTimeFields) {
                TrainText& text = trains[static_cast<size_t>(position)].*field.Field;
                text.assign(text.data(), text.size());
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(positions.size()));
}

constexpr SeriesSpec kHourly100 = {100, 60, 2};

// The train a series copies: one in the middle whose number steps (the generator's are integers).
size_t MiddleSource(const TrainVector& trains) {
    size_t source = trains.size() / 2;
    while (SeriesRefusal(trains[source], kHourly100))
        ++source;
    return source;
}

void RemoveInserted(TrainVector& trains, size_t first, size_t count) {
    const auto at = trains.begin() + static_cast<std::ptrdiff_t>(first);
    trains.erase(at, at + static_cast<std::ptrdiff_t>(count));
}

// A copy of the shared timetable with room to add trains, as a document read from a file has.
TrainVector OpenedTrains(int count) {
    TrainVector trains;
    trains.reserve(WithRoomToAdd(static_cast<size_t>(count)));
    const TrainVector& shared = SharedTimetable(count).Trains;
    trains.assign(shared.begin(), shared.end());
    return trains;
}

void SeriesOfCopies(benchmark::State& state) {
    TrainVector trains = OpenedTrains(Count(state));
    const size_t source = MiddleSource(trains);
    for (auto _ : state) {
        InsertTrains(trains, static_cast<int32_t>(source + 1), MakeSeries(trains[source], kHourly100));
        state.PauseTiming();
        RemoveInserted(trains, source + 1, static_cast<size_t>(kHourly100.Count));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kHourly100.Count);
}

// 100 unchanged copies of the train inserted after it at once: the list's part of a series.
void SeriesOfCopies_Floor(benchmark::State& state) {
    TrainVector trains = OpenedTrains(Count(state));
    const size_t source = MiddleSource(trains);
    for (auto _ : state) {
        InsertTrains(trains, static_cast<int32_t>(source + 1),
                     TrainVector(static_cast<size_t>(kHourly100.Count), trains[source]));
        state.PauseTiming();
        RemoveInserted(trains, source + 1, static_cast<size_t>(kHourly100.Count));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kHourly100.Count);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(ShiftTrains)->Apply(Sizes);
BENCHMARK(ShiftTrains_Floor)->Apply(Sizes);
BENCHMARK(SeriesOfCopies)->Apply(Sizes);
BENCHMARK(SeriesOfCopies_Floor)->Apply(Sizes);

} // namespace
} // namespace roz::bench

BENCHMARK_MAIN();
