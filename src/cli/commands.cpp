// The commands check, conflicts, list, resave and diff.
#include "cli/commands.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "chart/line_track_conflicts.h"
#include "cli/modules.h"
#include "cli/output.h"
#include "cli/report.h"
#include "cli/user_locale.h"
#include "file/checks.h"
#include "file/timetable_diff.h"
#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "model/change_text.h"
#include "model/conflicts.h"
#include "model/cp1250.h"
#include "model/row_texts.h"

namespace roz::cli {
namespace {

// The kinds of the JSON form's objects.
constexpr const char* kWarningKind = "warning";
// AddFindings and Findings compare kinds by pointer, not by text, so a Finding must hold these
// very constants.
constexpr const char* kStationTrackKind = "station-track";
constexpr const char* kLineTrackKind = "line-track";

// A warning or a conflict, and what the JSON form calls it.
struct Finding {
    // The warning itself, with its text and the positions of its first and second trains.
    Warning Found;
    // One of the constants above, or "note".
    const char* Kind;
};

// Tags every warning with the kind. A conflict whose first train is kNoTrain is tagged "note"
// instead, but a plain warning never is.
std::vector<Finding> Findings(std::vector<Warning> warnings, const char* kind) {
    std::vector<Finding> findings;
    findings.reserve(warnings.size());
    for (Warning& warning : warnings) {
        // A conflict without a train is the line that says how many were left out.
        const bool note = warning.First == kNoTrain && kind != kWarningKind;
        findings.push_back({std::move(warning), note ? "note" : kind});
    }
    return findings;
}

// Sorted as the warnings window sorts their texts, each keeping its trains and its kind; equal
// texts keep their order.
std::vector<Finding> SortedFindings(std::vector<Finding> findings) {
    std::vector<std::string> texts;
    texts.reserve(findings.size());
    for (const Finding& finding : findings)
        texts.push_back(finding.Found.Text);
    texts = SortWarningsForUser(std::move(texts));
    std::unordered_map<std::string_view, std::deque<std::size_t>> places;
    for (std::size_t i = 0; i < findings.size(); ++i)
        places[findings[i].Found.Text].push_back(i);
    std::vector<std::size_t> order;
    order.reserve(texts.size());
    for (const std::string& text : texts) {
        // at() relies on each sorted text being one of the input texts.
        std::deque<std::size_t>& same = places.at(text);
        order.push_back(same.front());
        same.pop_front();
    }
    std::vector<Finding> sorted;
    sorted.reserve(order.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(findings[i]));
    return sorted;
}

void AddFindings(JsonArray& array, const std::string& label, const TrainVector& trains,
                 const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) {
        const Warning& found = finding.Found;
        JsonObject object;
        object.Text("file", label).Text("kind", finding.Kind).Field("message", found.Text);
        // Only a finding with a train gets train details. Notes have none.
        if (found.First != kNoTrain) {
            object.Object("train", TrainJson(trains, found.First));
            const TTrain& first = trains[static_cast<std::size_t>(found.First)];
            // The track comes from the first train's field, with blanks trimmed: the station track
            // or the line tracks, by kind.
            if (finding.Kind == kStationTrackKind) object.Field("track", TrimBlanks(first.StationTrack));
            if (finding.Kind == kLineTrackKind) object.Field("track", TrimBlanks(first.LineTracks));
        }
        if (found.Second != kNoTrain) object.Object("other_train", TrainJson(trains, found.Second));
        array.Add(object);
    }
}

// Runs `find` on every file and prints what it found, each line after the file's name, or as
// JSON: 1 when any file gave a line, 2 when any file failed.
template <class Find>
int RunOverFiles(const Options& options, const std::optional<std::string>& route, Find find) {
    // The exit code is the worst seen over all files. Findings raise it with max, and a failed
    // file sets it to kExitError directly. Each file's route is worked out from that file's own
    // station names.
    Report report(options);
    int worst = kExitSuccess;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        const std::string label = LabelOf(options, i);
        try {
            std::vector<std::string> stations;
            const Timetable timetable = LoadNamed(options.files[i], &stations);
            std::vector<Finding> findings = find(timetable, RouteDefinitionFor(route, stations));
            if (!findings.empty()) worst = std::max(worst, kExitWarnings);
            if (report.Json()) {
                // JSON sorts whole findings so that each keeps its trains and kind. Text mode
                // sorts only the strings.
                if (!options.unsorted) findings = SortedFindings(std::move(findings));
                AddFindings(report.Array(), label, timetable.Trains, findings);
                continue;
            }
            std::vector<std::string> lines;
            lines.reserve(findings.size());
            for (Finding& finding : findings)
                lines.push_back(std::move(finding.Found.Text));
            if (!options.unsorted) lines = SortWarningsForUser(std::move(lines));
            const std::string prefix = FilePrefix(label);
            for (const std::string& line : lines)
                PrintFieldsLine(prefix, {&line, 1});
        } catch (const ModuleError&) {
            // A ModuleError ends the whole run instead of being reported against one file.
            throw; // the run's fault, not the file's
        } catch (const std::exception& error) {
            report.FileError(label, error);
            worst = kExitError;
        }
    }
    report.Finish();
    return worst;
}

// The JSON name of each change kind. Every ChangeKind value returns in the switch, so the last
// line is reached only for a value outside the enum.
const char* ChangeKindName(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Header:
        return "header";
    case ChangeKind::Order:
        return "order";
    case ChangeKind::Added:
        return "added";
    case ChangeKind::Removed:
        return "removed";
    case ChangeKind::Moved:
        return "moved";
    case ChangeKind::Changed:
        return "changed";
    }
    return "changed";
}

} // namespace

