// Fuzz target: the szlaki.tmp text (read, written, read again), the station lookup, the rule
// that remembers a pair and the route definition grammar.
#include "fuzz_check.h"
#include "model/route_definitions.h"

namespace {

void CheckSections(const std::vector<roz::RouteSection>& sections) {
    // Items come from the splitter, which never yields an empty one.
    for (const roz::RouteSection& section : sections)
        FUZZ_CHECK(!section.Post.empty() && !section.Length.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace roz;
    const std::string_view bytes = fuzz::AsText(data, size);

    const std::vector<RouteDefinition> entries = ParseRouteDefinitionsText(bytes);
    for (const RouteDefinition& entry : entries) {
        FUZZ_CHECK(!entry.Station.empty() && !entry.Definition.empty());
        FUZZ_CHECK(entry.Station.find_first_of(" \r\n") == std::string::npos);
        FUZZ_CHECK(entry.Definition.find_first_of(" \r\n") == std::string::npos);
        // Every remembered station finds a definition again.
        FUZZ_CHECK(LookupRouteDefinition(entry.Station, entries).has_value());
        const RouteSections sections = SplitRouteDefinition(entry.Definition);
        CheckSections(sections.LeftSections);
        CheckSections(sections.RightSections);
    }
    // What is written reads back as the same list.
    FUZZ_CHECK(ParseRouteDefinitionsText(FormatRouteDefinitionsText(entries)) == entries);

    // The input as a definition, and its two halves as the station and route boxes.
    const RouteSections sections = SplitRouteDefinition(bytes);
    CheckSections(sections.LeftSections);
    CheckSections(sections.RightSections);

    RouteDefinitions routes{entries, true};
    if (routes.Entries.empty()) routes.Entries.push_back({"Tw", "Sl,5;Ls,4,Bk,5"});
    const std::string_view station = bytes.substr(0, size / 2);
    const std::string_view definition = bytes.substr(size / 2);
    const size_t before = routes.Entries.size();
    const bool appended = RememberRouteDefinition(routes, station, definition);
    FUZZ_CHECK(routes.Entries.size() == before + (appended ? 1 : 0));
    if (appended) {
        // The pair just remembered is what the lookup now gives, and survives the file.
        const RouteDefinition& added = routes.Entries.back();
        FUZZ_CHECK(LookupRouteDefinition(added.Station, routes.Entries) == added.Definition);
        FUZZ_CHECK(ParseRouteDefinitionsText(FormatRouteDefinitionsText(routes.Entries)) == routes.Entries);
    }
    return 0;
}
