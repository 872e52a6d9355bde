// The route definition a command works with: --route, or what the editor would show.
#include <cstdio>
#include <stdexcept>

#include "cli/commands.h"
#include "file/route_file.h"
#include "model/cp1250.h"
#include "model/route_definitions.h"
#include "model/route_file_location.h"
#include "model/train_entry.h"

namespace roz::cli {
namespace {

// szlaki.tmp is read once per run, from where the editor keeps it.
const RouteDefinitions& StoredRouteDefinitions() {
    static const RouteDefinitions routes = [] {
        RouteDefinitions loaded;
        LoadRouteDefinitions(loaded, RunningRouteFilePath(), TimetableHeader{}.Station,
                             kStartRouteDefinition);
        return loaded;
    }();
    return routes;
}

// The character a message names as "U+00XX": at least four hexadecimal digits, capitals.
std::string CodePointName(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

} // namespace

std::optional<std::string> EncodedRoute(const Options& options) {
    if (!options.route) return std::nullopt;
    const std::string& text = *options.route;
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        // A byte that is no UTF-8 is named as the replacement character U+FFFD.
        char32_t character = 0xFFFD;
        if (length == 1) {
            character = static_cast<unsigned char>(text[pos]);
        } else if (length > 1) {
            character = static_cast<unsigned char>(text[pos]) & (0x7F >> length);
            for (std::size_t i = 1; i < length; ++i)
                character = (character << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
        }
        const int byte = UnicodeToCp1250(character);
        if (byte < 0)
            throw std::runtime_error("Definicja szlaku zawiera znak spoza strony kodowej 1250 (" +
                                     CodePointName(character) + ")");
        bytes.push_back(static_cast<char>(byte));
        pos += std::max<std::size_t>(length, 1);
    }
    return bytes;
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
