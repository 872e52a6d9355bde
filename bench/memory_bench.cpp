// The memory a timetable of 100 000 trains takes in the document: what stays held once a file is
// loaded, and the peak while loading it, in bytes per train; the memory the chart of up to a
// million trains takes beyond its picture while it is drawn; and what the history holds.
#include "bench/bench_files.h"
#include "bench/generator.h"
#include "bench/processes.h"
#include "chart/chart.h"
#include "document/document.h"
#include "file/timetable_reader.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <sstream>

namespace {

// Every operator new of this program passes here (the chart's and the history's allocations; the
// document is measured in a process of its own, which counts malloc too).
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void* Allocate(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const size_t live = liveBytes += malloc_usable_size(p);
    size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void Free(void* p) noexcept {
    if (!p) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

} // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, size_t) noexcept {
    Free(p);
}

namespace roz::bench {
namespace {

// A file of `count` trains opened in a fresh process whose allocator counts every byte (malloc,
// aligned_alloc, operator new...): what the document holds once loaded and the peak while loading,
// and the growth of the process's resident memory and of its peak, in bytes per train.
void DocumentMemory(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string file = SharedTimetableFile(count).string();
    std::istringstream figures;
    for (auto _ : state)
        figures.str(RunProgram(ROZ_OPEN_COUNTED, {file}, {}, true).Output);
    double nanoseconds = 0, held = 0, peak = 0, rss = 0, peakRss = 0, trains = 0;
    if (!(figures >> nanoseconds >> held >> peak >> rss >> peakRss >> trains) || trains != count) {
        state.SkipWithError("the file was not opened whole");
        return;
    }
    state.counters["held_bytes_per_train"] = held / count;
    state.counters["peak_bytes_per_train"] = peak / count;
    state.counters["rss_bytes_per_train"] = rss / count;
    state.counters["peak_rss_bytes_per_train"] = peakRss / count;
    state.counters["sizeof_TTrain"] = sizeof(TTrain);
}

// The peak of what the chart's layout and painting allocate, the picture aside (a QImage takes
// its pixels from malloc, not from operator new), in bytes per train.
template <bool named> void ChartMemory(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TrainVector trains = GenerateTimetable(count, PostsOf(kRoute4)).Trains;
    if constexpr (named)
        for (TTrain& t : trains)
            t.Number = "TLK " + t.Number;
    double peak = 0;
    for (auto _ : state) {
        const size_t liveBefore = liveBytes.load();
        peakBytes = liveBefore;
        ChartResult chart = DrawChart(trains, kRoute4);
        peak = static_cast<double>(peakBytes.load() - liveBefore) / count;
        benchmark::DoNotOptimize(chart.Image.constBits());
    }
    state.counters["peak_bytes_per_train"] = peak;
}

BENCHMARK(DocumentMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartMemory<false>)
    ->Name("ChartMemory")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Trains named like "TLK 100003": their labels' parts are stamped, and a label is longer.
BENCHMARK(ChartMemory<true>)
    ->Name("ChartMemoryNamed")
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What the history holds after 100 sorts (by relation and by time in turn) and 1 000 updates of
// trains spread over the list: every byte allocated while they ran and still held, less what
// the document itself grew by.
void HistoryMemory(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double held = 0, estimate = 0;
    for (auto _ : state) {
        Document document;
        document.Load(LoadTimetableFile(SharedTimetableFile(count)), QString());
        const size_t before = liveBytes.load();
        for (int i = 0; i < 100; ++i)
            i % 2 ? document.SortByTime() : document.SortByRelation();
        for (int i = 0; i < 1000; ++i) {
            document.SetCurrentTrain(int32_t((int64_t(i) * 7919) % count));
            TTrain train = document.Trains()[size_t(document.CurrentTrain())];
            train.Arrival = train.Arrival == "12:00" ? "12:01" : "12:00"; // same size as before
            document.UpdateTrain(std::move(train));
        }
        held = static_cast<double>(liveBytes.load() - before);
        estimate = static_cast<double>(document.HistoryBytes());
    }
    state.counters["history_MB"] = held / 1e6;
    state.counters["history_estimate_MB"] = estimate / 1e6;
}

BENCHMARK(HistoryMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace roz::bench

int main(int argc, char** argv) {
    // The chart needs a QGuiApplication, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
