// The recovery file: the whole document, losslessly (every value exactly as held, which the
// timetable format cannot promise: "none", underscores, MaxEarly's sign, the year beside a
// date), with the name of the file it belongs to and the time it was taken.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/file_identity.h"
#include "model/train.h"

namespace roz {

struct RecoveredDocument {
    Timetable Document;
    std::string FileName; // the document's file as the system names it; empty for none
    std::string SavedAt;  // ISO 8601 UTC, when the recovery file was taken
    // The file as the editor had loaded or last saved it, so that a save of the recovered
    // document still notices what another program changed in the file meanwhile.
    FileIdentity FileState;
    // The route definition in use (the route box's text); none in a file of an editor that did
    // not keep it.
    std::optional<std::string> RouteDefinition;
};

// The beginning of a recovery file: its mark, the file name, the time, the identity of the
// file, the header, the route definition and the number of trains that follow.
void AppendRecoveryPreamble(std::string& out, std::string_view fileName, std::string_view savedAt,
                            const TimetableHeader& header, size_t trainCount,
                            const FileIdentity& fileState = {}, std::string_view routeDefinition = {});

// Trains [from, to) of the document; called in slices so that a large document is taken
// without holding up the editor.
void AppendRecoveryTrains(std::string& out, const TrainVector& trains, size_t from, size_t to);

// The whole file in one go.
std::string BuildRecoveryText(const RecoveredDocument& recovered);

// Reads a recovery file's bytes; throws std::runtime_error (Polish) when they are not one, also
// when the file it names is no absolute path or holds a NUL. A file of the version before the
// route definition was kept reads without one.
RecoveredDocument ParseRecoveryText(std::string_view bytes);

} // namespace roz
