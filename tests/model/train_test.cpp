// Tests of the train record's defaults and the time by which trains are ordered.
#include "model/train.h"

#include <gtest/gtest.h>

namespace roz {
namespace {

TEST(TTrain, DefaultIsTheReadersEmptyRecord) {
    const TTrain train;
    EXPECT_EQ(train.Color, 0);
    EXPECT_EQ(train.ChartCategory, 0);
    EXPECT_TRUE(train.Category.empty());
    EXPECT_TRUE(train.Consist.empty());
    EXPECT_FALSE(train.FromPostToKm || train.ShowInExtract || train.ShowInSwdr || train.Accounted);
    const TimetableHeader header;
    EXPECT_EQ(header.Station, "Tw");
    EXPECT_EQ(header.Year, "2014");
    EXPECT_EQ(header.WeekStartDate, kUnsetWeekStartDate);
}

// TrainSortTime returns a fraction of a day. It takes the first valid time in this order: arrival,
// departure, previous station's departure, next station's arrival. It gives 0 when none is valid,
// as with "25:00" or "7:60".
TEST(TrainSortTime, TakesTheFirstValidTimeInOrder) {
    const struct {
        const char* arrival;
        const char* departure;
        const char* prevDeparture;
        const char* nextArrival;
        int minute;
    } cases[] = {
        {"10:00", "11:00", "9:00", "12:00", 600},
        {"", "11:00", "9:00", "12:00", 660},
        {"7.05", "11:00", "9:00", "12:00", 660}, // not a time: skipped
        {"", "", "9:00", "12:00", 540},
        {"", "x", "", "12:00", 720},
        {"", "", "", "", 0},
        {"25:00", "abc", "", "7:60", 0},
        {"0:30", "11:00", "", "", 30},
    };
    for (const auto& c : cases) {
        TTrain train;
        train.Arrival = c.arrival;
        train.Departure = c.departure;
        train.PrevStationDeparture = c.prevDeparture;
        train.NextStationArrival = c.nextArrival;
        // Multiplying by 1440 turns the day fraction into minutes, so "0:30" gives 30 and "11:00"
        // gives 660.
        EXPECT_DOUBLE_EQ(TrainSortTime(train) * 1440, c.minute) << c.arrival << '|' << c.departure;
    }
}

} // namespace
} // namespace roz
