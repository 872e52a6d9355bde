// The live warnings at 1 000, 10 000 and 100 000 trains on the offscreen platform: from a change
// of the document until its warnings are shown, the longest event the main thread handled (the
// goal: none over 16 ms) and the time until the author sees the result; the engine with its
// window alone, and in the main window after "Aktualizuj".
#include "bench/bench_files.h"
#include "bench/generator.h"
#include "bench/silent_dialogs.h"
#include "ui/live_checks.h"
#include "ui/live_warnings_window.h"
#include "ui/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <ctime>

namespace roz::bench {
namespace {

// The main thread's processor time so far, in nanoseconds: on a loaded machine an event's wall
// time also counts the time other processes ran instead.
qint64 ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Times every event the main thread dispatches, the outermost one only: the longest by the wall
// clock and the longest by the thread's processor time.
class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool done = QApplication::notify(receiver, event);
            --depth_;
            return done;
        }
        // Taken before: the event may delete its receiver.
        const char* const kind = receiver->metaObject()->className();
        const QEvent::Type type = event->type();
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = ThreadCpuNanoseconds();
        const bool done = QApplication::notify(receiver, event);
        const qint64 elapsed = clock.nsecsElapsed();
        Longest = std::max(Longest, elapsed);
        if (const qint64 used = ThreadCpuNanoseconds() - cpu; used > LongestCpu) {
            LongestCpu = used;
            LongestWhat = QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(int(type));
        }
        --depth_;
        return done;
    }
    void Reset() {
        Longest = LongestCpu = 0;
        LongestWhat.clear();
    }
    qint64 Longest = 0;    // nanoseconds of the wall clock
    qint64 LongestCpu = 0; // nanoseconds of processor time
    QString LongestWhat;   // the receiver's class and the event's type of the longest by processor

  private:
    int depth_ = 0;
};

// What the benchmarks report of the events: the longest of every iteration.
struct LongestEvents {
    qint64 Wall = 0;
    qint64 Cpu = 0;
    QString What;

    void Take(const TimedApplication& app) {
        Wall = std::max(Wall, app.Longest);
        if (app.LongestCpu > Cpu) {
            Cpu = app.LongestCpu;
            What = app.LongestWhat;
        }
    }
    void Report(benchmark::State& state) const {
        state.counters["longest_event_ms"] = static_cast<double>(Wall) / 1e6;
        state.counters["longest_event_cpu_ms"] = static_cast<double>(Cpu) / 1e6;
        // Which receiver and event type (QEvent::Type) used the most processor time.
        state.SetLabel(("longest: " + What).toStdString());
    }
};

TimedApplication* App = nullptr;

void LiveWarnings(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(static_cast<int>(state.range(0)));
    TrainVector trains = timetable.Trains;
    LiveChecks checks({[&]() -> const TrainVector& { return trains; }, [&] { return timetable.Header; },
                       [] { return std::string(kRoute4); }});
    LiveWarningsWindow window(checks);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    LongestEvents longest;
    double latency = 0;
    size_t shown = 0;
    for (auto _ : state) {
        // The author changes one train, as "Aktualizuj" does, and waits.
        trains[trains.size() / 2].Departure =
            trains[trains.size() / 2].Departure == "12:00" ? "12:01" : "12:00";
        QEventLoop loop;
        QObject::connect(&checks, &LiveChecks::Updated, &loop, &QEventLoop::quit);
        App->Reset();
        QElapsedTimer clock;
        clock.start();
        checks.Changed();
        loop.exec();
        // The window repaints the new list before the measurement ends.
        QCoreApplication::processEvents();
        latency = std::max(latency, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        longest.Take(*App);
        shown = checks.Result()->Checks.size() + checks.Result()->Conflicts.size();
    }
    longest.Report(state);
    state.counters["until_shown_ms"] = latency;
    state.counters["warnings"] = static_cast<double>(shown);
}

// The main window with the live window shown: "Aktualizuj" of the train in the middle of the
// list with another departure, then every event until the new warnings are shown. The command
// and the list's repaint it causes are measured apart (command_ms); longest_event_ms is the
// longest event after them, all of them the live checks' own: the quiet time, the copy in
// slices, the result taken over, the window and the status bar drawn again.
void LiveWarnings_MainWindow(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SilentDialogs dialogs;
    MainWindow form(dialogs, QString::fromStdString((BenchFolder() / "szlaki.tmp").string()));
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
    form.RouteDefinitionEdit->setText(QString::fromLatin1(kRoute4));
    form.Doc->Load({form.Doc->Header(), SharedTimetable(count).Trains}, QString());
    form.ShowLiveWarnings();
    (void)QTest::qWaitForWindowExposed(form.LiveWarnings);
    auto settle = [&] {
        if (form.Live->Pending()) {
            QEventLoop loop;
            QObject::connect(form.Live, &LiveChecks::Updated, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QCoreApplication::processEvents(); // the window and the status bar drawn again
    };
    settle();
    const int32_t middle = count / 2;
    form.ShowTrain(middle, true);
    QLineEdit* departure = form.findChild<QLineEdit*>(QStringLiteral("DepartureEdit"));
    LongestEvents longest;
    double command = 0;
    double latency = 0;
    for (auto _ : state) {
        departure->setText(departure->text() == QLatin1String("12:00") ? QStringLiteral("12:01")
                                                                       : QStringLiteral("12:00"));
        QElapsedTimer clock;
        clock.start();
        form.UpdateTrain();
        QCoreApplication::processEvents(); // the list drawn again
        command = std::max(command, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (!form.Live->Pending()) {
            state.SkipWithError("the command started no check");
            return;
        }
        App->Reset();
        settle();
        latency = std::max(latency, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        longest.Take(*App);
    }
    if (!dialogs.LastMessage.isEmpty())
        state.SkipWithError(("the window said: " + dialogs.LastMessage.toStdString()).c_str());
    longest.Report(state);
    state.counters["command_ms"] = command;
    state.counters["until_shown_ms"] = latency;
    state.counters["warnings"] =
        static_cast<double>(form.Live->Result()->Checks.size() + form.Live->Result()->Conflicts.size());
}

BENCHMARK(LiveWarnings)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(LiveWarnings_MainWindow)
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
    // The main window keeps its recent files in a settings folder of the benchmarks' own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((roz::bench::BenchFolder() / "settings").string()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
