// Benchmarks of the main window on the offscreen platform: start-up against a bare QMainWindow,
// and single commands on timetables of 1 000 and 10 000 trains, each measured until the
// events it caused (list rebuild, repaint) have been processed.
#include "bench/bench_files.h"
#include "bench/generator.h"
#include "ui/Unit1.h"
#include "ui/dialogs.h"
#include "ui/train_list_model.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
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

// Answers every question with Yes and keeps nothing: a command never waits on a modal loop.
class SilentDialogs : public Dialogs {
  public:
    void Message(const QString& text) override { LastMessage = text; }
    bool Question(const QString&, const QString&) override { return true; }
    void Error(const QString& text) override { LastMessage = text; }
    std::optional<int32_t> ChooseColor(int32_t) override { return std::nullopt; }
    std::optional<FileDialogAnswer> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FileDialogAnswer> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
    QString LastMessage;
};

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

int StartupChild(int argc, char** argv, const std::string& what) {
    QApplication app(argc, argv);
    if (what == "form") {
        SilentDialogs dialogs;
        TForm1 form(dialogs, RouteFilePath());
        ShowAndSettle(form);
    } else {
        QMainWindow window;
        window.resize(kStartClientWidth, kStartClientHeight);
        ShowAndSettle(window);
    }
    return 0;
}

// The window alone, in a running application whose fonts and styles are loaded.
void Window_StartupWarm(benchmark::State& state) {
    SilentDialogs dialogs;
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>(dialogs, RouteFilePath());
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

struct ShownWindow {
    SilentDialogs Dialogs;
    std::unique_ptr<TForm1> Form;

    explicit ShownWindow(int trains) {
        Form = std::make_unique<TForm1>(Dialogs, RouteFilePath());
        ShowAndSettle(*Form);
        Form->Trains = SharedTimetable(trains).Trains;
        Form->RefreshTrainGrid();
        QCoreApplication::processEvents();
    }
};

int Trains(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

// One page down (and back up at the end) with the list drawn again.
void Window_Scroll(benchmark::State& state) {
    ShownWindow window(Trains(state));
    TrainGridView* grid = window.Form->StringGrid1;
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
}

// "Aktualizuj" of a train in the middle of the list.
void Window_Update(benchmark::State& state) {
    ShownWindow window(Trains(state));
    window.Form->ShowTrain(Trains(state) / 2, true);
    for (auto _ : state) {
        window.Form->Button2Click();
        QCoreApplication::processEvents();
    }
    if (!window.Dialogs.LastMessage.isEmpty()) state.SkipWithError("the update was refused");
}

// "Dodaj" after a train in the middle; the added train is taken out again outside the measurement.
void Window_Add(benchmark::State& state) {
    ShownWindow window(Trains(state));
    const int32_t middle = Trains(state) / 2;
    window.Form->ShowTrain(middle, true);
    for (auto _ : state) {
        window.Form->Button1Click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.Form->Trains.erase(window.Form->Trains.begin() + middle + 1);
        window.Form->RefreshTrainGrid();
        window.Form->ShowTrain(middle, true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!window.Dialogs.LastMessage.isEmpty()) state.SkipWithError("the train was refused");
}

void Commands(benchmark::internal::Benchmark* b) {
    b->ArgNames({"trains"})->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(Window_Startup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_Startup_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_StartupWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_StartupWarm_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_Scroll)->Apply(Commands);
BENCHMARK(Window_Update)->Apply(Commands);
BENCHMARK(Window_Add)->Apply(Commands);

} // namespace
} // namespace roz::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::string_view(argv[1]).starts_with("--startup-child="))
        return roz::bench::StartupChild(argc, argv, std::string(argv[1]).substr(16));
    roz::bench::selfPath = std::filesystem::canonical("/proc/self/exe").string();
    QApplication app(argc, argv);
    // Fonts, styles and the platform are loaded once by whichever window comes first; neither
    // start-up benchmark should pay for them alone.
    {
        QMainWindow warmUp;
        roz::bench::ShowAndSettle(warmUp);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
