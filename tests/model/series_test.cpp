// Tests of moving times and of series of copies of a train.
#include "model/series.h"

#include "model/list_operations.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace roz {
namespace {

// ShiftedTime gives the moved text, or nullopt when the text must stay as it is: it is no time, or
// the move is a whole number of days. The move is taken modulo a day, so "23:50" by 20 gives 1430
// + 20 = 1450, and 1450 - 1440 = 10 gives "0:10".
TEST(ShiftedTime, MovesAValidTimeKeepingHowItWasWritten) {
    const struct {
        const char* text;
        int64_t minutes;
        // nullopt here means ShiftedTime leaves the text untouched.
        std::optional<std::string> moved;
    } cases[] = {
        {"7:05", 10, "7:15"},
        {"7:05", 300, "12:05"},
        {"12:05", -300, "7:05"},
        // Across midnight, both ways.
        {"23:50", 20, "0:10"},
        {"0:10", -20, "23:50"},
        {"23:59", 1, "0:00"},
        // A leading zero is kept, a two-digit hour without one gives the hour's own digits.
        {"07:05", 60, "08:05"},
        {"07:05", 180, "10:05"},
        {"09:30", 900, "00:30"},
        {"00:30", 60, "01:30"},
        {"00:00", -1, "23:59"},
        {"0:30", 60, "1:30"},
        {"23:30", 60, "0:30"},
        // Seconds are kept when written, and only then.
        {"7:05:30", 10, "7:15:30"},
        {"23:59:59", 1, "0:00:59"},
        {"07:05:00", -425, "00:00:00"},
        {"7:05", -1, "7:04"},
        // Other valid forms are written on the 24-hour clock with two-digit minutes.
        {"7", 5, "7:05"},
        {"7:5", 1, "7:06"},
        {" 7:05 ", 1, "7:06"},
        {"7:05 PM", 60, "20:05"},
        {"12:00 am", 30, "0:30"},
        // Whole days leave the text alone; longer moves wrap.
        {"7:05", 1440, std::nullopt},
        {"7:05", -2880, std::nullopt},
        {"7:05", 0, std::nullopt},
        {"7:05", 1440 * 1000 + 1, "7:06"},
        {"7:05", INT32_MIN, "4:57"}, // INT32_MIN minutes is 128 minutes back, modulo whole days
        {"7:05", INT64_MAX, "1:12"}, // 2^63 - 1 minutes is 1087 minutes on, modulo whole days
        // Texts that are no time stay as they are.
        {"7.05", 10, std::nullopt},
        {"", 10, std::nullopt},
        {"24:00", 10, std::nullopt},
        {"7:60", 10, std::nullopt},
        {"abc", 10, std::nullopt},
        {"7:05x", 10, std::nullopt},
    };
    for (const auto& c : cases) {
        // Labels each failure with the text and the move, since every case runs in the same loop.
        SCOPED_TRACE(std::string(c.text) + " by " + std::to_string(c.minutes));
        EXPECT_EQ(ShiftedTime(c.text, c.minutes), c.moved);
    }
}

// Builds a source train that mixes written forms: an arrival with seconds and a leading zero, a
// departure that is no time, a next arrival that wraps past midnight, and a track that looks like
// a time but is no time field.
TTrain Timed() {
    TTrain train;
    train.Number = "101";
    train.PrevStationDeparture = "6:58";
    train.Arrival = "07:03:30";
    train.Departure = "7.05"; // no time
    train.NextStationArrival = "23:58";
    train.FromPostDeparture = "6:50";
    train.StationTrack = "12:00"; // not a time field
    train.PlannedStop = "2";
    return train;
}

TEST(ShiftTrainTimes, MovesTheChosenTimeFieldsThatHoldATime) {
    TTrain all = Timed();
    // With no mask every field of kTimeFields is chosen. "7.05" stays as it is, and the next
    // arrival wraps: 23:58 + 5 gives 0:03.
    EXPECT_TRUE(ShiftTrainTimes(all, 5));
    TTrain expected = Timed();
    expected.PrevStationDeparture = "7:03";
    expected.Arrival = "07:08:30";
    expected.NextStationArrival = "0:03";
    expected.FromPostDeparture = "6:55";
    EXPECT_EQ(all, expected);

    // Arrival and departure only, by their bits in kTimeFields.
    TTrain some = Timed();
    // The departure bit is set but "7.05" holds no time, so only the arrival moves: 07:03:30 - 10
    // gives 06:53:30, keeping the zero and the seconds.
    EXPECT_TRUE(ShiftTrainTimes(some, -10, 0b00110));
    expected = Timed();
    expected.Arrival = "06:53:30";
    EXPECT_EQ(some, expected);

    // Nothing valid among the chosen fields: nothing changes.
    TTrain none = Timed();
    // Only the departure is chosen, and it holds no time, so nothing moves and the result is
    // false.
    EXPECT_FALSE(ShiftTrainTimes(none, 10, 0b00100));
    // A whole day leaves every text alone, so even with all fields chosen the result is false.
    EXPECT_FALSE(ShiftTrainTimes(none, 1440));
    EXPECT_EQ(none, Timed());
}

// The list overload moves only the trains at the listed positions; the positions need not be in
// order.
TEST(ShiftTrainTimes, MovesTheTrainsAtThePositionsOnly) {
    TrainVector trains(4, Timed());
    const std::vector<int32_t> positions = {3, 1};
    // Mask 0b00010 chooses the arrival alone.
    ShiftTrainTimes(trains, positions, 60, 0b00010);
    std::vector<std::string> arrivals;
    for (const TTrain& train : trains)
        arrivals.push_back(train.Arrival.str());
    // Trains 1 and 3 move by an hour, 07:03:30 to 08:03:30; trains 0 and 2 keep the source's time.
    EXPECT_EQ(arrivals, (std::vector<std::string>{"07:03:30", "08:03:30", "07:03:30", "08:03:30"}));
}

// Each spec reads as {count, minutes, number step}. Copy k, counted from 1, takes the source
// number plus k steps and the source times moved by k times the minutes. For 101 with {3, 60, 2},
// copy 3 is 101 + 3 * 2 = 107, arriving 07:03:30 + 180 minutes = 10:03:30.
TEST(Series, CopiesTheTrainWithItsTimesMovedAndItsNumberStepped) {
    const struct {
        const char* label;
        const char* number;
        SeriesSpec spec;
        std::vector<std::string> numbers;
        std::vector<std::string> arrivals;     // the source's "07:03:30"
        std::vector<std::string> departures;   // the source's "7.05", no time
        std::vector<std::string> nextArrivals; // the source's "23:58"
    } cases[] = {
        {"hourly, stepped by 2",
         "101",
         {3, 60, 2},
         {"103", "105", "107"},
         {"08:03:30", "09:03:30", "10:03:30"},
         {"7.05", "7.05", "7.05"},
         {"0:58", "1:58", "2:58"}},
        {"back in time, numbers down",
         "10",
         {2, -30, -2},
         {"8", "6"},
         {"06:33:30", "06:03:30"},
         {"7.05", "7.05"},
         {"23:28", "22:58"}},
        {"one copy, same number, same times", "101", {1, 0, 0}, {"101"}, {"07:03:30"}, {"7.05"}, {"23:58"}},
        {"a number with a leading zero keeps its width",
         "0098",
         {2, 1440, 1},
         {"0099", "0100"},
         {"07:03:30", "07:03:30"},
         {"7.05", "7.05"},
         {"23:58", "23:58"}},
        {"negative numbers",
         "-1",
         {2, 7, -5},
         {"-6", "-11"},
         {"07:10:30", "07:17:30"},
         {"7.05", "7.05"},
         {"0:05", "0:12"}},
        {"to the top of the range",
         "2147483640",
         {1, 2, 7},
         {"2147483647"},
         {"07:05:30"},
         {"7.05"},
         {"0:00"}},
        {"to the bottom of the range",
         "-2147483647",
         {1, 2, -1},
         {"-2147483648"},
         {"07:05:30"},
         {"7.05"},
         {"0:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TTrain source = Timed();
        source.Number = c.number;
        // Each case must be accepted first, so the checks below test the copies and not a refusal.
        ASSERT_EQ(SeriesRefusal(source, c.spec), std::nullopt);
        const TrainVector copies = MakeSeries(source, c.spec);
        ASSERT_EQ(copies.size(), c.numbers.size());
        for (size_t k = 0; k < copies.size(); ++k) {
            EXPECT_EQ(copies[k].Number, c.numbers[k]);
            EXPECT_EQ(copies[k].Arrival, c.arrivals[k]);
            EXPECT_EQ(copies[k].Departure, c.departures[k]);
            EXPECT_EQ(copies[k].NextStationArrival, c.nextArrivals[k]);
            // SeriesCopy with the 1-based index must build exactly the copy that MakeSeries put at
            // k.
            EXPECT_EQ(copies[k], SeriesCopy(source, c.spec, static_cast<int32_t>(k + 1)));
            // Every field but the number and the times is the source's.
            TTrain rest = copies[k];
            rest.Number = source.Number;
            // Every kTimeFields entry holds a pointer to a member. Copying the source's value
            // through it undoes the time moves, so any other field that differs from the source
            // fails the check below.
            for (const TimeFieldInfo& field : kTimeFields)
                rest.*field.Field = source.*field.Field;
            EXPECT_EQ(rest, source);
        }
    }
}

// A spec is refused when the count is below 1, when the number is not a plain 32-bit integer (sign
// "+", hex and 2147483648 included), or when the last copy's number leaves the 32-bit range.
TEST(Series, IsRefusedWithAMessageNamingTheValue) {
    const struct {
        const char* number;
        SeriesSpec spec;
        std::string message; // code page 1250
    } cases[] = {
        {"101", {0, 60, 2}, "Liczba kopii musi wynosi\xe6 co najmniej 1 (podano 0)."},
        {"101", {-5, 60, 2}, "Liczba kopii musi wynosi\xe6 co najmniej 1 (podano -5)."},
        {"IC 101",
         {3, 60, 2},
         "Numer poci\xb9gu \x84IC 101\x94 nie jest liczb\xb9 ca\xb3kowit\xb9 32-bitow\xb9."},
        {"", {3, 60, 2}, "Numer poci\xb9gu \x84\x94 nie jest liczb\xb9 ca\xb3kowit\xb9 32-bitow\xb9."},
        {"+5", {3, 60, 2}, "Numer poci\xb9gu \x84+5\x94 nie jest liczb\xb9 ca\xb3kowit\xb9 32-bitow\xb9."},
        {"0x10",
         {3, 60, 2},
         "Numer poci\xb9gu \x84"
         "0x10\x94 nie jest liczb\xb9 ca\xb3kowit\xb9 32-bitow\xb9."},
        {"2147483648",
         {1, 0, 0},
         "Numer poci\xb9gu \x84"
         "2147483648\x94 nie jest liczb\xb9 ca\xb3kowit\xb9 32-bitow\xb9."},
        {"2147483600",
         {5, 60, 10},
         "Krok numeru 10 daje ostatniej kopii numer 2147483650, spoza zakresu liczb ca\xb3kowitych "
         "32-bitowych "
         "(od -2147483648 do 2147483647)."},
        {"-2147483600",
         {1, 60, -100},
         "Krok numeru -100 daje ostatniej kopii numer -2147483700, spoza zakresu liczb ca\xb3kowitych "
         "32-bitowych "
         "(od -2147483648 do 2147483647)."},
        {"0",
         {INT32_MAX, 60, INT32_MAX},
         "Krok numeru 2147483647 daje ostatniej kopii numer 4611686014132420609, spoza zakresu liczb "
         "ca\xb3kowitych 32-bitowych (od -2147483648 do 2147483647)."},
    };
    for (const auto& c : cases) {
        // Labels each failure with the source number under test.
        SCOPED_TRACE(c.number);
        TTrain source = Timed();
        source.Number = c.number;
        // The refusal text and the exception text must match byte for byte.
        EXPECT_EQ(SeriesRefusal(source, c.spec), c.message);
        try {
            // MakeSeries must throw std::invalid_argument for each refused case. ADD_FAILURE flags
            // a series that was made anyway.
            MakeSeries(source, c.spec);
            ADD_FAILURE() << "the series was made";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }

    // A long number is cut in the message as every quoted value is.
    TTrain source = Timed();
    // A 100-byte number is quoted in the message as its first 60 bytes followed by a single
    // cut-mark byte. With a default spec, the number's message is the one returned.
    source.Number = std::string(100, 'x');
    EXPECT_EQ(SeriesRefusal(source, {}), "Numer poci\xb9gu \x84" + std::string(60, 'x') +
                                             "\x85\x94 nie jest liczb\xb9 ca\xb3kowit\xb9 32-bitow\xb9.");
}

// InsertTrains returns the index of the first inserted train. A position past the end puts the
// trains at the end (7 gives 2), and a negative one puts them at the start (-3 gives 0); the
// inserted trains keep their order.
TEST(InsertTrains, PutsTheTrainsInOrderAtThePosition) {
    // Builds trains with only their numbers set, so the result can be read as a list of numbers.
    auto numbered = [](std::initializer_list<const char*> numbers) {
        TrainVector trains;
        for (const char* number : numbers) {
            TTrain train;
            train.Number = number;
            trains.push_back(train);
        }
        return trains;
    };
    auto numbers = [](const TrainVector& trains) {
        std::vector<std::string> out;
        for (const TTrain& train : trains)
            out.push_back(train.Number.str());
        return out;
    };
    const struct {
        int32_t position;
        int32_t at;
        std::vector<std::string> result;
    } cases[] = {
        {0, 0, {"x", "y", "a", "b"}}, {1, 1, {"a", "x", "y", "b"}},  {2, 2, {"a", "b", "x", "y"}},
        {7, 2, {"a", "b", "x", "y"}}, {-3, 0, {"x", "y", "a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        TrainVector trains = numbered({"a", "b"});
        EXPECT_EQ(InsertTrains(trains, c.position, numbered({"x", "y"})), c.at);
        EXPECT_EQ(numbers(trains), c.result);
    }
}

} // namespace
} // namespace roz
