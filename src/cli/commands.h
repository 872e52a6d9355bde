// roz's commands; each returns the process's exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "model/train.h"

namespace roz::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitWarnings = 1;
inline constexpr int kExitError = 2;

int RunCheck(const Options& options);
int RunConflicts(const Options& options);
int RunList(const Options& options);
int RunResave(const Options& options);
int RunChart(const Options& options);
int RunDiff(const Options& options);
int RunTracks(const Options& options);

// The --route text in code page 1250, or nothing without --route. Throws when it has a
// character that code page 1250 cannot hold.
std::optional<std::string> EncodedRoute(const Options& options);

// The same, checked as the chart reads a definition: one it cannot draw throws a message that
// names the option ("Opcja --route: 'x' is not a valid integer value"). For the commands that
// lay out the chart (conflicts, chart).
std::optional<std::string> DrawableRoute(const Options& options);

// The route definition for a timetable: --route as given, else what the editor's route box
// shows after opening the file right after start-up; `headerStations` as the reader gives them.
std::string RouteDefinitionFor(const std::optional<std::string>& route,
                               const std::vector<std::string>& headerStations);

} // namespace roz::cli
