// The commands shift and series: read a timetable, change it as the editor's commands for many
// trains do, and write it whole or not at all.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/report.h"
#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "model/cp1250.h"
#include "model/list_operations.h"
#include "model/series.h"

namespace roz::cli {
namespace {

// The timetable of the input file ("-": standard input), or nothing when it could not be read,
// which is reported. roz ends as soon as the command is done: the document goes with the process
// instead of being freed text by text.
Timetable* LoadedTimetable(const Options& options) {
    try {
        return new Timetable(LoadNamed(options.files.front()));
    } catch (const std::exception& error) {
        Report(options).FileError(LabelOf(options, 0), error);
        return nullptr;
    }
}

// Writes the changed timetable to -o; false when it could not, which is reported.
bool Written(const Options& options, const Timetable& timetable) {
    try {
        WriteTimetableFile(ToPath(*options.Edit.Output), timetable);
        return true;
    } catch (const std::exception& error) {
        Report(options).FileError(*options.Edit.Output, error);
        return false;
    }
}

// A number from the command line as the file holds it (code page 1250); nothing when it has a
// character the code page lacks, so that no train can have it.
std::optional<std::string> NumberInFile(const std::string& argument) {
    std::string bytes = Utf8ToCp1250ForMessage(argument);
    if (Cp1250ToUtf8(bytes) != argument) return std::nullopt;
    return bytes;
}

void PrintUnknownNumbers(const Options& options, const std::vector<std::string>& numbers) {
    std::string quoted;
    for (const std::string& number : numbers)
        quoted += (quoted.empty() ? "„" : ", „") + Quoted(number) + "”";
    PrintError(FilePrefix(LabelOf(options, 0)) +
               (numbers.size() == 1 ? "Brak pociągu o numerze " : "Brak pociągów o numerach ") + quoted +
               ".");
}

} // namespace

int RunShift(const Options& options) {
    const EditOptions& edit = options.Edit;
    Timetable* const loaded = LoadedTimetable(options);
    if (!loaded) return kExitError;
    Timetable& timetable = *loaded;
    std::vector<int32_t> positions;
    if (edit.Trains.empty()) {
        positions.resize(timetable.Trains.size());
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = static_cast<int32_t>(i);
    } else {
        // Every train whose number is listed moves; each listed number must name one at least.
        std::unordered_map<std::string, bool> found; // number in the file's bytes -> met
        for (const std::string& number : edit.Trains)
            if (std::optional<std::string> bytes = NumberInFile(number))
                found.emplace(std::move(*bytes), false);
        for (size_t i = 0; i < timetable.Trains.size(); ++i) {
            const auto entry = found.find(timetable.Trains[i].Number.str());
            if (entry == found.end()) continue;
            entry->second = true;
            positions.push_back(static_cast<int32_t>(i));
        }
        std::vector<std::string> unknown;
        for (const std::string& number : edit.Trains) {
            const std::optional<std::string> bytes = NumberInFile(number);
            if ((!bytes || !found.at(*bytes)) &&
                std::find(unknown.begin(), unknown.end(), number) == unknown.end())
                unknown.push_back(number);
        }
        if (!unknown.empty()) {
            PrintUnknownNumbers(options, unknown);
            return kExitError;
        }
    }
    ShiftTrainTimes(timetable.Trains, positions, edit.Minutes);
    return Written(options, timetable) ? kExitSuccess : kExitError;
}

int RunSeries(const Options& options) {
    const EditOptions& edit = options.Edit;
    Timetable* const loaded = LoadedTimetable(options);
    if (!loaded) return kExitError;
    Timetable& timetable = *loaded;
    const std::optional<std::string> number = NumberInFile(*edit.Train);
    size_t source = 0;
    while (source < timetable.Trains.size() && (!number || timetable.Trains[source].Number != *number))
        ++source;
    if (source == timetable.Trains.size()) {
        PrintUnknownNumbers(options, {*edit.Train});
        return kExitError;
    }
    const SeriesSpec spec = {edit.Count, edit.Every, edit.NumberStep};
    if (const std::optional<std::string> refusal = SeriesRefusal(timetable.Trains[source], spec)) {
        Report(options).FileError(LabelOf(options, 0), std::invalid_argument(*refusal));
        return kExitError;
    }
    InsertTrains(timetable.Trains, static_cast<int32_t>(source + 1),
                 MakeSeries(timetable.Trains[source], spec));
    return Written(options, timetable) ? kExitSuccess : kExitError;
}

} // namespace roz::cli
