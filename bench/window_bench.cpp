// Benchmarks of the main window on the offscreen platform: start-up against a bare QMainWindow,
// and single commands on timetables of 1 000 and 10 000 trains, each measured until the
// events it caused (list rebuild, repaint) have been processed.
#include "bench/bench_files.h"
#include "bench/generator.h"
#include "bench/processes.h"
#include "bench/silent_dialogs.h"
#include "ui/chart_window.h"
#include "ui/dialogs.h"
#include "ui/live_checks.h"
#include "ui/main_window.h"
#include "ui/train_list_model.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QSettings>
#include <QToolTip>
#include <QUndoStack>
#include <QWheelEvent>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>

extern char** environ;

namespace roz::bench {
namespace {

// Counts the paint events of a widget, to be sure a measured command did repaint.
class PaintCounter : public QObject {
  public:
    int Paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Paints;
        return QObject::eventFilter(watched, event);
    }
};

QString RouteFilePath() {
    return QString::fromStdString((BenchFolder() / "szlaki.tmp").string());
}

void ShowAndSettle(QWidget& window) {
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// --- start-up ------------------------------------------------------------------------------

// A whole start of the program as the user waits for it: a new process that creates the
// application and the window, shows it and ends once it is on the screen.
std::string selfPath;

void RunChild(benchmark::State& state, const char* what) {
    std::string argument = std::string("--startup-child=") + what;
    char* argv[] = {selfPath.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, selfPath.c_str(), nullptr, nullptr, argv, environ) != 0) {
        state.SkipWithError("cannot start the child");
        return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the child failed");
}

void Window_Startup(benchmark::State& state) {
    for (auto _ : state)
        RunChild(state, "form");
}

void Window_Startup_Floor(benchmark::State& state) {
    for (auto _ : state)
        RunChild(state, "bare");
}

// A bare window with one label: what loading the fonts adds, which any window with text pays
// and the bare QMainWindow never does. Shown for reading the start-up ratio, not a goal.
void Window_StartupOneLabel(benchmark::State& state) {
    for (auto _ : state)
        RunChild(state, "label");
}

int StartupChild(int argc, char** argv, const std::string& what) {
    QApplication app(argc, argv);
    if (what == "form") {
        SilentDialogs dialogs;
        MainWindow form(dialogs, RouteFilePath());
        ShowAndSettle(form);
    } else {
        QMainWindow window;
        window.resize(kStartClientWidth, kStartClientHeight);
        if (what == "label") window.setCentralWidget(new QLabel(QStringLiteral("Parametry pociągu")));
        ShowAndSettle(window);
    }
    return 0;
}

// The window alone, in a running application whose fonts and styles are loaded.
void Window_StartupWarm(benchmark::State& state) {
    SilentDialogs dialogs;
    for (auto _ : state) {
        auto form = std::make_unique<MainWindow>(dialogs, RouteFilePath());
        ShowAndSettle(*form);
        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void Window_StartupWarm_Floor(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        window->resize(kStartClientWidth, kStartClientHeight);
        ShowAndSettle(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// --- commands on a shown window ------------------------------------------------------------

int Trains(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}
bool WithChart(const benchmark::State& state) {
    return state.range(1) != 0;
}

// The main window with a timetable in its list and, when asked, the chart window shown beside
// it, wired as the program wires them; the train in the middle of the list is current.
struct ShownWindow {
    SilentDialogs Dialogs;
    std::unique_ptr<MainWindow> Form;
    std::unique_ptr<ChartWindow> Chart;
    TrainVector Original;
    int32_t Middle = 0;

    explicit ShownWindow(const benchmark::State& state) {
        Form = std::make_unique<MainWindow>(Dialogs, RouteFilePath());
        Chart = std::make_unique<ChartWindow>(Form.get());
        Form->AttachChartWindow(Chart.get());
        ShowAndSettle(*Form);
        Form->RouteDefinitionEdit->setText(QString::fromLatin1(kRoute4));
        Original = SharedTimetable(Trains(state)).Trains;
        Form->Doc->Load({Form->Doc->Header(), Original}, QString());
        if (WithChart(state)) Form->ShowChart();
        Middle = Trains(state) / 2;
        Form->ShowTrain(Middle, true);
        QCoreApplication::processEvents();
    }

    // Puts the list back as it was, outside the measurement.
    void Restore(benchmark::State& state) {
        state.PauseTiming();
        Form->Doc->Load({Form->Doc->Header(), Original}, QString());
        Form->ShowTrain(Middle, true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }

    void Check(benchmark::State& state) const {
        if (!Dialogs.LastMessage.isEmpty())
            state.SkipWithError(("the window said: " + Dialogs.LastMessage.toStdString()).c_str());
        if (WithChart(state) && !Chart->isVisible()) state.SkipWithError("the chart window is not shown");
    }
};

// One page down (and back up at the end) with the list drawn again.
void Window_Scroll(benchmark::State& state) {
    ShownWindow window(state);
    TrainGridView* grid = window.Form->TrainGrid;
    PaintCounter paints;
    grid->viewport()->installEventFilter(&paints);
    int direction = 1;
    for (auto _ : state) {
        const int page = grid->VisibleRowCount();
        int top = grid->TopRow() + direction * page;
        if (top + page > Trains(state) || top < 1) {
            direction = -direction;
            top = grid->TopRow() + direction * page;
        }
        grid->SetTopRow(top);
        QCoreApplication::processEvents();
    }
    state.counters["paints_per_scroll"] =
        benchmark::Counter(paints.Paints / static_cast<double>(state.iterations()));
    window.Check(state);
}

// A command that leaves the list as it was: measured again and again as it is.
template <void (MainWindow::*Command)()> void Repeated(benchmark::State& state) {
    ShownWindow window(state);
    for (auto _ : state) {
        (window.Form.get()->*Command)();
        QCoreApplication::processEvents();
    }
    window.Check(state);
}

// A command that changes the list: the list is put back after each run.
template <void (MainWindow::*Command)()> void Restored(benchmark::State& state) {
    ShownWindow window(state);
    for (auto _ : state) {
        (window.Form.get()->*Command)();
        QCoreApplication::processEvents();
        window.Restore(state);
    }
    window.Check(state);
}

void Window_Update(benchmark::State& state) {
    Repeated<&MainWindow::UpdateTrain>(state);
}
void Window_Add(benchmark::State& state) {
    Restored<&MainWindow::AddTrain>(state);
}
void Window_Delete(benchmark::State& state) {
    Restored<&MainWindow::DeleteTrain>(state);
}
void Window_MoveUp(benchmark::State& state) {
    Restored<&MainWindow::MoveTrainUp>(state);
}
void Window_SortRelation(benchmark::State& state) {
    Restored<&MainWindow::SortByRelation>(state);
}
void Window_SortTime(benchmark::State& state) {
    Restored<&MainWindow::SortByTime>(state);
}

// "Szukaj" of the number of a train near the end, from the first train.
void Window_Search(benchmark::State& state) {
    ShownWindow window(state);
    const auto& trains = window.Form->Doc->Trains();
    window.Form->SearchEdit->setText(QString::fromLatin1(trains[trains.size() - 10].Number));
    for (auto _ : state) {
        state.PauseTiming();
        window.Form->ShowTrain(0, false);
        window.Form->TrainGrid->SetTopRow(1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.Form->SearchFirst();
        QCoreApplication::processEvents();
    }
    window.Check(state);
}

QString FileOf(const benchmark::State& state) {
    return QString::fromStdString(SharedTimetableFile(Trains(state)).string());
}

// LoadTimetable of a file until the list is rebuilt.
void Window_Load(benchmark::State& state) {
    ShownWindow window(state);
    const QString file = FileOf(state);
    for (auto _ : state) {
        window.Form->LoadTimetable(file);
        QCoreApplication::processEvents();
    }
    window.Check(state);
}

// "Wczytaj..." as the user runs it: the file chosen, read, listed and the shown chart redrawn.
void Window_Open(benchmark::State& state) {
    ShownWindow window(state);
    window.Dialogs.FileToOpen = FileOf(state);
    for (auto _ : state) {
        window.Form->Open();
        QCoreApplication::processEvents();
    }
    window.Check(state);
}

// A click on the line of a train in the middle of the chart.
void Window_ChartClick(benchmark::State& state) {
    ShownWindow window(state);
    const auto& segments = window.Form->ChartShown.Segments;
    if (segments.empty()) {
        state.SkipWithError("the chart has no lines");
        return;
    }
    const TChartSegment& s = segments[segments.size() / 2];
    for (auto _ : state) {
        window.Form->ChartClicked((s.X1 + s.X2) / 2, (s.Y1 + s.Y2) / 2);
        QCoreApplication::processEvents();
    }
    window.Check(state);
}

// One Ctrl+wheel step of the chart at the mouse, in and out by turns through 25 % to 400 %, with
// the chart window's view painted again.
void Window_ChartZoom(benchmark::State& state) {
    ShownWindow window(state);
    ChartWindow& chart = *window.Chart;
    QWidget* viewport = chart.ChartBox->viewport();
    int direction = 1;
    for (auto _ : state) {
        const double zoom = chart.ChartImage->Zoom();
        if (zoom >= kChartZoomMax) direction = -1;
        if (zoom <= kChartZoomMin) direction = 1;
        const QPointF at(viewport->width() / 2.0, viewport->height() / 3.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        viewport->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["zoom_percent"] = chart.ChartImage->Zoom() * 100;
    window.Check(state);
}

// The tooltip over the chart at points along the lines of trains across the day.
void Window_ChartHover(benchmark::State& state) {
    ShownWindow window(state);
    const auto& segments = window.Form->ChartShown.Segments;
    if (segments.empty()) {
        state.SkipWithError("the chart has no lines");
        return;
    }
    TChartImage* image = window.Chart->ChartImage;
    size_t next = 0;
    int shown = 0;
    for (auto _ : state) {
        const TChartSegment& s = segments[next];
        next = (next + segments.size() / 97 + 1) % segments.size();
        const QPoint at = image->PositionOf(QPointF((s.X1 + s.X2) / 2, (s.Y1 + s.Y2) / 2)).toPoint();
        QHelpEvent help(QEvent::ToolTip, at, image->mapToGlobal(at));
        QCoreApplication::sendEvent(image, &help);
        shown += QToolTip::isVisible() ? 1 : 0;
        QCoreApplication::processEvents();
    }
    state.counters["shown"] = benchmark::Counter(shown / static_cast<double>(state.iterations()));
    window.Check(state);
}

// Another train made current with the chart shown: only its marking is drawn again.
void Window_ChartSelectTrain(benchmark::State& state) {
    ShownWindow window(state);
    const int32_t count = static_cast<int32_t>(window.Form->Doc->Trains().size());
    int32_t next = 0;
    for (auto _ : state) {
        next = (next + count / 97 + 1) % count;
        window.Form->ShowTrain(next, false);
        QCoreApplication::processEvents();
    }
    window.Check(state);
}

// Every command up to 100 000 trains, where each event of the window's thread must stay below a
// frame (16 ms).
void Commands(benchmark::internal::Benchmark* b) {
    b->ArgNames({"trains", "chart"})->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int trains : {1000, 10000, 100000})
        b->Args({trains, 1});
}

// The chart window's events.
void ChartEvents(benchmark::internal::Benchmark* b) {
    Commands(b);
}

void CommandsWithAndWithoutChart(benchmark::internal::Benchmark* b) {
    Commands(b);
    for (int trains : {1000, 10000})
        b->Args({trains, 0});
}

// --- the history ---------------------------------------------------------------------------

// Undo and redo of one command, again and again, each until the list (and a shown chart) is up
// to date: the milliseconds of one undo and of one redo are the counters undo_ms and redo_ms.
void UndoRedo(benchmark::State& state, const std::function<void(MainWindow&)>& command) {
    ShownWindow window(state);
    command(*window.Form);
    QCoreApplication::processEvents();
    QUndoStack& history = window.Form->Doc->History();
    if (history.count() != 1) {
        state.SkipWithError("the command made no step");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration undo{}, redo{};
    for (auto _ : state) {
        const auto start = Clock::now();
        history.undo();
        QCoreApplication::processEvents();
        const auto middle = Clock::now();
        history.redo();
        QCoreApplication::processEvents();
        undo += middle - start;
        redo += Clock::now() - middle;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["undo_ms"] = std::chrono::duration<double, std::milli>(undo).count() / runs;
    state.counters["redo_ms"] = std::chrono::duration<double, std::milli>(redo).count() / runs;
    window.Check(state);
}

void History_Add(benchmark::State& state) {
    UndoRedo(state, [](MainWindow& form) { form.AddTrain(); });
}
void History_Update(benchmark::State& state) {
    UndoRedo(state, [](MainWindow& form) {
        form.SearchEdit->setText(QStringLiteral("zmiana")); // not an editor field: the record is the same
        form.UpdateTrain();
    });
}
void History_Delete(benchmark::State& state) {
    UndoRedo(state, [](MainWindow& form) { form.DeleteTrain(); });
}
void History_MoveUp(benchmark::State& state) {
    UndoRedo(state, [](MainWindow& form) { form.MoveTrainUp(); });
}
void History_MoveDown(benchmark::State& state) {
    UndoRedo(state, [](MainWindow& form) { form.MoveTrainDown(); });
}
void History_SortRelation(benchmark::State& state) {
    UndoRedo(state, [](MainWindow& form) { form.SortByRelation(); });
}
void History_SortTime(benchmark::State& state) {
    UndoRedo(state, [](MainWindow& form) { form.SortByTime(); });
}
void History_Header(benchmark::State& state) {
    UndoRedo(state, [](MainWindow& form) { form.Doc->SetHeaderValue(HeaderField::Author, "Autor"); });
}

void HistorySizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"trains", "chart"})->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Args({100000, 0});
    b->Args({10000, 1});
    b->Args({100000, 1});
}

// --- one train changed with the chart shown ------------------------------------------------

// From a command on one train to the chart window's repaint done, then (not measured) its
// undo, whose milliseconds are the counter undo_ms; the _Floor variant runs the same with the
// chart window never drawn: what the list and the editor take anyway.
void OneTrain(benchmark::State& state, const std::function<void(MainWindow&)>& command) {
    ShownWindow window(state);
    PaintCounter paints;
    window.Chart->ChartImage->installEventFilter(&paints);
    QUndoStack& history = window.Form->Doc->History();
    // Once before measuring: the first train added after a load moves the whole list into a
    // larger block, as a vector grows, with or without the chart.
    command(*window.Form);
    QCoreApplication::processEvents();
    history.undo();
    QCoreApplication::processEvents();
    paints.Paints = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration undo{};
    for (auto _ : state) {
        command(*window.Form);
        QCoreApplication::processEvents();
        state.PauseTiming();
        const auto start = Clock::now();
        history.undo();
        QCoreApplication::processEvents();
        undo += Clock::now() - start;
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["undo_ms"] = std::chrono::duration<double, std::milli>(undo).count() / runs;
    state.counters["chart_paints"] = benchmark::Counter(paints.Paints / runs / 2);
    if (history.index() != 0) state.SkipWithError("the command made no step");
    if (WithChart(state) && paints.Paints == 0) state.SkipWithError("the chart was not repainted");
    window.Check(state);
}

// "Aktualizuj" that moves the current train's departure run to 12:15 or 12:30, five minutes long.
void UpdateDeparture(MainWindow& form) {
    auto* departure = form.EditorGroup->findChild<QLineEdit*>(QStringLiteral("DepartureEdit"));
    auto* arrival = form.EditorGroup->findChild<QLineEdit*>(QStringLiteral("NextStationArrivalEdit"));
    const bool later = departure->text() == QStringLiteral("12:15");
    departure->setText(later ? QStringLiteral("12:30") : QStringLiteral("12:15"));
    arrival->setText(later ? QStringLiteral("12:35") : QStringLiteral("12:20"));
    form.UpdateTrain();
}

void OneTrain_Update(benchmark::State& state) {
    OneTrain(state, UpdateDeparture);
}
void OneTrain_Add(benchmark::State& state) {
    OneTrain(state, [](MainWindow& form) { form.AddTrain(); });
}
void OneTrain_Delete(benchmark::State& state) {
    OneTrain(state, [](MainWindow& form) { form.DeleteTrain(); });
}
void OneTrain_MoveUp(benchmark::State& state) {
    OneTrain(state, [](MainWindow& form) { form.MoveTrainUp(); });
}
void OneTrain_MoveDown(benchmark::State& state) {
    OneTrain(state, [](MainWindow& form) { form.MoveTrainDown(); });
}

void OneTrainSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"trains", "chart"})->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int trains : {10000, 100000})
        b->Args({trains, 1});
}
void OneTrainFloorSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"trains", "chart"})->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int trains : {10000, 100000})
        b->Args({trains, 0});
}

// --- the editor's memory --------------------------------------------------------------------

// A line of /proc/self/status given in kilobytes ("VmRSS:", "VmHWM:"), in bytes.
size_t StatusBytes(std::string_view key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key)) return std::stoull(line.substr(key.size())) * 1024;
    return 0;
}

