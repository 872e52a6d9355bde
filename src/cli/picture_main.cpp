// The entry of roz-chart.so: the chart and tracks commands with the Qt Gui they need.
#include <QGuiApplication>
#include <exception>

#include "cli/commands.h"
#include "cli/modules.h"
#include "cli/output.h"

namespace {

// Qt's own remarks (a missing runtime folder, font substitutions) are not the user's business;
// only its serious messages reach standard error.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) roz::cli::PrintError(message.toStdString());
}

} // namespace

extern "C" __attribute__((visibility("default"))) int RozRunPictureCommand(int& argc, char** argv,
                                                                           const roz::cli::Options& options) {
    using namespace roz::cli;
    qInstallMessageHandler(QtMessages);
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
