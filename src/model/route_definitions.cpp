// Station route definitions: the definition grammar, the station lookup, the szlaki.tmp text
// and the rule that remembers the current pair after a save.
#include "model/route_definitions.h"

#include "model/text.h"

#include <algorithm>

namespace roz {

namespace {

// Items read in pairs (post, length); an odd last item has no length and is ignored.
std::vector<RouteSection> SectionsOf(std::string_view part) {
    const std::vector<std::string> items = SplitTokens(part, ',');
    std::vector<RouteSection> sections;
    sections.reserve(items.size() / 2);
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        sections.push_back({items[i], items[i + 1]});
    return sections;
}

} // namespace

RouteSections SplitRouteDefinition(std::string_view definition) {
    RouteSections result;
    const size_t cut = definition.rfind(';');
    if (cut == std::string_view::npos) {
        result.LeftSections = SectionsOf(definition);
    } else {
        result.LeftSections = SectionsOf(definition.substr(0, cut));
        result.RightSections = SectionsOf(definition.substr(cut + 1));
    }
    return result;
}

std::optional<std::string> LookupRouteDefinition(std::string_view station,
                                                 const std::vector<RouteDefinition>& entries) {
    // The last exact match wins, even over an earlier folded match; without one, the first
    // folded match stands. The station is folded once, not once per entry.
    const std::string foldedStation = FoldPolish(station);
    std::string found;
    for (const RouteDefinition& entry : entries) {
        if (entry.Station == station)
            found = entry.Definition;
        else if (found.empty() && FoldPolish(entry.Station) == foldedStation)
            found = entry.Definition;
    }
    if (found.empty()) return std::nullopt;
    return found;
}

RouteDefinitionIndex::RouteDefinitionIndex(const std::vector<RouteDefinition>& entries) : entries_(entries) {
    lastExact_.reserve(entries.size());
    folded_.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        lastExact_[entries[i].Station] = i;
        if (!entries[i].Definition.empty()) folded_[FoldPolish(entries[i].Station)].push_back(i);
    }
}

std::optional<std::string> RouteDefinitionIndex::Lookup(std::string_view station) const {
    // As LookupRouteDefinition walks the entries: an exact match sets the definition, even an
    // empty one; a folded match sets it only while it is empty. So the last exact match stands
    // unless its definition is empty, and then the first folded match after it with a
    // definition; without an exact match, the first folded match with a definition.
    size_t from = 0;
    if (const auto exact = lastExact_.find(station); exact != lastExact_.end()) {
        const std::string& definition = entries_[exact->second].Definition;
        if (!definition.empty()) return definition;
        from = exact->second + 1;
    }
    const auto folded = folded_.find(FoldPolish(station));
    if (folded == folded_.end()) return std::nullopt;
    const auto first = std::lower_bound(folded->second.begin(), folded->second.end(), from);
    if (first == folded->second.end()) return std::nullopt;
    return entries_[*first].Definition;
}

std::vector<RouteDefinition> ParseRouteDefinitionsText(std::string_view bytes) {
    std::vector<RouteDefinition> entries;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        if (pos < bytes.size()) {
            const bool carriageReturn = bytes[pos] == '\r';
            ++pos;
            if (carriageReturn && pos < bytes.size() && bytes[pos] == '\n') ++pos;
        }

        // Station before the first space, definition after it with every further space
        // dropped; a line with either part empty is not an entry.
        const size_t space = line.find(' ');
        if (space == std::string_view::npos || space == 0) continue;
        std::string definition = RemoveSpaces(line.substr(space + 1));
        if (definition.empty()) continue;
        entries.push_back({std::string(line.substr(0, space)), std::move(definition)});
    }
    return entries;
}

std::string FormatRouteDefinitionsText(const std::vector<RouteDefinition>& entries) {
    std::string text;
    for (const RouteDefinition& entry : entries) {
        text += entry.Station;
        text += ' ';
        text += entry.Definition;
        text += "\r\n";
    }
    return text;
}

bool RememberRouteDefinition(RouteDefinitions& routes, std::string_view station,
                             std::string_view definition) {
    // What is compared is the pair as it would be stored, spaces removed: the lookup of the
    // stored station must already give the stored definition. Comparing the box texts instead
    // would append " Ab" / "Tw, 3" as ("Ab", "Tw,3") again at every save, because the lookup
    // of " Ab" never finds "Ab". The stored station is what a later lookup finds (Ab typed
    // without the blank), and it then gives exactly the stored definition.
    std::string storedStation = RemoveSpaces(station);
    std::string storedDefinition = RemoveSpaces(definition);
    if (storedStation.empty() || storedDefinition.empty()) return false;
    // A line end inside either text would split the entry into two lines of szlaki.tmp that
    // read back as something else; such a pair is not remembered.
    if (storedStation.find_first_of("\r\n") != std::string::npos ||
        storedDefinition.find_first_of("\r\n") != std::string::npos)
        return false;
    const std::optional<std::string> current = LookupRouteDefinition(storedStation, routes.Entries);
    if (current && *current == storedDefinition) return false;
    routes.Entries.push_back({std::move(storedStation), std::move(storedDefinition)});
    return true;
}

} // namespace roz
