// The rules of the differences between two timetables, one row per case, checked as the lines
// that the window and "roz diff" show.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "file/timetable_diff.h"
#include "model/list_operations.h"
#include "qtcore/change_text.h"
#include "qtcore/cp1250.h"

namespace roz {
namespace {

// A train named "CAT NUMBER" with a departure time, so that order and sorts can be shown.
TTrain Train(const std::string& category, const std::string& number, const std::string& departure = "") {
    // Every train starts with chart category 4, which the editor's-order case expects to be shown
    // as "osobowy".
    TTrain train;
    train.Category = category;
    train.Number = number;
    train.Departure = departure;
    train.ChartCategory = 4;
    return train;
}

// Train i is ROJ with number 100+i, departing at 6:(10+i). For example, Numbered(3) gives ROJ 100
// at 6:10, ROJ 101 at 6:11 and ROJ 102 at 6:12, so list order and time order agree.
TrainVector Numbered(int count) {
    TrainVector trains;
    for (int i = 0; i < count; ++i) {
        const int minute = 10 + i;
        trains.push_back(Train("ROJ", std::to_string(100 + i), "6:" + std::to_string(minute)));
    }
    return trains;
}

// The lines keep the order DiffTimetables returns, so each case's expected list checks that order
// as well as the texts.
QStringList Lines(const Timetable& before, const Timetable& after) {
    QStringList lines;
    for (const TimetableChange& change : DiffTimetables(before, after))
        lines << ChangeText(change);
    return lines;
}

// Make fills two default-built timetables; anything it leaves untouched is equal on both sides.
// Name is only for reading the table, since the tests are named by index.
struct Case {
    const char* Name;
    std::function<void(Timetable& before, Timetable& after)> Make;
    QStringList Expected;
};

const Case kCases[] = {
    {"equal documents give nothing",
     [](Timetable& a, Timetable& b) { a.Trains = b.Trains = Numbered(3); },
     {}},
    {"one changed field is one line with label, old and new value",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("ROJ", "10014", "6:08")};
         b.Trains = {Train("ROJ", "10014", "6:10")};
     },
     {"ROJ 10014: odj.: 6:08 → 6:10"}},
    {"several fields of one train in the editor's order",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("ROJ", "1", "6:08")};
         // The after side starts as a copy and then differs in several fields. Consist is changed
         // on the before side instead, so that change runs from a value to empty. The expected
         // lines follow the editor's order, not the order of the assignments, and the remark with
         // a trailing space is shown in quotes.
         b.Trains = a.Trains;
         TTrain& t = b.Trains[0];
         t.Color = 255;
         t.ChartCategory = 5;
         t.RelationTo = "Kraków Gł.";
         t.ShowInExtract = true;
         t.StockFromNumber = "77";
         t.EarlyChance = "5";
         t.OperatingRemarks = "uwaga ";
         t.Consist = "";
         a.Trains[0].Consist = "EN57,13,2";
     },
     {"ROJ 1: kolor: #000000 → #FF0000", "ROJ 1: relacja, stacja końcowa: (puste) → Kraków Gł.",
      "ROJ 1: uwagi eksploat.: (puste) → \"uwaga \"",
      "ROJ 1: prawdopodobieństwo [%], wyprzedzenia: (puste) → 5",
      "ROJ 1: skład przechodzi z, numer: (puste) → 77", "ROJ 1: kategoria wykresu: osobowy → pospieszny",
      "ROJ 1: skład: EN57,13,2 → (puste)", "ROJ 1: pokaż w: wyciągu: nie → tak"}},
    {"a train added at the end",
     [](Timetable& a, Timetable& b) {
         a.Trains = Numbered(2);
         b.Trains = Numbered(3);
     },
     {"ROJ 102: dodany (pozycja 3)"}},
    {"a train removed from the middle, nothing else moves",
     [](Timetable& a, Timetable& b) {
         a.Trains = Numbered(3);
         b.Trains = a.Trains;
         // The third train's position drops from 3 to 2, yet no move is reported for it; only the
         // removal is.
         b.Trains.erase(b.Trains.begin() + 1);
     },
     {"ROJ 101: usunięty (był na pozycji 2)"}},
    {"removed trains stand before the train that followed them",
     [](Timetable& a, Timetable& b) {
         a.Trains = Numbered(4);
         // Trains 100 to 103 become 100, ROP 9, 103. Both removals are listed before the addition
         // that takes position 2.
         b.Trains = {a.Trains[0], Train("ROP", "9"), a.Trains[3]};
     },
     {"ROJ 101: usunięty (był na pozycji 2)", "ROJ 102: usunięty (był na pozycji 3)",
      "ROP 9: dodany (pozycja 2)"}},
    {"a train moved far is the one move, not the trains it passed",
     [](Timetable& a, Timetable& b) {
         a.Trains = Numbered(5);
         // Trains 101 to 103 each shift one place earlier, yet the diff names only ROJ 100 as
         // moved, from 1 to 4.
         b.Trains = {a.Trains[1], a.Trains[2], a.Trains[3], a.Trains[0], a.Trains[4]};
     },
     {"ROJ 100: przesunięty z pozycji 1 na 4"}},
    {"\"Do góry\" is a move of the train that went up",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("ROJ", "1", "9:00"), Train("ROJ", "2", "8:00"), Train("ROJ", "3", "7:00")};
         // Swapping the first two could be read as either train moving; the expected line names
         // ROJ 2, the one that rose from 2 to 1.
         b.Trains = {a.Trains[1], a.Trains[0], a.Trains[2]};
     },
     {"ROJ 2: przesunięty z pozycji 2 na 1"}},
    {"a moved and edited train has both lines",
     [](Timetable& a, Timetable& b) {
         a.Trains = Numbered(3);
         b.Trains = {a.Trains[1], a.Trains[2], a.Trains[0]};
         // b.Trains[2] is the train that stood first in a, ROJ 100. Its move line comes before its
         // field change.
         b.Trains[2].TrainName = "Tatry";
     },
     {"ROJ 100: przesunięty z pozycji 1 na 3", "ROJ 100: nazwa: (puste) → Tatry"}},
    {"a sort by time is one line, however few trains it moved",
     [](Timetable& a, Timetable& b) {
         a.Trains = Numbered(6);
         // After the swap, a is ordered 100, 104, 102, 103, 101, 105. Sorting by time puts b back
         // in number order.
         std::swap(a.Trains[1], a.Trains[4]);
         b.Trains = a.Trains;
         SortByTime(b.Trains);
     },
     {"kolejność pociągów zmieniona"}},
    {"a sort by relation is one line",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("TLK", "1", "6:00"), Train("ROJ", "2", "7:00"), Train("EIC", "3", "8:00")};
         b.Trains = a.Trains;
         SortByRelation(b.Trains);
     },
     {"kolejność pociągów zmieniona"}},
    {"more moves than are listed one by one are one line",
     [](Timetable& a, Timetable& b) {
         a.Trains = Numbered(30);
         // Reversing 30 trains gives far more moves than are listed one by one.
         b.Trains.assign(a.Trains.rbegin(), a.Trains.rend());
     },
     {"kolejność pociągów zmieniona"}},
    {"exactly the most moves still listed one by one",
     [](Timetable& a, Timetable& b) {
         a.Trains = Numbered(30);
         // The last ten go to the front, in reverse: ten moves, the first twenty keep their order.
         b.Trains.assign(a.Trains.rbegin(), a.Trains.rbegin() + 10);
         // Ten trains moved is still listed move by move: ROJ 129 goes from 30 to 1, down to ROJ
         // 120 from 21 to 10.
         b.Trains.insert(b.Trains.end(), a.Trains.begin(), a.Trains.begin() + 20);
     },
     {"ROJ 129: przesunięty z pozycji 30 na 1", "ROJ 128: przesunięty z pozycji 29 na 2",
      "ROJ 127: przesunięty z pozycji 28 na 3", "ROJ 126: przesunięty z pozycji 27 na 4",
      "ROJ 125: przesunięty z pozycji 26 na 5", "ROJ 124: przesunięty z pozycji 25 na 6",
      "ROJ 123: przesunięty z pozycji 24 na 7", "ROJ 122: przesunięty z pozycji 23 na 8",
      "ROJ 121: przesunięty z pozycji 22 na 9", "ROJ 120: przesunięty z pozycji 21 na 10"}},
    {"one move more is one line",
     [](Timetable& a, Timetable& b) {
         a.Trains = Numbered(30);
         // Eleven trains moved the same way, with one more than the previous case, collapse into
         // the single order line.
         b.Trains.assign(a.Trains.rbegin(), a.Trains.rbegin() + 11);
         b.Trains.insert(b.Trains.end(), a.Trains.begin(), a.Trains.begin() + 19);
     },
     {"kolejność pociągów zmieniona"}},
    {"repeated numbers pair in order",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("ROJ", "7", "1:00"), Train("ROJ", "7", "2:00")};
         // Two trains share ROJ 7 and are paired first with first, so only the earlier one's time
         // change shows.
         b.Trains = {Train("ROJ", "7", "1:05"), Train("ROJ", "7", "2:00")};
     },
     {"ROJ 7: odj.: 1:00 → 1:05"}},
    {"of repeated numbers the removed one is found, not every later one changed",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("ROJ", "7", "1:00"), Train("ROJ", "7", "2:00"), Train("ROJ", "7", "3:00")};
         // The third ROJ 7 pairs with the new second place instead of being reported as changed
         // from 2:00 to 3:00.
         b.Trains = {a.Trains[0], a.Trains[2]};
     },
     {"ROJ 7: usunięty (był na pozycji 2)"}},
    {"an added train under a repeated number is found too",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("ROJ", "7", "1:00"), Train("ROJ", "7", "3:00")};
         b.Trains = {a.Trains[0], Train("ROJ", "7", "2:00"), a.Trains[1]};
     },
     {"ROJ 7: dodany (pozycja 2)"}},
    {"a corrected category is a change of the same train",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("ROJ", "5", "6:00")};
         // Same number, same time, another category: this pairs as one train, and the line is
         // labelled with the new category.
         b.Trains = {Train("ROP", "5", "6:00")};
     },
     {"ROP 5: rodzaj: ROJ → ROP"}},
    {"a new number is another train",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("ROJ", "1", "6:00")};
         // A different number is never paired, even with the same category, time and position. The
         // result is a removal and an addition.
         b.Trains = {Train("ROJ", "11", "6:00")};
     },
     {"ROJ 1: usunięty (był na pozycji 1)", "ROJ 11: dodany (pozycja 1)"}},
    {"trains without a number are matched among themselves, never by number alone",
     [](Timetable& a, Timetable& b) {
         a.Trains = {Train("ROJ", ""), Train("TLK", "")};
         // Trains without a number are shown as "bez numeru". ROJ pairs with ROJ by category,
         // while TLK and EIC stay unpaired although both are second.
         b.Trains = {Train("ROJ", "", "6:00"), Train("EIC", "")};
     },
     {"ROJ bez numeru: odj.: (puste) → 6:00", "TLK bez numeru: usunięty (był na pozycji 2)",
      "EIC bez numeru: dodany (pozycja 2)"}},
    {"header fields, empty values shown as such",
     [](Timetable& a, Timetable& b) {
         // A default header shows station Tw and the week date placeholder, as the expected lines
         // bear out. Empty values print as "(puste)", and the lines follow the field order rather
         // than the assignment order.
         b.Header.Station = "Kr";
         b.Header.Author = "Jan Kowalski";
         a.Header.Description = "stary opis";
         b.Header.WeekStartDate = "06.01.2014";
     },
     {"post.: Tw → Kr", "dom. data pocz. tyg.: dd.mm.rrrr → 06.01.2014", "autor: (puste) → Jan Kowalski",
      "opis: stary opis → (puste)"}},
    {"all trains removed and the header kept",
     [](Timetable& a, Timetable&) { a.Trains = Numbered(2); },
     {"ROJ 100: usunięty (był na pozycji 1)", "ROJ 101: usunięty (był na pozycji 2)"}},
};

