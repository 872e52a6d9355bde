// The recovery file at 1 000, 10 000 and 100 000 trains: the longest event the window's thread
// spends on it (the goal is a frame, 16 ms), and the time until the file is on disk. The floor
// takes the document at once (one copy of its trains) and writes the same bytes to the disk.
#include "bench/bench_files.h"
#include "file/recovery_format.h"
#include "recovery/recovery_store.h"
#include "recovery/recovery_writer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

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

// Taking the document at once (a copy of every train) and putting the recovery file's bytes on
// the disk as cheaply as the same safety allows: written beside it, synced, renamed over it and
// the folder synced.
void RecoveryWrite_Floor(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(static_cast<int>(state.range(0)));
    const std::string bytes =
        BuildRecoveryText({timetable, "/tmp/rozklad.roz", "2026-12-17T21:00:00Z", {}, {}});
    const std::string folder = BenchFolder().string();
    const std::string path = folder + "/recovery-floor";
    const std::string temporary = path + ".tmp";
    for (auto _ : state) {
        TrainVector copy = timetable.Trains;
        benchmark::DoNotOptimize(copy.data());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("cannot open " + temporary);
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) throw std::runtime_error("cannot write " + temporary);
            done += static_cast<size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot rename " + temporary);
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(folderFd);
        ::close(folderFd);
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
