// The route definition a command works with: --route, or what the editor would show.
#include <stdexcept>

#include "cli/commands.h"
#include "cli/output.h"
#include "file/route_file.h"
#include "model/route_definitions.h"
#include "model/train_entry.h"
#include "qtcore/cp1250.h"
#include "qtcore/route_file_location.h"

namespace roz::cli {
namespace {

// szlaki.tmp is read once per run, from where the editor keeps it.
const RouteDefinitions& StoredRouteDefinitions() {
    static const RouteDefinitions routes = [] {
        RouteDefinitions loaded;
        LoadRouteDefinitions(loaded, ToPath(RouteFileLocation()), TimetableHeader{}.Station,
                             kStartRouteDefinition);
        return loaded;
    }();
    return routes;
}

} // namespace

std::optional<std::string> EncodedRoute(const Options& options) {
    if (!options.route) return std::nullopt;
    if (auto bytes = ToCp1250(*options.route)) return bytes;
    const auto units = FirstCharacterOutsideCp1250(*options.route).toUcs4();
    const QString code = QString::number(units.value(0), 16).toUpper().rightJustified(4, u'0');
    throw std::runtime_error("Definicja szlaku zawiera znak spoza strony kodowej 1250 (U+" +
                             code.toStdString() + ")");
}

std::string RouteDefinitionFor(const std::optional<std::string>& route,
                               const std::vector<std::string>& headerStations) {
    if (route) return *route;
    // What the editor's route box holds after opening the file right after start-up.
    return RouteDefinitionAfterLoad(TimetableHeader{}.Station, headerStations,
                                    StoredRouteDefinitions().Entries)
        .value_or(std::string(kStartRouteDefinition));
}

} // namespace roz::cli
