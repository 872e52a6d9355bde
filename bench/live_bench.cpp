// The live warnings at 1 000, 10 000 and 100 000 trains on the offscreen platform: from a change
// of the document until its warnings are shown, the longest event the main thread handled (the
// goal: none over 16 ms) and the time until the author sees the result.
#include "bench/bench_files.h"
#include "bench/generator.h"
#include "ui/live_checks.h"
#include "ui/live_warnings_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <algorithm>

namespace roz::bench {
namespace {

// Times every event the main thread dispatches, the outermost one only.
class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool done = QApplication::notify(receiver, event);
            --depth_;
            return done;
        }
        QElapsedTimer clock;
        clock.start();
        const bool done = QApplication::notify(receiver, event);
        Longest = std::max(Longest, clock.nsecsElapsed());
        --depth_;
        return done;
    }
    qint64 Longest = 0; // nanoseconds

  private:
    int depth_ = 0;
};

TimedApplication* App = nullptr;

void LiveWarnings(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(static_cast<int>(state.range(0)));
    std::vector<TTrain> trains = timetable.Trains;
    LiveChecks checks({[&]() -> const std::vector<TTrain>& { return trains; },
                       [&] { return timetable.Header; }, [] { return std::string(kRoute4); }});
    LiveWarningsWindow window(checks);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    qint64 longest = 0;
    double latency = 0;
    size_t shown = 0;
    for (auto _ : state) {
        // The author changes one train, as "Aktualizuj" does, and waits.
        trains[trains.size() / 2].Departure =
            trains[trains.size() / 2].Departure == "12:00" ? "12:01" : "12:00";
        QEventLoop loop;
        QObject::connect(&checks, &LiveChecks::Updated, &loop, &QEventLoop::quit);
        App->Longest = 0;
        QElapsedTimer clock;
        clock.start();
        checks.Changed();
        loop.exec();
        // The window repaints the new list before the measurement ends.
        QCoreApplication::processEvents();
        latency = std::max(latency, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        longest = std::max(longest, App->Longest);
        shown = checks.Result()->Checks.size() + checks.Result()->Conflicts.size();
    }
    state.counters["longest_event_ms"] = static_cast<double>(longest) / 1e6;
    state.counters["until_shown_ms"] = latency;
    state.counters["warnings"] = static_cast<double>(shown);
}

BENCHMARK(LiveWarnings)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
} // namespace roz::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    roz::bench::TimedApplication app(argc, argv);
    roz::bench::App = &app;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
