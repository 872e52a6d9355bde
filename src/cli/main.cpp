// roz: batch work on ZEVO timetables (check, conflicts, list, chart, tracks, resave, diff) with the
// editor's own logic.
#include <QCoreApplication>
#include <QStringList>
#include <exception>
#include <memory>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/picture_module.h"
#include "file/atomic_file.h"

namespace {

using namespace roz::cli;

// Qt's own remarks (a missing runtime folder, font substitutions) are not the user's business;
// only its serious messages reach standard error.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) PrintError(message);
}

int Dispatch(const Options& options) {
    switch (*options.command) {
    case Command::Check:
        return RunCheck(options);
    case Command::Conflicts:
        return RunConflicts(options);
    case Command::List:
        return RunList(options);
    case Command::Chart:
    case Command::Tracks:
        break; // drawn by the picture module
    case Command::Resave:
        return RunResave(options);
    case Command::Diff:
        return RunDiff(options);
    }
    return kExitError;
}

} // namespace

int main(int argc, char** argv) {
    // Ctrl+C, a closed terminal or a kill during a save leave no temporary file, and output
    // over the file-size limit fails with a message.
    roz::InstallSaveSignalHandlers();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeArgument(argv[i]));

    Options options;
    try {
        options = ParseArguments(arguments);
    } catch (const UsageError& error) {
        PrintError(QString::fromUtf8(error.what()));
        return kExitError;
    }
    if (options.version) {
        PrintLine(QStringLiteral("roz " ROZ_VERSION));
        return FinishOutput() ? kExitSuccess : kExitError;
    }
    if (options.help || !options.command) {
        PrintLine(options.command ? CommandHelp(*options.command).chopped(1) : GeneralHelp().chopped(1));
        return FinishOutput() ? kExitSuccess : kExitError;
    }

    // Only the chart and the track diagram need fonts and images: they run in a module of their
    // own with a QGuiApplication. The other commands start no GUI platform and load no Qt Gui.
    qInstallMessageHandler(QtMessages);
    if (*options.command == Command::Chart || *options.command == Command::Tracks) {
        const int status = RunPictureCommand(argc, argv, options);
        return FinishOutput() ? status : kExitError;
    }
    const QCoreApplication application(argc, argv);

    int status = kExitError;
    try {
        status = Dispatch(options);
    } catch (const std::exception& error) {
        PrintError(ErrorText(error));
        status = kExitError;
    }
    if (!FinishOutput()) status = kExitError;
    return status;
}