// The whole editor as a user has it: a new process whose main window opens the file as a file
// named on the command line is opened, shows the chart when asked, and waits until the live
// checks have taken the file's warnings and conflicts. Prints its resident memory before the
// file, once settled, and its peak, then the number of trains.
int MemoryChild(int argc, char** argv, const std::string& file, bool chart) {
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((BenchFolder() / "settings").string()));
    SilentDialogs dialogs;
    MainWindow form(dialogs, RouteFilePath());
    ChartWindow chartWindow(&form);
    form.AttachChartWindow(&chartWindow);
    ShowAndSettle(form);
    const size_t before = StatusBytes("VmRSS:");
    form.LoadTimetable(QString::fromStdString(file));
    if (chart) form.ShowChart();
    while (form.Live->Pending()) {
        QEventLoop loop;
        QObject::connect(form.Live, &LiveChecks::Updated, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::processEvents(); // the status bar and the list drawn with the result
    std::printf("%zu %zu %zu %zu\n", before, StatusBytes("VmRSS:"), StatusBytes("VmHWM:"),
                form.Doc->Trains().size());
    return dialogs.LastMessage.isEmpty() ? 0 : 2;
}

// The editor's memory for the file, in bytes per train: its growth from the empty window to the
// file opened and settled (settled_bytes_per_train) and to its peak, and the whole process's
// resident memory (whole_bytes_per_train).
void EditorMemory(benchmark::State& state) {
    const int count = Trains(state);
    const std::string file = SharedTimetableFile(count).string();
    const std::string mode = WithChart(state) ? "--memory-child=chart" : "--memory-child=list";
    std::istringstream figures;
    for (auto _ : state)
        figures.str(RunProgram(selfPath, {mode, file}, {}, true).Output);
    double before = 0, settled = 0, peak = 0, trains = 0;
    if (!(figures >> before >> settled >> peak >> trains) || trains != count) {
        state.SkipWithError("the file was not opened whole");
        return;
    }
    state.counters["settled_bytes_per_train"] = (settled - before) / count;
    state.counters["peak_bytes_per_train"] = (peak - before) / count;
    state.counters["whole_bytes_per_train"] = settled / count;
}

BENCHMARK(Window_Startup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_Startup_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_StartupOneLabel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_StartupWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_StartupWarm_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_Scroll)->Apply(Commands);
BENCHMARK(Window_Update)->Apply(CommandsWithAndWithoutChart);
BENCHMARK(Window_Add)->Apply(Commands);
BENCHMARK(Window_Delete)->Apply(Commands);
BENCHMARK(Window_MoveUp)->Apply(Commands);
BENCHMARK(Window_SortRelation)->Apply(Commands);
BENCHMARK(Window_SortTime)->Apply(Commands);
BENCHMARK(Window_Search)->Apply(Commands);
BENCHMARK(Window_ChartClick)->Apply(Commands);
BENCHMARK(Window_ChartZoom)->Apply(ChartEvents);
BENCHMARK(Window_ChartHover)->Apply(ChartEvents);
BENCHMARK(Window_ChartSelectTrain)->Apply(ChartEvents);
BENCHMARK(Window_Load)
    ->ArgNames({"trains", "chart"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Window_Open)->Apply(Commands);
BENCHMARK(EditorMemory)
    ->ArgNames({"trains", "chart"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(History_Add)->Apply(HistorySizes);
BENCHMARK(History_Update)->Apply(HistorySizes);
BENCHMARK(History_Delete)->Apply(HistorySizes);
BENCHMARK(History_MoveUp)->Apply(HistorySizes);
BENCHMARK(History_MoveDown)->Apply(HistorySizes);
BENCHMARK(History_SortRelation)->Apply(HistorySizes);
BENCHMARK(History_SortTime)->Apply(HistorySizes);
BENCHMARK(History_Header)->Apply(HistorySizes);
BENCHMARK(OneTrain_Update)->Apply(OneTrainSizes);
BENCHMARK(OneTrain_Update)->Name("OneTrain_Update_Floor")->Apply(OneTrainFloorSizes);
BENCHMARK(OneTrain_Add)->Apply(OneTrainSizes);
BENCHMARK(OneTrain_Add)->Name("OneTrain_Add_Floor")->Apply(OneTrainFloorSizes);
BENCHMARK(OneTrain_Delete)->Apply(OneTrainSizes);
BENCHMARK(OneTrain_Delete)->Name("OneTrain_Delete_Floor")->Apply(OneTrainFloorSizes);
BENCHMARK(OneTrain_MoveUp)->Apply(OneTrainSizes);
BENCHMARK(OneTrain_MoveUp)->Name("OneTrain_MoveUp_Floor")->Apply(OneTrainFloorSizes);
BENCHMARK(OneTrain_MoveDown)->Apply(OneTrainSizes);
BENCHMARK(OneTrain_MoveDown)->Name("OneTrain_MoveDown_Floor")->Apply(OneTrainFloorSizes);

} // namespace

// The offscreen platform complains at every raise() of the chart window; the lines would bury
// the results.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    qt_message_output(type, context, message);
}

} // namespace roz::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(roz::bench::QuietOffscreen);
    if (argc == 2 && std::string_view(argv[1]).starts_with("--startup-child="))
        return roz::bench::StartupChild(argc, argv, std::string(argv[1]).substr(16));
    if (argc == 3 && std::string_view(argv[1]).starts_with("--memory-child="))
        return roz::bench::MemoryChild(argc, argv, argv[2], std::string_view(argv[1]).ends_with("=chart"));
    roz::bench::selfPath = std::filesystem::canonical("/proc/self/exe").string();
    QApplication app(argc, argv);
    // Opened files go to the recent files of a settings folder of the benchmarks' own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((roz::bench::BenchFolder() / "settings").string()));
    // Fonts, styles and the platform are loaded once by whichever window comes first; neither
    // start-up benchmark should pay for them alone.
    {
        QMainWindow warmUp;
        warmUp.setCentralWidget(new QLabel(QStringLiteral("Parametry pociągu"))); // loads the fonts
        roz::bench::ShowAndSettle(warmUp);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