// Checks first with '.' as the decimal separator. It asks the user's locale and checks again only
// when there are warnings and the separator differs, so the texts then show the user's separator.
int RunCheck(const Options& options) {
    // The separator shows only in warnings, so a clean file never asks the locale for it.
    return RunOverFiles(options, EncodedRoute(options),
                        [](const Timetable& timetable, const std::string& route) {
                            std::vector<Warning> warnings = CheckTimetableWarnings(timetable, route, '.');
                            if (!warnings.empty()) {
                                const char separator = UserDecimalSeparator();
                                if (separator != '.')
                                    warnings = CheckTimetableWarnings(timetable, route, separator);
                            }
                            return Findings(std::move(warnings), kWarningKind);
                        });
}

// Station-track conflicts come first, then line-track ones. Without --unsorted, both are sorted
// together by RunOverFiles.
int RunConflicts(const Options& options) {
    return RunOverFiles(
        options, DrawableRoute(options), [](const Timetable& timetable, const std::string& route) {
            std::vector<Finding> findings =
                Findings(StationTrackConflictWarnings(timetable.Trains), kStationTrackKind);
            for (Finding& line : Findings(LineTrackConflictWarnings(timetable.Trains, route), kLineTrackKind))
                findings.push_back(std::move(line));
            return findings;
        });
}

// Text mode prints the header row, then one row per train, stopping once OutputGone reports a
// closed output. It returns without Finish, while JSON mode finishes the report.
int RunList(const Options& options) {
    Report report(options);
    const std::string label = LabelOf(options, 0);
    Timetable loaded;
    const Timetable* timetable = &loaded;
    try {
        loaded = LoadNamed(options.files.front());
    } catch (const std::exception& error) {
        report.FileError(label, error);
        report.Finish();
        return kExitError;
    }
    if (!report.Json()) {
        PrintFieldsLine({}, TrainListHeaders());
        for (const TTrain& train : timetable->Trains) {
            if (OutputGone()) break;
            PrintFieldsLine({}, TrainRowTexts(train));
        }
        return kExitSuccess;
    }
    const TrainRow& headers = TrainListHeaders();
    for (std::size_t i = 0; i < timetable->Trains.size() && !OutputGone(); ++i) {
        const TrainRow cells = TrainRowTexts(timetable->Trains[i]);
        JsonObject row;
        // Each cell is keyed by its column header, converted from CP1250 to UTF-8.
        for (std::size_t column = 0; column < cells.size(); ++column)
            row.Field(Cp1250ToUtf8(headers[column]), cells[column]);
        report.Array().Add(JsonObject()
                               .Text("file", label)
                               .Text("kind", "train")
                               .Object("train", TrainJson(timetable->Trains, static_cast<std::int32_t>(i)))
                               .Object("cells", row));
    }
    report.Finish();
    return kExitSuccess;
}

int RunDiff(const Options& options) {
    // git difftool names a file that is new or deleted on one side /dev/null: an empty text.
    Report report(options);
    Timetable loaded[2];
    const Timetable* versions[2] = {&loaded[0], &loaded[1]};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& name = options.files[i];
        try {
            // ReadTimetable on empty input gives the timetable that /dev/null stands for.
            loaded[i] = name == "/dev/null" ? ReadTimetable({}) : LoadNamed(name);
        } catch (const std::exception& error) {
            report.FileError(LabelOf(options, i), error);
            report.Finish();
            return kExitError;
        }
    }
    // The lines name the newer version, or the older one when there is no newer (a deleted file).
    const std::string label = LabelOf(options, options.files[1] == "/dev/null" ? 0 : 1);
    const std::vector<TimetableChange> changes = DiffTimetables(*versions[0], *versions[1]);
    if (!report.Json()) {
        const std::string prefix = FilePrefix(label);
        for (const TimetableChange& change : changes)
            PrintLine(prefix + EscapeText(ChangeTextUtf8(change)));
        return changes.empty() ? kExitSuccess : kExitWarnings;
    }
    for (const TimetableChange& change : changes) {
        JsonObject object;
        object.Text("file", label)
            .Text("old_file", LabelOf(options, 0))
            .Text("kind", ChangeKindName(change.Kind))
            .Text("message", ChangeTextUtf8(change));
        // The train comes from the new version when it exists there, otherwise from the old one,
        // as for a removed train.
        if (change.NewPosition >= 0)
            object.Object("train",
                          TrainJson(versions[1]->Trains, static_cast<std::int32_t>(change.NewPosition)));
        else if (change.OldPosition >= 0)
            object.Object("train",
                          TrainJson(versions[0]->Trains, static_cast<std::int32_t>(change.OldPosition)));
        if (change.OldPosition >= 0) object.Number("old_position", change.OldPosition);
        if (change.NewPosition >= 0) object.Number("new_position", change.NewPosition);
        // Only a field-level change has a label, and then it also has the old and new values.
        if (!change.Label.empty())
            object.Field("field", change.Label).Field("old", change.Before).Field("new", change.After);
        report.Array().Add(object);
    }
    report.Finish();
    return changes.empty() ? kExitSuccess : kExitWarnings;
}

// A failure to read or to write is reported under its own file's label through a temporary Report.
// Nothing is written after a failed read.
int RunResave(const Options& options) {
    Timetable loaded;
    const Timetable* timetable = &loaded;
    try {
        loaded = LoadNamed(options.files[0]);
    } catch (const std::exception& error) {
        Report(options).FileError(LabelOf(options, 0), error);
        return kExitError;
    }
    try {
        WriteTimetableFile(ToPath(options.files[1]), *timetable);
    } catch (const std::exception& error) {
        Report(options).FileError(LabelOf(options, 1), error);
        return kExitError;
    }
    return kExitSuccess;
}

} // namespace roz::cli