class DiffRules : public ::testing::TestWithParam<Case> {};

TEST_P(DiffRules, GiveTheExpectedLines) {
    Timetable before;
    Timetable after;
    // Cases that fill only one side leave the other as a default timetable.
    GetParam().Make(before, after);
    // Texts of the cases are UTF-8 for reading; the documents hold code page 1250.
    auto encode = [](Timetable& timetable) {
        // Only these three train fields are converted. The optional is dereferenced unchecked, so
        // they must stay within the page. Other fields and the header are compared as written, and
        // the cases keep them to ASCII.
        for (TTrain& train : timetable.Trains)
            for (TrainText* text : {&train.RelationTo, &train.TrainName, &train.OperatingRemarks})
                *text = *ToCp1250(QString::fromStdString(text->str()));
    };
    encode(before);
    encode(after);
    const QStringList lines = Lines(before, after);
    // On failure the actual lines are printed one per line.
    EXPECT_EQ(lines, GetParam().Expected) << lines.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, DiffRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Instances are named by their index in kCases, so a failing name
                             // points to its table row.
                             return std::to_string(info.index);
                         });

// Reversing the roles turns every added train into a removed one and back, and keeps the
// count of field changes: the pairing does not depend on which side is older.
TEST(DiffRules, AreSymmetric) {
    Timetable a;
    Timetable b;
    // A forward diff gives: ROJ 7 at 2:00 removed, EIC 9 added, ROJ 7 3:00 → 3:05 and TLK 8 4:00 →
    // 4:10. That makes the two changes expected below.
    a.Trains = {Train("ROJ", "7", "1:00"), Train("ROJ", "7", "2:00"), Train("ROJ", "7", "3:00"),
                Train("TLK", "8", "4:00")};
    b.Trains = {Train("ROJ", "7", "1:00"), Train("ROJ", "7", "3:05"), Train("EIC", "9"),
                Train("TLK", "8", "4:10")};
    auto count = [](const std::vector<TimetableChange>& changes, ChangeKind kind) {
        return std::count_if(changes.begin(), changes.end(), [&](const auto& c) { return c.Kind == kind; });
    };
    const auto forward = DiffTimetables(a, b);
    const auto backward = DiffTimetables(b, a);
    EXPECT_EQ(count(forward, ChangeKind::Added), count(backward, ChangeKind::Removed));
    EXPECT_EQ(count(forward, ChangeKind::Removed), count(backward, ChangeKind::Added));
    EXPECT_EQ(count(forward, ChangeKind::Changed), count(backward, ChangeKind::Changed));
    EXPECT_EQ(count(forward, ChangeKind::Changed), 2);
}

