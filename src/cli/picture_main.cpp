// The entry of roz-chart.so: the chart and tracks commands with the Qt Gui they need.
#include <QGuiApplication>
#include <exception>

#include "cli/commands.h"
#include "cli/lack_of_memory.h"
#include "cli/modules.h"
#include "cli/output.h"
#include "cli/qt_messages.h"

extern "C" __attribute__((visibility("default"))) int RozRunPictureCommand(int& argc, char** argv,
                                                                           const roz::cli::Options& options) {
    using namespace roz::cli;
    qInstallMessageHandler(QtMessages);
    // Qt's own failed allocations end the process through std::terminate.
    ReportLackOfMemoryOnTerminate();
    // No display needed: the display-less platform unless the user has chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        return *options.command == Command::Tracks ? RunTracks(options) : RunChart(options);
    } catch (const std::exception& error) {
        PrintError(ErrorText(error));
        return kExitError;
    }
}

// The type the module promises is the one roz calls.
static_assert(std::is_same_v<decltype(&RozRunPictureCommand), roz::cli::PictureEntry>);
