// Tests of delete, move, the two sorts and the search over the list of trains.
#include "model/list_operations.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace roz {
namespace {

// Sets only the number and the name; every other field keeps the TTrain default, so the later
// whole-record comparisons depend only on what each test sets.
TTrain Train(std::string number, std::string name = "") {
    TTrain train;
    train.Number = std::move(number);
    train.TrainName = std::move(name);
    return train;
}

// Adds one unnamed train for each number, in the order given, so the positions in the cases below
// are the indexes in the brace list.
TrainVector Numbered(std::initializer_list<const char*> numbers) {
    TrainVector trains;
    for (const char* number : numbers)
        trains.push_back(Train(number));
    return trains;
}

// Reads each number back through str() so that a list's whole order can be checked against a Names
// vector in one EXPECT_EQ.
std::vector<std::string> Numbers(const TrainVector& trains) {
    std::vector<std::string> numbers;
    for (const TTrain& train : trains)
        numbers.push_back(train.Number.str());
    return numbers;
}

using Names = std::vector<std::string>;

// Each case gives the list, the text, the expected outcome and a position that is -1 unless a
// train is found. For "12" in {"112", "12", "1234"} the exact number at 1 wins over "112" at 0,
// which contains "12". Without an exact number, as in {"112", "1234"}, the first number that
// contains the text is reported, here 0. Names are searched only when no number matches.
TEST(FindTrain, ExactNumberThenPartOfNumberThenPartOfFoldedName) {
    const struct {
        TrainVector trains;
        std::string text;
        SearchOutcome outcome;
        int32_t position;
    } cases[] = {
        {Numbered({"112", "12", "1234"}), "12", SearchOutcome::Found, 1},
        {Numbered({"112", "1234"}), "12", SearchOutcome::Found, 0},
        {{Train("5"), Train("7", "Dwunastka")}, "dwunastka", SearchOutcome::Found, 1},
        {{Train("5"), Train("7", "Dwunastka")}, "DWUNASTKA", SearchOutcome::Found, 1},
        {{Train("5"), Train("7", "Dwunastka")}, "unast", SearchOutcome::Found, 1},
        // A part of a number beats a name met earlier.
        {{Train("5", "Linia 12"), Train("112")}, "12", SearchOutcome::Found, 1},
        {{Train("5", "Linia 12"), Train("7")}, "12", SearchOutcome::Found, 0},
        // The nine Polish capitals fold: "ŁÓDŹ ŚĄĘĆŃŻ" found by "łódź śąęćńż" and back.
        {{Train("1"), Train("2", "\xA3\xD3\x44\x8F \x8C\xA5\xCA\xC6\xD1\xAF")},
         "\xB3\xF3\x64\x9F \x9C\xB9\xEA\xE6\xF1\xBF",
         SearchOutcome::Found,
         1},
        {{Train("1", "\xB3\xF3\x64\x9F")}, "\xA3\xD3\x44\x8F", SearchOutcome::Found, 0},
        // Numbers are compared with case; the text is not trimmed.
        {Numbered({"IC12"}), "ic12", SearchOutcome::NotFound, -1},
        {Numbered({"12"}), " 12", SearchOutcome::NotFound, -1},
        {Numbered({"12"}), "13", SearchOutcome::NotFound, -1},
        {{}, "12", SearchOutcome::NotFound, -1},
        // Only the exact prompt and the empty text are not searched for.
        {Numbered({"numer"}), "numer", SearchOutcome::NothingToSearch, -1},
        {Numbered({"x"}), "", SearchOutcome::NothingToSearch, -1},
        {{Train("1", "Numer")}, "Numer", SearchOutcome::Found, 0},
        {Numbered({"1"}), "numer ", SearchOutcome::NotFound, -1},
    };
    // The table has no labels, so SCOPED_TRACE adds the searched text to any failure to show which
    // case broke.
    for (const auto& c : cases) {
        SCOPED_TRACE("searching '" + c.text + "'");
        const SearchResult result = FindTrain(c.trains, c.text);
        EXPECT_EQ(result.Outcome, c.outcome);
        EXPECT_EQ(result.Position, c.position);
    }
}

// Departure stays empty unless the test sets it, so a train built here is ordered by its arrival.
TTrain Timed(std::string number, std::string arrival, std::string category = "", std::string from = "",
             std::string to = "") {
    TTrain train = Train(std::move(number));
    train.Arrival = std::move(arrival);
    train.Category = std::move(category);
    train.RelationFrom = std::move(from);
    train.RelationTo = std::move(to);
    return train;
}

// Traced order: "7.05" (a point, not a colon) and "x" are no times and count as 0, like "0:00", so
// c, d and g keep their input order. b follows at 5:00, then e and h at 6:30 in input order, then
// a and f at 12:00 in input order.
TEST(SortByTime, PutsTrainsWithoutTimesFirstAndKeepsEqualTimesInOrder) {
    TrainVector trains = {
        Timed("a", "12:00"), Timed("b", ""),      Timed("c", "7.05"), Timed("d", "0:00"),
        Timed("e", "6:30"),  Timed("f", "12:00"), Timed("g", "x"),    Timed("h", "6:30"),
    };
    // Only b has an empty arrival, and setting its departure shows that the sort time comes from
    // the departure when there is no arrival.
    trains[1].Departure = "5:00"; // b is ordered by its departure
    SortByTime(trains);
    // c and g have no valid time and count as midnight, like d, in their former order.
    EXPECT_EQ(Numbers(trains), (Names{"c", "d", "g", "b", "e", "h", "a", "f"}));
}

// Read as the category followed by the two relation ends, "ROOpole..." comes before "ROPJr"
// because 'O' is below 'P'. "RZabrze..." comes before "Rp" because capitals are below small
// letters in byte order. Trains with equal keys, such as same-1, same-2, early and late, are then
// ordered by time, with empty times first.
TEST(SortByRelation, ComparesTheJoinedKeyByteByByteThenTheTime) {
    TrainVector trains = {
        Timed("rp", "1:00", "Rp"),
        Timed("ropjr", "2:00", "ROPJr"),
        Timed("r-zabrze", "3:00", "R", "Zabrze", "Opole"),
        Timed("ro-opole", "4:00", "RO", "Opole", "Zabrze"),
        Timed("late", "9:00", "Os", "A", "B"),
        Timed("early", "8:00", "Os", "A", "B"),
        Timed("same-1", "", "Os", "A", "B"),
        Timed("same-2", "", "Os", "A", "B"),
        Timed("polish", "0:10", "\xA3"), // a letter above code 127 comes after every ASCII letter
        Timed("small", "0:20", "os"),
        Timed("empty", "23:00"),
    };
    SortByRelation(trains);
    EXPECT_EQ(Numbers(trains), (Names{"empty", "same-1", "same-2", "early", "late", "ro-opole", "ropjr",
                                      "r-zabrze", "rp", "small", "polish"}));
}

// Each sort is run through a function pointer on a list of zero trains and on a list of one, where
// there is nothing to compare.
TEST(Sorts, LeaveEmptyAndSingleListsAlone) {
    for (auto sort : {&SortByTime, &SortByRelation}) {
        TrainVector none;
        sort(none);
        EXPECT_TRUE(none.empty());
        TrainVector one = Numbered({"1"});
        sort(one);
        EXPECT_EQ(Numbers(one), (Names{"1"}));
    }
}

// Consist and Color are set only on the train that moves, and operator== compares whole records,
// so a sort that moved only its key fields would fail here.
TEST(Sorts, KeepWholeRecordsTogether) {
    TrainVector trains = {Timed("b", "10:00", "X"), Timed("a", "9:00", "X")};
    trains[0].Consist = "EU07,1,1";
    trains[0].Color = 255;
    // The copy is taken first because the sort overwrites trains[0].
    const TTrain moved = trains[0];
    SortByTime(trains);
    // b at 10:00 sorts after a at 9:00. Both have category X and no relation, so the relation sort
    // falls back to time and b stays last.
    EXPECT_EQ(trains[1], moved);
    SortByRelation(trains);
    EXPECT_EQ(trains[1], moved);
}

// Many trains make long cycles of moves; every record must arrive whole and in its place.
TEST(Sorts, ManyTrainsEndInOrderAndEqualTimesKeepTheirOrder) {
    TrainVector trains;
    const auto arrival = [](int number) {
        // number * 7919 % 97 gives minutes from 0 to 96, so 500 trains share 97 times, about five
        // trains to each time. For number 1, 7919 % 97 = 62.
        const int minute = (number * 7919) % 97; // many equal times, spread over the list
        // The minute is not padded: 62 gives "1:2", a form the time reader accepts as 1:02.
        return std::to_string(minute / 60) + ":" + std::to_string(minute % 60);
    };
    for (int i = 0; i < 500; ++i)
        trains.push_back(Timed(std::to_string(i), arrival(i)));
    SortByTime(trains);
    // Each original number is marked once. A count of 500 at the end means no record was lost or
    // duplicated by the moves.
    std::vector<bool> seen(trains.size());
    for (size_t i = 0; i < trains.size(); ++i) {
        const int number = std::stoi(trains[i].Number.str());
        seen[number] = true;
        // The arrival must still match the number beside it, so the fields of a record travelled
        // together.
        EXPECT_EQ(trains[i].Arrival, arrival(number));
        if (i == 0) continue;
        const double before = TrainSortTime(trains[i - 1]);
        const double here = TrainSortTime(trains[i]);
        EXPECT_LE(before, here);
        // The numbers were pushed in increasing order, so for equal times the earlier train must
        // have the lower number. This proves the sort keeps equal times in input order.
        if (before == here) {
            EXPECT_LT(std::stoi(trains[i - 1].Number.str()), number);
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 500);
}

// Show is the index to display after the delete. Deleting index 2 of three leaves the new last
// train at 1. An index outside the list, such as 2 of two, -1, or any index in an empty list,
// leaves the list unchanged with Deleted false.
TEST(DeleteTrain, ShowsTheFollowingTrainOrTheNewLastOne) {
    const struct {
        std::vector<const char*> before;
        int32_t current;
        std::vector<std::string> after;
        bool deleted;
        std::optional<int32_t> show;
    } cases[] = {
        {{"a", "b", "c"}, 1, {"a", "c"}, true, 1},
        {{"a", "b", "c"}, 0, {"b", "c"}, true, 0},
        {{"a", "b", "c"}, 2, {"a", "b"}, true, 1}, // the last: the new last one is shown
        {{"a"}, 0, {}, true, std::nullopt},        // the only one: nothing left to show
        {{"a", "b"}, 2, {"a", "b"}, false, std::nullopt},
        {{"a", "b"}, -1, {"a", "b"}, false, std::nullopt},
        {{}, 7, {}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.size() << " trains, current " << c.current);
        TrainVector trains;
        for (const char* number : c.before)
            trains.push_back(Train(number));
        const DeleteResult result = DeleteTrain(trains, c.current);
        EXPECT_EQ(Numbers(trains), c.after);
        EXPECT_EQ(result.Deleted, c.deleted);
        EXPECT_EQ(result.Show, c.show);
    }
}

// A move exchanges the current train with its neighbour and returns the train's new index. For
// example, up from 2 gives a, c, b and position 1. Moving past either end, or from an index
// outside the list, changes nothing and returns nullopt.
TEST(MoveTrain, ExchangesNeighboursExceptAtTheEnds) {
    const struct {
        bool up;
        int32_t current;
        std::vector<std::string> after;
        std::optional<int32_t> position;
    } cases[] = {
        {true, 1, {"b", "a", "c"}, 0},
        {true, 2, {"a", "c", "b"}, 1},
        {true, 0, {"a", "b", "c"}, std::nullopt},
        {true, 3, {"a", "b", "c"}, std::nullopt},
        {true, -1, {"a", "b", "c"}, std::nullopt},
        {false, 0, {"b", "a", "c"}, 1},
        {false, 1, {"a", "c", "b"}, 2},
        {false, 2, {"a", "b", "c"}, std::nullopt},
        {false, 3, {"a", "b", "c"}, std::nullopt},
        {false, -1, {"a", "b", "c"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.up ? "up" : "down") << " from " << c.current);
        TrainVector trains = Numbered({"a", "b", "c"});
        const auto position = c.up ? MoveTrainUp(trains, c.current) : MoveTrainDown(trains, c.current);
        EXPECT_EQ(Numbers(trains), c.after);
        EXPECT_EQ(position, c.position);
    }
    // In an empty list, 0 is outside the list, so neither direction may move anything.
    TrainVector none;
    EXPECT_EQ(MoveTrainUp(none, 0), std::nullopt);
    EXPECT_EQ(MoveTrainDown(none, 0), std::nullopt);
}

} // namespace
} // namespace roz
