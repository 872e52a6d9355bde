// The commands check, conflicts, list, resave and diff.
#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <malloc.h>

#include "chart/line_track_conflicts.h"
#include "cli/modules.h"
#include "cli/output.h"
#include "cli/user_locale.h"
#include "file/checks.h"
#include "file/fresh_pages.h"
#include "file/timetable_diff.h"
#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "model/change_text.h"
#include "model/conflicts.h"
#include "model/row_texts.h"

namespace roz::cli {
namespace {

// roz ends as soon as a command is done: the timetables it read stay until then and go back with
// the whole process, instead of being freed string by string (tens of strings a train). Only the
// latest in each place is kept, so that a run over many files holds one timetable at a time.
const Timetable& KeptUntilExit(Timetable timetable, std::size_t place = 0) {
    static auto* const kept = new std::array<std::optional<Timetable>, 2>;
    return kept->at(place).emplace(std::move(timetable));
}

// What a command builds after reading (warnings and their texts, the chart's runs) comes from the
// heap in small pieces, and a fresh process gets each new page of it by a page fault, which on a
// virtual machine costs more than the work done in the page. The heap is grown at once by about
// what the command takes for each train, its pages made present in one call, and kept: what is
// freed stays with the process, which ends soon.
void MakeHeapPresent(std::size_t trains, std::size_t bytesPerTrain) {
    // Larger blocks would come from a mapping of their own, not from the heap.
    constexpr std::size_t kMost = 16 << 20;
    constexpr std::size_t kFewest = 64 << 10;
    const std::size_t bytes = std::min(trains * bytesPerTrain, kMost);
    if (bytes < kFewest) return; // a few faults cost less
    ::mallopt(M_TRIM_THRESHOLD, INT_MAX);
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * bytes));
    if (void* room = std::malloc(bytes)) {
        MakePagesPresent(room, bytes);
        std::free(room);
    }
}

// Runs `find` on every file and prints its lines: the file's name and ": " before each when
// there are several files, 1 when any file gave a line, 2 when any file failed.
template <class Find> int RunOverFiles(const Options& options, std::size_t heapPerTrain, Find find) {
    const std::optional<std::string> route = EncodedRoute(options);
    const bool prefixed = options.files.size() > 1;
    int worst = kExitSuccess;
    for (const std::string& name : options.files) {
        const std::string prefix = prefixed ? DisplayText(name) + ": " : std::string();
        try {
            std::vector<std::string> stations;
            const Timetable& timetable = KeptUntilExit(LoadTimetableFile(ToPath(name), &stations));
            MakeHeapPresent(timetable.Trains.size(), heapPerTrain);
            std::vector<std::string> lines = find(timetable, RouteDefinitionFor(route, stations));
            if (!options.unsorted) lines = SortWarningsForUser(std::move(lines));
            for (const std::string& line : lines)
                PrintFieldsLine(prefix, {&line, 1});
            if (!lines.empty()) worst = std::max(worst, kExitWarnings);
        } catch (const ModuleError&) {
            throw; // the run's fault, not the file's
        } catch (const std::exception& error) {
            PrintError(prefix + ErrorText(error));
            worst = kExitError;
        }
    }
    return worst;
}

// About what the commands take from the heap for each train of a timetable of a thousand.
constexpr std::size_t kCheckHeapPerTrain = 128;
constexpr std::size_t kConflictsHeapPerTrain = 512;

} // namespace

int RunCheck(const Options& options) {
    // The separator shows only in warnings, so a clean file never asks the locale for it.
    return RunOverFiles(options, kCheckHeapPerTrain,
                        [](const Timetable& timetable, const std::string& route) {
                            std::vector<std::string> warnings = CheckTimetable(timetable, route, '.');
                            if (warnings.empty()) return warnings;
                            const char separator = UserDecimalSeparator();
                            return separator == '.' ? warnings : CheckTimetable(timetable, route, separator);
                        });
}

int RunConflicts(const Options& options) {
    return RunOverFiles(options, kConflictsHeapPerTrain,
                        [](const Timetable& timetable, const std::string& route) {
                            return WarningTexts(TimetableConflicts(timetable.Trains, route));
                        });
}

int RunList(const Options& options) {
    const Timetable& timetable = KeptUntilExit(LoadTimetableFile(ToPath(options.files.front())));
    PrintFieldsLine({}, TrainListHeaders());
    for (const TTrain& train : timetable.Trains)
        PrintFieldsLine({}, TrainRowTexts(train));
    return kExitSuccess;
}

int RunDiff(const Options& options) {
    // git difftool names a file that is new or deleted on one side /dev/null: an empty text.
    const Timetable* versions[2] = {};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& name = options.files[i];
        try {
            versions[i] =
                &KeptUntilExit(name == "/dev/null" ? ReadTimetable({}) : LoadTimetableFile(ToPath(name)), i);
        } catch (const std::exception& error) {
            PrintError(DisplayText(name) + ": " + ErrorText(error));
            return kExitError;
        }
    }
    const std::vector<TimetableChange> changes = DiffTimetables(*versions[0], *versions[1]);
    for (const TimetableChange& change : changes)
        PrintLine(EscapeText(ChangeTextUtf8(change)));
    return changes.empty() ? kExitSuccess : kExitWarnings;
}

int RunResave(const Options& options) {
    const Timetable& timetable = KeptUntilExit(LoadTimetableFile(ToPath(options.files[0])));
    WriteTimetableFile(ToPath(options.files[1]), timetable);
    return kExitSuccess;
}

} // namespace roz::cli
