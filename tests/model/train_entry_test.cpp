// Tests of what may become a train and of the route definition box after a load.
#include "model/train_entry.h"

#include <gtest/gtest.h>

#include <map>

#include "model/list_operations.h"

namespace roz {
namespace {

TEST(MissingEntryMessage, NamesTheFirstEntryMissing) {
    struct Row {
        const char* number;
        const char*
            times[5]; // PrevStationDeparture, Arrival, NextStationArrival, Departure, FromPostDeparture
        const char* fromPost;
        const char* message; // nullptr: may be stored
    };
    const Row rows[] = {
        {"", {"", "", "", "", ""}, "", "Wprowad\x9f numer."},
        {"", {"", "10:00", "", "", ""}, "", "Wprowad\x9f numer."},
        {"1", {"", "", "", "", ""}, "", "Wprowad\x9f godzin\xea."},
        {"1", {"", "", "", "", "9:00"}, "", "Wprowad\x9f oznaczenie posterunku."},
        {"1", {"", "", "", "", "9:00"}, "Kr", nullptr},
        {"1", {"x", "", "", "", ""}, "", nullptr},
        {"1", {"", "", "", "10:00", ""}, "", nullptr},
    };
    for (const Row& row : rows) {
        TTrain train;
        train.Number = row.number;
        train.PrevStationDeparture = row.times[0];
        train.Arrival = row.times[1];
        train.NextStationArrival = row.times[2];
        train.Departure = row.times[3];
        train.FromPostDeparture = row.times[4];
        train.FromPost = row.fromPost;
        const auto message = MissingEntryMessage(train);
        if (row.message)
            EXPECT_EQ(message, std::optional<std::string>(row.message)) << row.number << row.times[4];
        else
            EXPECT_FALSE(message) << *message;
    }
}

TEST(UnpairedQuote, FindsTheQuoteLeftOpen) {
    EXPECT_EQ(UnpairedQuote("abc"), 0);
    EXPECT_EQ(UnpairedQuote("a'b'c"), 0);
    EXPECT_EQ(UnpairedQuote("a\"b'c\""), 0); // the single quote is inside the double ones
    EXPECT_EQ(UnpairedQuote("a'b"), '\'');
    EXPECT_EQ(UnpairedQuote("\"a'b'"), '"');
}

TEST(StartUpTrain, HoldsTheEditorsStartUpValuesAndMayNotBeStoredUnchanged) {
    const TTrain& start = StartUpTrain();
    EXPECT_EQ(start.Category, "ROPJr");
    EXPECT_EQ(start.TrainType, "Sta\xb3"
                               "ego kursowania");
    EXPECT_EQ(start.ChartCategory, 4);
    EXPECT_EQ(start.Consist, "EN57,13,2");
    EXPECT_FALSE(LineTracksReadAsHeader(start));
    EXPECT_EQ(MissingEntryMessage(start), std::optional<std::string>("Wprowad\x9f numer."));
}

TEST(RouteDefinitionAfterLoad, TheLastStationFoundOnTheWayThroughTheHeaderLinesCounts) {
    const std::vector<RouteDefinition> entries = {{"Tw", "T,1;U,2"}, {"Kr", "K,1;L,2"}, {"Ab", "A,1;B,2"}};
    struct Row {
        const char* before;
        std::vector<std::string> stations;
        std::optional<std::string> route;
    };
    const Row rows[] = {
        // No header line: the reset to "Tw" alone, a change only when the box held another.
        {"Tw", {}, std::nullopt},
        {"Ab", {}, "T,1;U,2"},
        {"Tw", {"Kr"}, "K,1;L,2"},
        // A later station without an entry keeps the earlier one's definition.
        {"Tw", {"Kr", "Zz"}, "K,1;L,2"},
        {"Tw", {"Zz"}, std::nullopt},
        {"Ab", {"Zz"}, "T,1;U,2"},
        {"Tw", {"Kr", "Ab", "Zz"}, "A,1;B,2"},
        // The same station as before the load is looked up again after the reset.
        {"Kr", {"Kr"}, "K,1;L,2"},
        {"Tw", {"Tw"}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RouteDefinitionAfterLoad(row.before, row.stations, entries), row.route)
            << row.before << " then " << row.stations.size() << " header lines";
}

// Many header lines over a few stations cost a lookup per distinct station, not one per line,
// and the answer stays that of the last station found.
TEST(RouteDefinitionAfterLoad, LooksEachDistinctStationUpOnce) {
    std::vector<std::string> stations;
    for (int i = 0; i < 10002; ++i) // ends with Zz, which has no entry
        stations.push_back(i % 3 == 0 ? "Kr" : i % 3 == 1 ? "Ab" : "Zz");
    std::map<std::string, int> lookups;
    const auto route = RouteDefinitionAfterLoad("Ab", stations, [&](std::string_view station) {
        ++lookups[std::string(station)];
        return station == "Zz" ? std::nullopt : std::optional<std::string>(std::string(station) + ",1");
    });
    EXPECT_EQ(route, "Ab,1");
    EXPECT_EQ(lookups, (std::map<std::string, int>{{"Ab", 1}, {"Kr", 1}, {"Tw", 1}, {"Zz", 1}}));
}

// Past its first few stations a load looks the rest up in an index of the entries: the answer
// stays that of walking the entries for every station.
TEST(RouteDefinitionAfterLoad, ManyStationsGiveWhatWalkingTheEntriesGives) {
    const std::vector<RouteDefinition> entries = {
        {"S1", "A,1"}, {"s2", "B,2"}, {"S3", ""}, {"s3", "C,3"}, {"S4", "D,4"}, {"S4", "E,5"}, {"s7", "F,6"},
    };
    const auto walked = [&](std::string_view station) { return LookupRouteDefinition(station, entries); };
    for (size_t count = 0; count < 12; ++count) {
        std::vector<std::string> stations;
        for (size_t i = 0; i < count; ++i)
            stations.push_back((i % 2 ? "s" : "S") + std::to_string((i * 5) % 8));
        EXPECT_EQ(RouteDefinitionAfterLoad("Ab", stations, entries),
                  RouteDefinitionAfterLoad("Ab", stations, walked))
            << count << " header lines";
    }
}

TEST(SortOrder, TheReturnedOrderAndItsInverseTakeTheListThereAndBack) {
    TrainVector trains(5);
    const char* times[] = {"10:00", "8:00", "9:00", "8:00", "7:00"};
    for (size_t i = 0; i < trains.size(); ++i) {
        trains[i].Number = std::to_string(i);
        trains[i].Arrival = times[i];
    }
    const TrainVector before = trains;
    const std::vector<size_t> order = SortByTime(trains);
    EXPECT_EQ(order, (std::vector<size_t>{4, 1, 3, 2, 0}));
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(trains[i], before[order[i]]);
    std::vector<size_t> inverse = InverseOrder(order);
    PermuteTrains(trains, inverse);
    EXPECT_EQ(trains, before);
}

TEST(InsertTrain, PutsTheTrainAtThePositionWithinTheList) {
    TrainVector trains(2);
    TTrain added;
    added.Number = "n";
    EXPECT_EQ(InsertTrain(trains, 1, added), 1);
    EXPECT_EQ(trains[1].Number, "n");
    EXPECT_EQ(InsertTrain(trains, 99, added), 3);
    EXPECT_EQ(AddPosition(trains, 7), 4);
    EXPECT_EQ(AddPosition(trains, 0), 1);
}

} // namespace
} // namespace roz
