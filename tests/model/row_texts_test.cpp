// Tests of the train list's cell texts: stop column, remarks, number columns and headers.
#include "model/row_texts.h"

#include <gtest/gtest.h>

namespace roz {
namespace {

// Each case holds the planned stop and the two times as the raw text stored in a TTrain, with the
// expected stop column text.
struct StopCase {
    const char* planned;
    const char* arrival;
    const char* departure;
    const char* expected;
};

// With no usable planned stop (empty, unreadable, or -1, which equals the default), the stop is
// departure minus arrival in minutes, carried forward over midnight: 23:58 to 0:03 gives 5, and
// 10:00 to 9:58 gives 1438. A negative planned stop is also carried forward: -5 gives 1435 and
// -1440 gives 0. A result of 0 or -1 shows nothing. Seconds follow a comma, so 2.5 gives "2,30".
TEST(StopText, FollowsTheStopRules) {
    const StopCase cases[] = {
        {"", "10:00", "10:05", "5"},
        {"", "23:58", "0:03", "5"}, // across midnight, counted forward
        {"", "10:00", "10:00", ""},
        {"", "10:00", "", ""},
        {"", "", "10:05", ""},
        {"", "10:01", "10:00", ""},    // exactly -1 counts as "no stop"
        {"", "10:00", "9:58", "1438"}, // two minutes back is a stop of nearly a day
        {"", "10:00", "7.05", ""},     // not a time
        {"", " 10:00 ", "10:02:30", "2,30"},
        {"2,5", "10:00", "10:05", "2,30"},
        {"2.1", "", "", "2,6"}, // 2.1 as a float is 2.0999999, seconds 5.99999 round to 6
        {"3.99", "", "", "4"},
        {"0", "10:00", "10:05", ""},
        {"-5", "", "", "1435"},
        {"-0,5", "", "", "1439,30"},
        {"-1440", "", "", ""},
        {"x", "10:00", "10:05", "5"},
        {"-1", "10:00", "10:05", "5"}, // -1 cannot be told from the default
        {"-1", "", "", ""},
        {"1440", "", "", "1440"},
        // The float's exact value decides at the tolerance: 0.016f is a hair above 0.016.
        {"0.016", "", "", "0,1"},
        {"0.0159", "", "", ""},
        {"5.016", "", "", "5"}, // 5.016f is a hair below 5.016
        {"5,0161", "", "", "5,1"},
        // Seconds round half to even.
        {"2.375", "", "", "2,22"}, // 22.5 seconds
        {"2.125", "", "", "2,8"},  // 7.5 seconds
        {"2.5", "", "", "2,30"},
        {"0.99", "", "", "1"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(std::string("planned '") + c.planned + "' arrival '" + c.arrival + "' departure '" +
                     c.departure + "'");
        TTrain train;
        train.PlannedStop = c.planned;
        train.Arrival = c.arrival;
        train.Departure = c.departure;
        EXPECT_EQ(StopText(train), c.expected);
        // Column 6 is the stop column, so the cell text must equal StopText.
        EXPECT_EQ(TrainCellText(train, 6), c.expected);
    }
}

struct RemarksCase {
    const char* name;
    const char* extra;
    const char* remarks;
    const char* cargo;
    const char* expected;
};

// Each given piece, even a single blank, goes inside the brackets, joined by "; " after a leading
// blank, and the cargo gets a fixed prefix. When nothing is given the result is "".
TEST(RemarksText, JoinsTheGivenPiecesInOrder) {
    const RemarksCase cases[] = {
        {"", "", "", "", ""},
        {"N", "", "", "C",
         " (N; \xB3"
         "adunek: C)"},
        {"", "", "", "C",
         " (\xB3"
         "adunek: C)"},
        {"", "E", "", "", " (E)"},
        {"", "", "R", "", " (R)"},
        {"", "E", "R", "", " (E; R)"},
        {"N", "E", "R", "C",
         " (N; E; R; \xB3"
         "adunek: C)"},
        {" ", "", "", "", " ( )"}, // a blank is a given text
    };
    for (const RemarksCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.extra + "|" + c.remarks + "|" + c.cargo);
        TTrain train;
        train.TrainName = c.name;
        train.ExtraInfo = c.extra;
        train.OperatingRemarks = c.remarks;
        train.Cargo = c.cargo;
        EXPECT_EQ(RemarksText(train), c.expected);
    }
}

// A number whose last character is an odd digit goes to column 1. Every other number goes to
// column 2, including one ending in a letter or a blank, and the empty number.
TEST(TrainRowTexts, NumberGoesToTheColumnOfItsLastCharacter) {
    const struct {
        const char* number;
        const char* odd;
        const char* even;
    } cases[] = {
        {"1235", "1235", ""}, {"1234", "", "1234"}, {"123a", "", "123a"}, {"", "", ""},
        {"9", "9", ""},       {"7 ", "", "7 "},     {"10", "", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        TTrain train;
        train.Number = c.number;
        const TrainRow row = TrainRowTexts(train);
        EXPECT_EQ(row[1], c.odd);
        EXPECT_EQ(row[2], c.even);
    }
}

// Column 6 is computed from 7:05 to 07:06 and gives 1. Column 2 stays empty because 12345 is odd.
// Column 9 joins the two ends with " - " and adds the name in brackets, as the remarks text does.
TEST(TrainRowTexts, FillsEveryColumnFromTheRecord) {
    TTrain train;
    train.Category = "ROJ";
    train.Number = "12345";
    train.PrevStationDeparture = "7:01";
    train.Arrival = "7:05";
    train.StationTrack = "2";
    train.Departure = "07:06";
    train.NextStationArrival = "7:12";
    train.RelationFrom = "Katowice";
    train.RelationTo = "Gliwice";
    train.TrainName = "Ma\xB3opolska";
    const TrainRow expected = {"ROJ", "12345", "",      "7:01", "7:05",
                               "2",   "1",     "07:06", "7:12", "Katowice - Gliwice (Ma\xB3opolska)"};
    EXPECT_EQ(TrainRowTexts(train), expected);
    // Each column read through TrainCellText must equal the row, and indexes -1 and
    // kTrainListColumns give "".
    for (int column = 0; column < kTrainListColumns; ++column)
        EXPECT_EQ(TrainCellText(train, column), expected[static_cast<size_t>(column)]) << column;
    EXPECT_EQ(TrainCellText(train, -1), "");
    EXPECT_EQ(TrainCellText(train, kTrainListColumns), "");
}

TEST(TrainRowTexts, EmptyRecordShowsTheRelationDashAlone) {
    // With no relation ends the separator " - " still appears, and the remarks part adds nothing.
    const TrainRow expected = {"", "", "", "", "", "", "", "", "", " - "};
    EXPECT_EQ(TrainRowTexts(TTrain{}), expected);
}

TEST(TrainListHeaders, HeadersAndWidths) {
    const TrainRow headers = {"rodzaj", "nieparz.", "parz.", "odj.s.", "prz.",
                              "tor",    "post.",    "odj.",  "prz.s.", "relacja, uwagi"};
    EXPECT_EQ(TrainListHeaders(), headers);
    // Both arrays are sized by kTrainListColumns, so changing the number of columns breaks both
    // expectations.
    const std::array<int, kTrainListColumns> widths = {50, 45, 45, 35, 36, 29, 29, 35, 36, 100};
    EXPECT_EQ(TrainListColumnWidths(), widths);
}

} // namespace
} // namespace roz
