// Tests of the station-track conflicts: a table of occupations, midnight included, and the text.
#include "model/conflicts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace roz {
namespace {

// "track|arrival|departure"
TTrain Occupying(const std::string& spec) {
    // The spec must hold two '|'. Its parts are kept verbatim, blanks included, so "3||6:14" gives
    // track "3", an empty arrival and departure "6:14".
    TTrain train;
    const size_t a = spec.find('|');
    const size_t b = spec.find('|', a + 1);
    train.StationTrack = spec.substr(0, a);
    train.Arrival = spec.substr(a + 1, b - a - 1);
    train.Departure = spec.substr(b + 1);
    return train;
}

// "first second begin-end" per conflict, times as ClockText writes them.
std::vector<std::string> Found(const std::vector<std::string>& specs, size_t limit = kMaxConflicts) {
    // Each conflict's two numbers are the trains' positions in the given list.
    TrainVector trains;
    for (const std::string& spec : specs)
        trains.push_back(Occupying(spec));
    std::vector<std::string> found;
    for (const StationTrackConflict& c : FindStationTrackConflicts(trains, limit))
        found.push_back(std::to_string(c.First) + " " + std::to_string(c.Second) + " " +
                        ClockText(c.OverlapBegin) + "-" + ClockText(c.OverlapEnd));
    return found;
}

TEST(FindStationTrackConflicts, TableOfOccupations) {
    const struct {
        const char* name;
        std::vector<std::string> trains;
        std::vector<std::string> expected;
    } rows[] = {
        {"overlapping stays", {"3|6:08|6:14", "3|6:12|6:18"}, {"0 1 6:12-6:14"}},
        {"touching stays", {"3|6:08|6:14", "3|6:14|6:20"}, {}},
        {"touching, later train first in the list", {"3|6:14|6:20", "3|6:08|6:14"}, {}},
        {"the train that came first is named first", {"3|6:12|6:18", "3|6:08|6:14"}, {"1 0 6:12-6:14"}},
        {"other tracks", {"3|6:08|6:14", "4|6:12|6:18"}, {}},
        {"blanks around the track", {" 3 |6:08|6:14", "3\t|6:12|6:18"}, {"0 1 6:12-6:14"}},
        {"case ignored, Polish letters too",
         {"IIa|6:08|6:14", "iiA|6:12|6:18",
          "\xA3"
          "1|7:00|7:10",
          "\xB3"
          "1|7:05|7:06"},
         {"0 1 6:12-6:14", "2 3 7:05-7:06"}},
        {"no track, or blanks only", {"|6:08|6:14", "|6:12|6:18", "  |6:10|6:11"}, {}},
        {"arrival only inside a stay", {"3|6:08|6:14", "3|6:10|"}, {"0 1 6:10-6:10"}},
        {"departure only at the end of a stay", {"3|6:08|6:14", "3||6:14"}, {}},
        {"arrival only at the start of a stay", {"3|6:08|6:14", "3|6:08|"}, {}},
        {"two instants at one time", {"3|6:10|", "3||6:10"}, {"0 1 6:10-6:10"}},
        {"two instants a minute apart", {"3|6:10|", "3||6:11"}, {}},
        {"zero-length stay inside a stay", {"3|6:05|6:15", "3|6:10|6:10"}, {"0 1 6:10-6:10"}},
        {"unreadable arrival leaves the departure", {"3|6.10|6:20", "3|6:15|6:25"}, {"1 0 6:20-6:20"}},
        {"no readable time at all", {"3|6.10|x", "3|6:00|7:00"}, {}},
        {"seconds count", {"3|6:08|6:14:30", "3|6:14|6:20"}, {"0 1 6:14-6:14:30"}},
        {"stay over midnight and a train after midnight", {"3|23:50|0:10", "3|0:05|"}, {"0 1 0:05-0:05"}},
        {"stay over midnight and a train before midnight",
         {"3|23:50|0:10", "3|23:55|23:58"},
         {"0 1 23:55-23:58"}},
        {"midnight itself is inside the stay", {"3|0:00|", "3|23:50|0:10"}, {"1 0 0:00-0:00"}},
        {"touching a stay over midnight on both sides", {"3|23:50|0:10", "3|0:10|0:20", "3|23:40|23:50"}, {}},
        {"two stays over midnight meet once", {"3|23:50|0:10", "3|23:55|0:20"}, {"0 1 23:55-0:10"}},
        {"overlap over midnight on both sides is one conflict",
         {"3|22:00|2:00", "3|1:00|23:00"},
         {"1 0 22:00-23:00"}},
        {"stay ending at midnight and a train at midnight", {"3|23:50|0:00", "3|0:00|"}, {}},
        {"stay ending at midnight and a stay from midnight", {"3|23:50|0:00", "3|0:00|0:30"}, {}},
        {"three at once give three pairs",
         {"1|8:00|8:30", "1|8:10|8:20", "1|8:15|8:40"},
         {"0 1 8:10-8:20", "0 2 8:15-8:30", "1 2 8:15-8:20"}},
    };
    // From the rows: a train lists first when its occupation starts earlier. Stays that only touch
    // do not conflict. A train with one readable time occupies that single instant, which
    // conflicts only inside another stay or at the same instant as another single instant. A
    // departure earlier than the arrival wraps past midnight, and an overlap on both sides of
    // midnight is reported once. Tracks are compared trimmed and case-insensitively, Ł and ł
    // included, and blank tracks are skipped.
    for (const auto& row : rows)
        EXPECT_EQ(Found(row.trains), row.expected) << row.name;
}

TEST(FindStationTrackConflicts, StopsAtTheLimit) {
    const std::vector<std::string> trains = {"1|8:00|9:00", "1|8:01|9:00", "1|8:02|9:00", "1|8:03|9:00"};
    // Four mutually overlapping trains make 4·3/2 = 6 pairs. A limit of 4 stops the search at 4,
    // and a limit of 0 finds none.
    EXPECT_EQ(Found(trains).size(), 6u);
    EXPECT_EQ(Found(trains, 4).size(), 4u);
    EXPECT_TRUE(Found(trains, 0).empty());
}

TEST(ClockText, HoursWithoutALeadingZeroSecondsOnlyWhenThere) {
    const struct {
        int32_t second;
        const char* text;
    } cases[] = {
        {0, "0:00"},
        {59, "0:00:59"},
        {60, "0:01"},
        {6 * 3600 + 8 * 60, "6:08"},
        {9 * 3600 + 3599, "9:59:59"},
        {10 * 3600, "10:00"},
        {86399, "23:59:59"},
    };
    for (const auto& c : cases) {
        // The argument is seconds since midnight: 9·3600 + 3599 = 35999 gives "9:59:59". Seconds
        // appear only when they are not zero.
        EXPECT_EQ(ClockText(c.second), c.text) << c.second;
        std::string appended = "o ";
        // AppendClockText adds to the text already held rather than replacing it.
        AppendClockText(appended, c.second);
        EXPECT_EQ(appended, std::string("o ") + c.text);
    }
}

TEST(StationTrackConflictText, NamesBothTrainsTheTrackAndTheirTimes) {
    TrainVector trains = {Occupying(" 3|6:08|06:14"), Occupying("3|6:12|6:18"), Occupying("3||6:13"),
                          Occupying("3|23:59|0:20"), Occupying("3|0:10|")};
    trains[0].Category = "ROJ";
    trains[0].Number = "10014";
    trains[1].Category = "TLJ";
    trains[1].Number = "10021";
    trains[2].Number = "5";
    trains[3].Category = "EC";
    trains[3].Number = "1";
    trains[4].Category = "EC";
    trains[4].Number = "2";
    std::vector<std::string> texts;
    for (const Warning& w : StationTrackConflictWarnings(trains))
        texts.push_back(w.Text + " @" + std::to_string(w.First) + "," + std::to_string(w.Second));
    // Code page 1250: en dash 0x96, "ą" 0xB9, "ś" 0x9C.
    const std::vector<std::string> expected = {
        "Tor 3: ROJ 10014 (6:08\x96"
        "6:14) i TLJ 10021 (6:12\x96"
        "6:18) zajmuj\xB9 tor jednocze\x9Cnie @0,1",
        "Tor 3: ROJ 10014 (6:08\x96"
        "6:14) i 5 (6:13) zajmuj\xB9 tor jednocze\x9Cnie @0,2",
        "Tor 3: TLJ 10021 (6:12\x96"
        "6:18) i 5 (6:13) zajmuj\xB9 tor jednocze\x9Cnie @1,2",
        "Tor 3: EC 1 (23:59\x96"
        "0:20) i EC 2 (0:10) zajmuj\xB9 tor jednocze\x9Cnie @3,4",
    };
    // The names are category and number, or the number alone when there is no category. Times are
    // rewritten from the parsed values, so "06:14" shows as "6:14", and a single time shows alone.
    // The track appears trimmed as "3". The @ numbers are the warning's First and Second list
    // positions.
    EXPECT_EQ(texts, expected);
}

TEST(StationTrackConflictWarnings, ClosingLineWhenTooMany) {
    // 450 trains on one track at once make 101 025 pairs.
    TrainVector trains(450, Occupying("1|8:00|9:00"));
    const std::vector<Warning> warnings = StationTrackConflictWarnings(trains);
    // The 101 025 pairs exceed kMaxConflicts, so the warnings stop at the limit and one closing
    // line follows. That line names no train, and its First is kNoTrain.
    ASSERT_EQ(warnings.size(), kMaxConflicts + 1);
    EXPECT_EQ(warnings.back().Text,
              "Konflikty tor\xF3w stacyjnych - pokazano pierwsze 100000, dalsze pomini\xEAto");
    EXPECT_EQ(warnings.back().First, kNoTrain);
}

} // namespace
} // namespace roz