// Thousands of keys, most of them alike but for a digit: each train still finds its own
// partner, by category and number or, its category corrected, by number alone.
TEST(DiffRules, PairEveryTrainOfALargeTimetable) {
    Timetable a;
    a.Trains = Numbered(5000);
    Timetable b = a;
    // Index 4000 is erased before 17, so that the earlier erase does not shift the later one.
    // After both erases, b[2500] and b[3000] are the original trains 2501 and 3001.
    b.Trains.erase(b.Trains.begin() + 4000);
    b.Trains.erase(b.Trains.begin() + 17);
    b.Trains.push_back(Train("ROJ", "99999"));
    b.Trains[2500].Departure = "7:00";
    // The corrected category must still pair by number alone. Otherwise this would count as one
    // removal and one addition, not a change.
    b.Trains[3000].Category = "TLK";
    const auto changes = DiffTimetables(a, b);
    auto count = [&](ChangeKind kind) {
        return std::count_if(changes.begin(), changes.end(), [&](const auto& c) { return c.Kind == kind; });
    };
    EXPECT_EQ(count(ChangeKind::Removed), 2);
    EXPECT_EQ(count(ChangeKind::Added), 1);
    EXPECT_EQ(count(ChangeKind::Changed), 2);
    // A train appended at the end and trains closing up after removals give no move lines and no
    // order line.
    EXPECT_EQ(count(ChangeKind::Moved) + count(ChangeKind::Order), 0);
    EXPECT_EQ(changes.size(), 5u);
}

} // namespace
} // namespace roz
