// --route checked once, as the chart reads it, for the commands that draw or follow the chart.
#include <stdexcept>

#include "chart/chart_layout.h"
#include "cli/commands.h"

namespace roz::cli {

std::optional<std::string> DrawableRoute(const Options& options) {
    std::optional<std::string> route = EncodedRoute(options);
    if (!route) return route;
    try {
        LayoutChartRuns(TrainVector{}, *route);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // The reader's text stays as it is, after the option it came from.
        throw std::runtime_error(std::string("Opcja --route: ") + error.what());
    }
    return route;
}

} // namespace roz::cli
