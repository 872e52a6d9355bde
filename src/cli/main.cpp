// roz: batch work on ZEVO timetables (check, conflicts, list, chart, tracks, resave, diff) with the
// editor's own logic. roz itself links the standard library and the core alone; what needs Qt
// is loaded from its modules only when a command needs it (see cli/modules.h).
#include <exception>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/modules.h"
#include "cli/output.h"
#include "file/atomic_file.h"

namespace {

using namespace roz::cli;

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

// A text without its last character (the help texts end with a line break that PrintLine adds).
std::string WithoutLastLineBreak(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

} // namespace

int main(int argc, char** argv) {
    KeepStandardStreams();
    // Ctrl+C, a closed terminal or a kill during a save leave no temporary file, and output
    // over the file-size limit fails with a message.
    roz::InstallSaveSignalHandlers();
    StartOutput();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);

    Options options;
    try {
        options = ParseArguments(arguments);
    } catch (const UsageError& error) {
        PrintError(error.what());
        return kExitError;
    }
    if (options.version) {
        PrintLine("roz " ROZ_VERSION);
        return FinishOutput() ? kExitSuccess : kExitError;
    }
    if (options.help || !options.command) {
        PrintLine(WithoutLastLineBreak(options.command ? CommandHelp(*options.command) : GeneralHelp()));
        return FinishOutput() ? kExitSuccess : kExitError;
    }

    // Only the chart and the track diagram need fonts and images: they run in a module of their
    // own with a QGuiApplication.
    if (*options.command == Command::Chart || *options.command == Command::Tracks) {
        const int status = RunPictureCommand(argc, argv, options);
        return FinishOutput() ? status : kExitError;
    }

    int status = kExitError;
    try {
        status = Dispatch(options);
    } catch (const ModuleError& error) {
        PrintError(error.what());
        status = kExitError;
    } catch (const std::exception& error) {
        PrintError(ErrorText(error));
        status = kExitError;
    }
    if (!FinishOutput()) status = kExitError;
    return status;
}
