// Tests of the route definitions: grammar, station lookup, szlaki.tmp text and the remember rule.
#include "model/route_definitions.h"

#include <gtest/gtest.h>

#include <random>

namespace roz {
namespace {

using Sections = std::vector<RouteSection>;

TEST(SplitRouteDefinition, CutsAtTheLastSemicolonIntoPairs) {
    const struct {
        std::string definition;
        Sections left, right;
    } cases[] = {
        {"Sl,5;Ls,4,Bk,5", {{"Sl", "5"}}, {{"Ls", "4"}, {"Bk", "5"}}},
        {"A,1;B,2;C,3", {{"A", "1;B"}}, {{"C", "3"}}}, // only the last ";" separates
        {"Sl,5", {{"Sl", "5"}}, {}},
        {"Sl,5,Ls", {{"Sl", "5"}}, {}}, // odd last item ignored
        {",,Sl,,5,", {{"Sl", "5"}}, {}},
        {"", {}, {}},
        {";", {}, {}},
        {";Ls,4", {}, {{"Ls", "4"}}},
        {"Sl,5;", {{"Sl", "5"}}, {}},
        {"'A,B',3;C,x", {{"'A,B'", "3"}}, {{"C", "x"}}}, // quoted comma does not cut; lengths stay text
        {"Sl, 5", {{"Sl", " 5"}}, {}},
        {"\"A;B\",1", {}, {}}, // cut at ";" before quotes are seen: "A alone, then B",1 as one item
    };
    for (const auto& c : cases) {
        const RouteSections sections = SplitRouteDefinition(c.definition);
        EXPECT_EQ(sections.LeftSections, c.left) << c.definition;
        EXPECT_EQ(sections.RightSections, c.right) << c.definition;
    }
}

TEST(LookupRouteDefinition, LastExactMatchElseFirstFoldedMatch) {
    const std::vector<RouteDefinition> entries = {
        {"Tw", "Sl,5;Ls,4,Bk,5"}, {"Ab", "Tw,3"}, {"AB", "Tw,9"}, {"Ab", "Tw,4"}, {"\xA3\xF3", "X,1"},
    };
    const struct {
        std::string station;
        std::optional<std::string> expected;
    } cases[] = {
        {"Ab", "Tw,4"}, // last exact match
        {"AB", "Tw,9"}, // exact match wins over the earlier folded one
        {"ab", "Tw,3"}, // first folded match
        {"aB", "Tw,3"},       {"tw", "Sl,5;Ls,4,Bk,5"}, {"\xB3\xF3", "X,1"}, // ło finds Łó after folding
        {"Xy", std::nullopt},                        // no match: the box keeps its text
        {"", std::nullopt},   {" Ab", std::nullopt}, // spaces are compared like any other byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupRouteDefinition(c.station, entries), c.expected) << c.station;
    EXPECT_EQ(LookupRouteDefinition("Tw", {}), std::nullopt);
}

TEST(LookupRouteDefinition, EntryForTheFoldedTextItselfWins) {
    const std::vector<RouteDefinition> entries = {{"Ab", "Tw,3"}, {"ab", "Tw,8"}};
    EXPECT_EQ(LookupRouteDefinition("ab", entries), "Tw,8");
}

// The index gives what the walk through the entries gives, for every station of lists that mix
// exact and folded matches, repeated stations and empty definitions (a list made from the
// route box at start-up can hold one).
TEST(RouteDefinitionIndex, GivesWhatTheWalkThroughTheEntriesGives) {
    const std::vector<std::string> stations = {"Ab",       "AB", "ab", "aB", "\xA3\xF3",
                                               "\xB3\xF3", "Tw", "",   " Ab"};
    const std::vector<std::string> definitions = {"", "X,1", "Y,2", "Z,3"};
    std::mt19937 random(26);
    for (int list = 0; list < 400; ++list) {
        std::vector<RouteDefinition> entries(random() % 7);
        for (RouteDefinition& entry : entries)
            entry = {stations[random() % stations.size()], definitions[random() % definitions.size()]};
        const RouteDefinitionIndex index(entries);
        for (const std::string& station : stations) {
            const std::optional<std::string> walked = LookupRouteDefinition(station, entries);
            ASSERT_EQ(index.Lookup(station), walked) << "list " << list << ", station " << station;
        }
    }
}

TEST(ParseRouteDefinitionsText, FollowsTheLineRules) {
    const struct {
        std::string bytes;
        std::vector<RouteDefinition> expected;
    } cases[] = {
        {"Tw Sl,5;Ls,4,Bk,5\r\nAb Tw,3;Xy,7\r\n", {{"Tw", "Sl,5;Ls,4,Bk,5"}, {"Ab", "Tw,3;Xy,7"}}},
        {"Tw A,1\rAb B,2\nCd C,3\r\nEf D,4", {{"Tw", "A,1"}, {"Ab", "B,2"}, {"Cd", "C,3"}, {"Ef", "D,4"}}},
        {"Tw Sl,5; Ls,4", {{"Tw", "Sl,5;Ls,4"}}},
        {"Tw  Sl,5", {{"Tw", "Sl,5"}}},
        {"Tw Sl,5 ", {{"Tw", "Sl,5"}}},
        {"Tw\r\n Tw Sl,5\r\n\r\nAb X,1", {{"Ab", "X,1"}}}, // no space, leading space, empty line
        {"Tw \r\nAb   \r\n", {}},                          // empty definitions
        {"Tw\tSl,5\r\nAb X\t1", {{"Ab", "X\t1"}}},         // a tab is no space
        {"\r\r\n\n", {}},
        {"", {}},
        {"Tw A,1\n\rAb B,2", {{"Tw", "A,1"}, {"Ab", "B,2"}}}, // LF then CR: two line ends
        {"Tw A,1\r\n\r\nTw B,2", {{"Tw", "A,1"}, {"Tw", "B,2"}}},
        {"\xA3\xF3 \xA5,1", {{"\xA3\xF3", "\xA5,1"}}}, // code page 1250 bytes pass through
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRouteDefinitionsText(c.bytes), c.expected) << c.bytes;
}

TEST(FormatRouteDefinitionsText, EndsEveryLineWithCrLfAndReadsBack) {
    const std::vector<RouteDefinition> entries = {{"Tw", "Sl,5;Ls,4,Bk,5"}, {"Ab", "Tw,3;Xy,7"}};
    const std::string text = FormatRouteDefinitionsText(entries);
    EXPECT_EQ(text, "Tw Sl,5;Ls,4,Bk,5\r\nAb Tw,3;Xy,7\r\n");
    EXPECT_EQ(ParseRouteDefinitionsText(text), entries);
    EXPECT_EQ(FormatRouteDefinitionsText({}), "");
}

RouteDefinitions StartUpRoutes() {
    RouteDefinitions routes;
    routes.Entries = {{"Tw", "Sl,5;Ls,4,Bk,5"}};
    return routes;
}

TEST(RememberRouteDefinition, AppendsWhatTheLookupWouldNotGive) {
    const struct {
        const char* name;
        std::string station, definition;
        bool appended;
        RouteDefinition entry;
    } cases[] = {
        {"same pair as entry 0", "Tw", "Sl,5;Ls,4,Bk,5", false, {}},
        {"same pair, spaces around", " Tw ", "Sl,5; Ls,4,Bk,5", false, {}},
        {"new station", "Ab", "Tw,3;Xy,7", true, {"Ab", "Tw,3;Xy,7"}},
        // Entry 0's station with a changed definition is remembered.
        {"own station changed", "Tw", "Sl,6;Ls,4", true, {"Tw", "Sl,6;Ls,4"}},
        // A new station with entry 0's definition is remembered too: its lookup gives nothing.
        {"new station, entry 0's definition", "Ab", "Sl,5;Ls,4,Bk,5", true, {"Ab", "Sl,5;Ls,4,Bk,5"}},
        {"spaces removed", " Ab", "Tw, 3 ; Xy,7", true, {"Ab", "Tw,3;Xy,7"}},
        // tw already finds Tw's definition after folding.
        {"folded station, same definition", "tw", "Sl,5;Ls,4,Bk,5", false, {}},
        {"folded station, new definition", "tw", "X,1", true, {"tw", "X,1"}},
        {"empty station", "", "X,1", false, {}},
        {"blank station", "   ", "X,1", false, {}},
        {"empty definition", "Ab", "", false, {}},
        {"blank definition", "Ab", "  ", false, {}},
        {"line end in the definition", "Ab", "X,1\r\nCd Y,2", false, {}},
        {"line end in the station", "A\nb", "X,1", false, {}},
    };
    for (const auto& c : cases) {
        RouteDefinitions routes = StartUpRoutes();
        const bool appended = RememberRouteDefinition(routes, c.station, c.definition);
        EXPECT_EQ(appended, c.appended) << c.name;
        ASSERT_EQ(routes.Entries.size(), c.appended ? 2u : 1u) << c.name;
        if (c.appended) {
            EXPECT_EQ(routes.Entries.back(), c.entry) << c.name;
        }
    }
}

TEST(RememberRouteDefinition, StoredPairIsFoundAgainAndNotRepeated) {
    RouteDefinitions routes = StartUpRoutes();
    // The boxes hold " Ab" and "Tw, 3": stored once as (Ab, Tw,3), then never again.
    EXPECT_TRUE(RememberRouteDefinition(routes, " Ab", "Tw, 3"));
    EXPECT_FALSE(RememberRouteDefinition(routes, " Ab", "Tw, 3"));
    EXPECT_FALSE(RememberRouteDefinition(routes, "Ab", "Tw,3"));
    EXPECT_EQ(LookupRouteDefinition("Ab", routes.Entries), "Tw,3");
    ASSERT_EQ(routes.Entries.size(), 2u);

    // A changed definition is appended and wins the next lookup, also after a reload.
    EXPECT_TRUE(RememberRouteDefinition(routes, "Ab", "Tw,4"));
    EXPECT_EQ(LookupRouteDefinition("Ab", routes.Entries), "Tw,4");
    const auto reloaded = ParseRouteDefinitionsText(FormatRouteDefinitionsText(routes.Entries));
    EXPECT_EQ(LookupRouteDefinition("Ab", reloaded), "Tw,4");
    EXPECT_EQ(LookupRouteDefinition("ab", reloaded), "Tw,3"); // first match after folding

    // Going back to the earlier definition needs a new entry, since the last exact one wins.
    EXPECT_TRUE(RememberRouteDefinition(routes, "Ab", "Tw,3"));
    EXPECT_EQ(LookupRouteDefinition("Ab", routes.Entries), "Tw,3");
    EXPECT_EQ(routes.Entries.size(), 4u);
}

TEST(RememberRouteDefinition, FoldedMatchIsOverriddenByTheExactStation) {
    RouteDefinitions routes;
    routes.Entries = {{"Tw", "Sl,5"}, {"ab", "X,1"}};
    // "Ab" finds ab's X,1 only after folding; a different definition for Ab is stored.
    EXPECT_TRUE(RememberRouteDefinition(routes, "Ab", "Y,2"));
    EXPECT_EQ(LookupRouteDefinition("Ab", routes.Entries), "Y,2");
    EXPECT_EQ(LookupRouteDefinition("ab", routes.Entries), "X,1");
}

TEST(RememberRouteDefinition, LeavesTheWriteFlagAlone) {
    RouteDefinitions routes = StartUpRoutes();
    routes.RouteFileWritable = false;
    EXPECT_TRUE(RememberRouteDefinition(routes, "Ab", "X,1"));
    EXPECT_FALSE(routes.RouteFileWritable);
}

} // namespace
} // namespace roz
