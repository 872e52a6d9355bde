// The szlaki.tmp file beside the executable: loading and saving the route definitions.
#pragma once

#include <filesystem>
#include <string_view>

#include "model/route_definitions.h"

namespace roz {

// Fills the list from the file; with no usable entry (or an unreadable file) the list gets
// the one entry (startStation, startDefinition) exactly as passed in. Sets RouteFileWritable.
void LoadRouteDefinitions(RouteDefinitions& routes, const std::filesystem::path& file,
                          std::string_view startStation, std::string_view startDefinition);

// After a completed save: remembers the pair, then rewrites the file when the list has at
// least two entries and the file is writable; a failed write is silent and clears
// RouteFileWritable for the rest of the run.
void SaveRouteDefinitions(RouteDefinitions& routes, const std::filesystem::path& file,
                          std::string_view station, std::string_view definition);

} // namespace roz
