// The recovery file at 1 000, 10 000 and 100 000 trains: the longest event the window's thread
// spends on it (the goal is a frame, 16 ms), and the time until the file is on disk. The floor
// is what taking the document at once would hold the window for: one copy of its trains.
#include "bench/bench_files.h"
#include "recovery/recovery_store.h"
#include "recovery/recovery_writer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>

namespace roz::bench {
namespace {

// Times every event the application delivers at the outermost level.
class TimingApplication : public QCoreApplication {
  public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool result = QCoreApplication::notify(receiver, event);
            --depth_;
            return result;
        }
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuBefore = ThreadCpuNs();
        const bool result = QCoreApplication::notify(receiver, event);
        Longest = std::max(Longest, clock.nsecsElapsed());
        LongestCpu = std::max(LongestCpu, ThreadCpuNs() - cpuBefore);
        --depth_;
        return result;
    }
    // The wall clock counts the time the thread waited for a core on a busy machine too; the
    // thread's own CPU time is what the work costs.
    static qint64 ThreadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    qint64 Longest = 0;
    qint64 LongestCpu = 0;

  private:
    int depth_ = 0;
};

TimingApplication* App() {
    return static_cast<TimingApplication*>(QCoreApplication::instance());
}

void RecoveryWrite(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(static_cast<int>(state.range(0)));
    QTemporaryDir folder(QString::fromStdString((BenchFolder() / "recovery-XXXXXX").string()));
    RecoveryStore store(folder.path());
    RecoveryWriter::Source source{[&]() -> const TrainVector& { return timetable.Trains; },
                                  [&] { return timetable.Header; },
                                  [] { return QStringLiteral("/tmp/rozklad.roz"); }};
    RecoveryWriter writer(store, source, 0);
    bool written = false;
    QObject::connect(&writer, &RecoveryWriter::Written, [&] { written = true; });
    qint64 longest = 0;
    qint64 longestCpu = 0;
    for (auto _ : state) {
        written = false;
        App()->Longest = 0;
        App()->LongestCpu = 0;
        writer.DocumentChanged();
        while (!written)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, App()->Longest);
        longestCpu = std::max(longestCpu, App()->LongestCpu);
    }
    state.counters["longest_event_ms"] = static_cast<double>(longest) / 1e6;
    state.counters["longest_event_cpu_ms"] = static_cast<double>(longestCpu) / 1e6;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Taking the document at once: a copy of every train on the window's thread.
void RecoveryWrite_Floor(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TrainVector copy = timetable.Trains;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(RecoveryWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RecoveryWrite_Floor)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace roz::bench

int main(int argc, char** argv) {
    roz::bench::TimingApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
