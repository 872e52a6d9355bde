// Station route definitions: the remembered pairs, their lookup and the definition grammar.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace roz {

struct RouteDefinition {
    std::string Station;
    std::string Definition;
    bool operator==(const RouteDefinition&) const = default;
};

// The program-wide list with its write flag. Never empty after LoadRouteDefinitions.
struct RouteDefinitions {
    std::vector<RouteDefinition> Entries;
    bool RouteFileWritable = true;
};

// One line section beside the station. The length stays text until the chart converts it,
// so that a conversion message can name the item.
struct RouteSection {
    std::string Post;
    std::string Length;
    bool operator==(const RouteSection&) const = default;
};

struct RouteSections {
    std::vector<RouteSection> LeftSections;
    std::vector<RouteSection> RightSections;
};

// Cuts a route definition at its last ";" into left and right sections.
RouteSections SplitRouteDefinition(std::string_view definition);

// The definition the route box takes when the station box changes to `station`:
// the last exact match, else the first match after folding; nothing when none matches.
std::optional<std::string> LookupRouteDefinition(std::string_view station,
                                                 const std::vector<RouteDefinition>& entries);

// The same lookup for many stations in one list: each entry's station is folded once, and a
// lookup is a search in two maps instead of a walk through every entry. The entries must
// outlive the index and stay unchanged.
class RouteDefinitionIndex {
  public:
    explicit RouteDefinitionIndex(const std::vector<RouteDefinition>& entries);
    std::optional<std::string> Lookup(std::string_view station) const;

  private:
    const std::vector<RouteDefinition>& entries_;
    // The position of each station's last entry.
    std::unordered_map<std::string_view, size_t> lastExact_;
    // By folded station, the positions of the entries with a definition, in order.
    std::unordered_map<std::string, std::vector<size_t>> folded_;
};

// Reads the lines of szlaki.tmp into entries (unusable lines skipped).
std::vector<RouteDefinition> ParseRouteDefinitionsText(std::string_view bytes);

// The text of szlaki.tmp for the entries: "Station Definition" CR LF per entry.
std::string FormatRouteDefinitionsText(const std::vector<RouteDefinition>& entries);

// Called by every save before szlaki.tmp is written: appends (station, definition) without
// spaces when both are non-empty and the lookup for that station would not already give exactly
// that definition, so that the next load of this station fills the route box with it.
// Returns whether an entry was appended.
bool RememberRouteDefinition(RouteDefinitions& routes, std::string_view station, std::string_view definition);

} // namespace roz
