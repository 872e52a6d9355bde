// Loading and saving szlaki.tmp; every failure here is silent by design.
#include "file/route_file.h"

#include <exception>
#include <string>

#include "file/atomic_file.h"

namespace roz {

void LoadRouteDefinitions(RouteDefinitions& routes, const std::filesystem::path& file,
                          std::string_view startStation, std::string_view startDefinition) {
    routes.Entries.clear();
    routes.RouteFileWritable = true;
    try {
        routes.Entries = ParseRouteDefinitionsText(ReadWholeFile(file));
    } catch (const std::exception&) {
        // A file that cannot be read counts as a missing one.
    }
    if (routes.Entries.empty()) {
        routes.Entries.push_back({std::string(startStation), std::string(startDefinition)});
    }
}

void SaveRouteDefinitions(RouteDefinitions& routes, const std::filesystem::path& file,
                          std::string_view station, std::string_view definition) {
    RememberRouteDefinition(routes, station, definition);
    if (routes.Entries.size() < 2 || !routes.RouteFileWritable) return;
    try {
        WriteFileAtomically(file, FormatRouteDefinitionsText(routes.Entries));
    } catch (const std::exception&) {
        routes.RouteFileWritable = false;
    }
}

} // namespace roz
