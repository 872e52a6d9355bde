// Tests of the pre-save checks: each check's table of cases and the order of all warnings.
#include "file/checks.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace roz {
namespace {

// Expected texts are written in UTF-8 here and compared as the code page 1250 bytes the
// checks produce, so that a wrong escape in the code cannot hide behind the same escape here.
std::string Cp(const std::string& utf8) {
    // The converter runs from UTF-8 to code page 1250, so every expected text here ends up as the
    // single-byte form the checks emit; iconv_open reports failure by returning the descriptor
    // value -1, not a null pointer.
    iconv_t cd = iconv_open("CP1250", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    std::string in = utf8;
    // Code page 1250 spends one byte per character and UTF-8 at least one, so an output as long as
    // the input always has room; for example "ą" is two bytes in and one byte out.
    std::string out(in.size(), '\0');
    // iconv takes non-const char pointers and moves them forward, so it is given a mutable copy of
    // the input rather than the caller's string.
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    // iconv advances both pointers and lowers both counters as it converts; it returns -1 when a
    // character has no code page 1250 form or the input ends inside a character.
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // The descriptor is closed before the result is checked, so the throw below cannot leave it
    // open.
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv: " + utf8);
    // outLeft is the unused tail of the buffer; for "ą" the buffer is 2 bytes, outLeft ends at 1,
    // and the result is cut to 1 byte.
    out.resize(out.size() - outLeft);
    return out;
}

// Converts each text in order; an empty list gives an empty list, which is how rows that expect no
// warnings compare.
std::vector<std::string> Cp(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& text : utf8)
        out.push_back(Cp(text));
    return out;
}

using Edit = std::function<void(TTrain&)>;

// Every train starts default-constructed with only its number set; an empty Edit (the default
// argument) is skipped by the test on it, so Train("1") is a bare train.
TTrain Train(std::string number, const Edit& edit = {}) {
    TTrain train;
    train.Number = std::move(number);
    if (edit) edit(train);
    return train;
}

// A train that runs `minutes` from this station to the post (a departure sample).
TTrain Ride(std::string number, std::string post, int minutes) {
    // The lambda captures post and minutes by reference, which works only because Train calls it
    // before Ride returns. The minutes are written unpadded: 12 gives "0:12", 75 gives "1:15" and
    // 5 gives "0:5", and the expected warnings below show such texts are read as times.
    return Train(std::move(number), [&](TTrain& t) {
        t.ToPost = post;
        t.Departure = "0:00";
        t.NextStationArrival = std::to_string(minutes / 60) + ":" + std::to_string(minutes % 60);
    });
}

// Wraps the trains in a timetable whose header stays default, so the week-start date check has
// nothing to report.
Timetable Of(TrainVector trains) {
    Timetable timetable;
    timetable.Trains = std::move(trains);
    return timetable;
}

// The route is empty unless given, which keeps the post check out of the other checks' cases.
std::vector<std::string> Check(const Timetable& timetable, std::string_view route = "",
                               char separator = ',') {
    // Forwards to the function under test; with the default empty route and ',' most tests see
    // only the warnings of the check they are about.
    return CheckTimetable(timetable, route, separator);
}

// Even with a route given, a timetable with no trains and no week-start date yields no warning at
// all.
TEST(CheckTimetable, EmptyTimetableWithoutDateGivesNothing) {
    EXPECT_TRUE(Check(Timetable{}, "Sl,5;Ls,4").empty());
}

// The average is sum / count written with the given decimal mark and with trailing zeros dropped:
// 27/4 gives "6,75" rather than "6,7500", and 6/3 gives "2" with no mark at all.
TEST(FormatAverage, RoundsTheExactQuotientToFourDecimalsHalfToEven) {
    struct Row {
        int64_t sum, count;
        char separator;
        const char* text;
    } rows[] = {
        {27, 4, ',', "6,75"},
        {27, 4, '.', "6.75"},
        {6, 3, ',', "2"},
        {19, 3, ',', "6,3333"},
        {22, 4, ',', "5,5"},
        {2, 3, ',', "0,6667"},
        {0, 7, ',', "0"},
        {1, 10000, ',', "0,0001"},
        {1, 20000, ',', "0"},             // 0.00005: the half goes to the even 0.0000
        {3, 20000, ',', "0,0002"},        // 0.00015: up to the even 0.0002
        {101, 32, ',', "3,1562"},         // 3.15625
        {103, 32, ',', "3,2188"},         // 3.21875
        {99999, 20000, ',', "5"},         // 4.99995 rounds up to a whole number
        {144000001, 100000, ',', "1440"}, // 1440.00001
    };
    // On failure the streamed sum and count name the row that broke.
    for (const Row& row : rows)
        EXPECT_EQ(FormatAverage(row.sum, row.count, row.separator), row.text) << row.sum << "/" << row.count;
}

// The rows fix the rule: a section needs at least three samples, and a sample is flagged below
// half or above one and a half times the section average, and only when it differs from that
// average by more than one minute. For example 4, 5, 6 and 12 average 6.75, and 12 exceeds 10.125;
// 0, 1, 1 average 0.6667, and 0 is below half of that but less than a minute away.
TEST(CheckTimetable, RunningTimesPerSection) {
    struct Row {
        const char* name;
        TrainVector trains;
        char separator;
        std::vector<std::string> expected;
    } rows[] = {
        {"long run, comma",
         {Ride("1", "Sl", 4), Ride("2", "Sl", 5), Ride("3", "Sl", 6), Ride("12345", "Sl", 12)},
         ',',
         {"Długi czas jazdy pociągu 12345 (szlak Sl, czas 12, średnia 6,75)"}},
        {"long run, point",
         {Ride("1", "Sl", 4), Ride("2", "Sl", 5), Ride("3", "Sl", 6), Ride("12345", "Sl", 12)},
         '.',
         {"Długi czas jazdy pociągu 12345 (szlak Sl, czas 12, średnia 6.75)"}},
        {"short run",
         {Ride("12345", "Sl", 0), Ride("2", "Sl", 3), Ride("3", "Sl", 3)},
         ',',
         {"Krótki czas jazdy pociągu 12345 (szlak Sl, czas 0, średnia 2)"}},
        {"short but within a minute", {Ride("1", "Sl", 0), Ride("2", "Sl", 1), Ride("3", "Sl", 1)}, ',', {}},
        {"exactly one minute off is not far enough",
         {Ride("1", "Sl", 0), Ride("2", "Sl", 1), Ride("3", "Sl", 2)},
         ',',
         {}},
        {"two samples are never judged", {Ride("1", "Sl", 0), Ride("2", "Sl", 300)}, ',', {}},
        {"exactly half and exactly one and a half are no warning",
         {Ride("1", "Sl", 2), Ride("2", "Sl", 5), Ride("3", "Sl", 5), Ride("4", "Ls", 4), Ride("5", "Ls", 2),
          Ride("6", "Ls", 2)},
         ',',
         {}},
        {"average in thirds",
         {Ride("1", "Sl", 1), Ride("2", "Sl", 9), Ride("3", "Sl", 9)},
         ',',
         {"Krótki czas jazdy pociągu 1 (szlak Sl, czas 1, średnia 6,3333)"}},
        {"SL and Sl are two sections",
         {Ride("1", "SL", 1), Ride("2", "SL", 1), Ride("3", "Sl", 30)},
         ',',
         {}},
        {"sections in the order first met, samples in train order, arrival before departure",
         {Train("T1",
                [](TTrain& t) {
                    // T1 gives two samples: 9:59 to 10:00 on its arrival side (section A, 1
                    // minute) and 10:00 to 10:30 on its departure side (section B, 30 minutes).
                    t.FromPost = "A";
                    t.PrevStationDeparture = "9:59";
                    t.Arrival = "10:00";
                    t.ToPost = "B";
                    t.Departure = "10:00";
                    t.NextStationArrival = "10:30";
                }),
          Train("T2",
                [](TTrain& t) {
                    // T2 gives 1 and 30 minutes, both in section A, so A holds 1, 1 and 30
                    // (average 32/3 = 10.6667) and B holds 30, 2 and 2 (average 34/3 = 11.3333).
                    t.FromPost = "A";
                    t.PrevStationDeparture = "11:00";
                    t.Arrival = "11:01";
                    t.ToPost = "A";
                    t.Departure = "11:01";
                    t.NextStationArrival = "11:31";
                }),
          Ride("T3", "B", 2), Ride("T4", "B", 2)},
         ',',
         {"Krótki czas jazdy pociągu T1 (szlak A, czas 1, średnia 10,6667)",
          "Krótki czas jazdy pociągu T2 (szlak A, czas 1, średnia 10,6667)",
          "Długi czas jazdy pociągu T2 (szlak A, czas 30, średnia 10,6667)",
          "Długi czas jazdy pociągu T1 (szlak B, czas 30, średnia 11,3333)",
          "Krótki czas jazdy pociągu T3 (szlak B, czas 2, średnia 11,3333)",
          "Krótki czas jazdy pociągu T4 (szlak B, czas 2, średnia 11,3333)"}},
        {"a run over midnight is 5 minutes",
         {Ride("1", "Sl", 2), Ride("2", "Sl", 2),
          Train("3",
                [](TTrain& t) {
                    // 23:58 to 0:03 is counted as 5 minutes across midnight, so the samples are 2,
                    // 2 and 5 with an average of 3, and 5 exceeds 4.5 by more than a minute.
                    t.FromPost = "Sl";
                    t.PrevStationDeparture = "23:58";
                    t.Arrival = "0:03";
                })},
         ',',
         {"Długi czas jazdy pociągu 3 (szlak Sl, czas 5, średnia 3)"}},
        {"no sample without the post or without two valid times",
         {Ride("1", "Sl", 1), Ride("2", "Sl", 1),
          Train("3",
                [](TTrain& t) {
                    t.ToPost = "Sl";
                    // "7.05" is not read as a time, so this train gives no sample.
                    t.Departure = "7.05";
                    t.NextStationArrival = "8:00";
                }),
          Train("5",
                [](TTrain& t) {
                    // With no previous-station departure this arrival side has only one time, so
                    // it gives no sample either; Sl then keeps two samples and is not judged.
                    t.FromPost = "Sl";
                    t.Arrival = "8:00";
                })},
         ',',
         {}},
    };
    for (const Row& row : rows) {
        // Check 4 may add its own line; only the running-time lines are the subject here.
        std::vector<std::string> running;
        // Running-time warnings are picked out by the words they share; any other warnings are
        // dropped so they do not disturb the comparison.
        for (std::string& w : Check(Of(row.trains), "", row.separator))
            if (w.find(" czas jazdy ") != std::string::npos) running.push_back(w);
        EXPECT_EQ(running, Cp(row.expected)) << row.name;
    }
}

// The rows show a warning once either limit is beyond 360 in magnitude: 361 and -400 warn, while
// 360 and -360 do not. Text that is not read as a number, such as "abc" or one with a trailing
// space, gives no warning, and a leading space is accepted.
TEST(CheckTimetable, EarlyAndLateLimit) {
    struct Row {
        const char* maxEarly;
        const char* maxDelay;
        bool warns;
    } rows[] = {
        {"5", "120", false},       {"", "361", true},          {"", "360", false}, {"-400", "", true},
        {"-360", "360", false},    {"abc", "", false},         {"$169", "", true}, {"x168", "", false},
        {"-2147483648", "", true}, {"99999999999", "", false}, {" 400", "", true}, {"400 ", "", false},
    };
    // Only the two limit fields differ between rows. The default empty route keeps out the consist
    // warning of the post check, so the lone train can give only this one warning.
    for (const Row& row : rows) {
        const auto warnings = Check(Of({Train("7", [&](TTrain& t) {
            t.MaxEarly = row.maxEarly;
            t.MaxDelay = row.maxDelay;
        })}));
        const std::vector<std::string> expected =
            row.warns ? Cp(std::vector<std::string>{
                            "Pociąg 7 - max. wyprzedzenie lub opóźnienie nie powinno przekraczać 360 [min]"})
                      : std::vector<std::string>{};
        EXPECT_EQ(warnings, expected) << row.maxEarly << " / " << row.maxDelay;
    }
}

// The rows fix the consist form: the items are cut at commas, and empty items yield no token. A
// comma inside quotes does not cut, and "none" in any case is accepted as a whole. An empty
// consist is not judged by this check.
TEST(CheckTimetable, ConsistForm) {
    struct Row {
        const char* consist;
        bool wrong;
    } rows[] = {
        {"EN57,13,2", false},
        {"EN57,13,2,ABC,2,0", false},
        {"EN57,1,2", true},
        {"EN57,13,3", true},
        {"EN57,13", true},
        {"EN57,,13,2", false}, // the empty item gives no token
        {"EN57, 13, 2", true},
        {",EN57,13,2,", false},
        {"EN57,$D,1", false},
        {"EN57,x,1", true},
        {"EN57,13,02", true},
        {"EN57,13,2,ABC", true},
        {"'EN57,13',2,1", false}, // a quoted comma does not cut
        {"none", false},
        {"NONE", false},
        {"nOnE", false},
        {"none,", true},
        {"", false},
    };
    for (const Row& row : rows) {
        // Each row checks a single train whose only field set is the consist. With an empty route,
        // no warning from another check can appear.
        const auto warnings = Check(Of({Train("7", [&](TTrain& t) { t.Consist = row.consist; })}));
        const std::vector<std::string> expected =
            row.wrong ? Cp(std::vector<std::string>{"Pociąg 7 - nieprawidłowe zestawienie składu"})
                      : std::vector<std::string>{};
        EXPECT_EQ(warnings, expected) << row.consist;
    }
}

// The rows show the order check compares each train's arrival, or its departure when it has no
// arrival. It warns at most once for the whole timetable. A train with no valid time after a timed
// one counts as out of order, while one before any timed train does not.
TEST(CheckTimetable, TimeOrderIsReportedOnce) {
    // Leaves every field of the train empty, so the train has no time at all.
    const Edit none = [](TTrain&) {};
    // `time` points to a string literal and is captured by value, so the Edit can outlive this
    // lambda call.
    auto at = [](const char* time) { return Edit([=](TTrain& t) { t.Departure = time; }); };
    struct Row {
        const char* name;
        std::vector<Edit> trains;
        bool warns;
    } rows[] = {
        {"no trains", {}, false},
        {"one train", {at("9:00")}, false},
        {"ascending and equal", {at("7:00"), at("7:00"), at("8:00")}, false},
        {"descending twice", {at("9:00"), at("8:00"), at("7:00")}, true},
        {"no valid time at all", {none, at("7.05"), none}, false},
        {"a train without time after one with time", {at("7:00"), none}, true},
        {"a train without time first", {none, at("7:00")}, false},
        {"arrival counts before departure",
         {[](TTrain& t) {
              t.Arrival = "9:00";
              t.Departure = "6:00";
          },
          at("8:00")},
         true},
    };
    for (const Row& row : rows) {
        Timetable timetable;
        // Train numbers count up from 1, so no row produces a repeated-number warning next to the
        // order warning.
        int number = 0;
        for (const Edit& edit : row.trains)
            timetable.Trains.push_back(Train(std::to_string(++number), edit));
        const std::vector<std::string> expected =
            row.warns ? Cp(std::vector<std::string>{"Brak uporządkowania według godzin przyjazdu i odjazdu"})
                      : std::vector<std::string>{};
        EXPECT_EQ(Check(timetable), expected) << row.name;
    }
}

// Pairs are listed in the order of plain nested loops over i < j. Each train shows its departure,
// or its arrival when the departure is empty.
TEST(CheckTimetable, RepeatedNumbersInNestedLoopOrder) {
    auto train = [](const char* number, const char* departure, const char* arrival) {
        return Train(number, [=](TTrain& t) {
            t.Departure = departure;
            t.Arrival = arrival;
        });
    };
    // Interleaved numbers: the pairs of 10 and 20 alternate as i grows. The arrival stands in
    // for a missing departure. All times are equal so that the order check stays silent.
    const Timetable timetable = Of({
        train("10", "5:00", "5:00"),
        train("20", "", "5:00"),
        train("10", "5:00", ""),
        train("30", "5:00", ""),
        train("20", "5:00", ""),
        train("10", "", "5:00"),
    });
    // The number 10 sits at indices 0, 2 and 5, and 20 at 1 and 4. The loops give (0,2), (0,5),
    // (1,4) and (2,5), which are the four lines below.
    EXPECT_EQ(Check(timetable), Cp(std::vector<std::string>{
                                    "Powtórzony numer 10 (5:00, 5:00)",
                                    "Powtórzony numer 10 (5:00, 5:00)",
                                    "Powtórzony numer 20 (5:00, 5:00)",
                                    "Powtórzony numer 10 (5:00, 5:00)",
                                }));

    // Distinct texts show which train gave a and which gave b.
    const Timetable named = Of({
        train("A", "1:01", ""),
        train("B", "", "1:02"),
        train("A", "", "1:03"),
        train("B", "1:04", "0:00"),
        train("A", "1:05", ""),
        train("a", "1:06", ""),
    });
    // The arrival 0:00 of the fourth train is earlier than what comes before it, so an order
    // warning also appears; only the repeated-number lines are kept.
    std::vector<std::string> warnings;
    for (std::string& w : Check(named))
        if (w.starts_with("Powt")) warnings.push_back(w);
    // The fourth train shows 1:04, its departure, not its arrival 0:00. "a" never pairs with "A",
    // so numbers are compared with case.
    EXPECT_EQ(warnings, Cp(std::vector<std::string>{
                            "Powtórzony numer A (1:01, 1:03)",
                            "Powtórzony numer A (1:01, 1:05)",
                            "Powtórzony numer B (1:02, 1:04)",
                            "Powtórzony numer A (1:03, 1:05)",
                        }));
}

// Thousands of numbers, many repeated, many sharing a first byte or a length: the pairs and the
// missing take-overs are those of the plain nested loops.
TEST(CheckTimetable, RepeatedNumbersAndTakeOversAmongThousands) {
    // 7919 and 1300 share no factor, so the number depends only on i mod 1300, and i from 0 to
    // 1299 gives every value from 0 to 1299. Indices below 400 mod 1300 occur three times and the
    // rest twice, which makes 400·3 + 900·1 = 2100 repeated pairs.
    TrainVector trains;
    for (int i = 0; i < 3000; ++i) {
        trains.push_back(Train(std::to_string((i * 7919) % 1300), [&](TTrain& t) {
            t.Departure = "5:00";
            // Every fifth train takes stock from (i·31) mod 2000. Any value from 1300 up is no
            // train number, so those take-overs must be reported.
            if (i % 5 == 0) t.StockFromNumber = std::to_string((i * 31) % 2000);
        }));
    }
    // The reference is the quadratic loop itself, so the expected list holds every pair in i, j
    // order. The checked code must produce the same sequence.
    std::vector<std::string> expected;
    for (size_t i = 0; i < trains.size(); ++i)
        for (size_t j = i + 1; j < trains.size(); ++j)
            if (trains[i].Number == trains[j].Number)
                expected.push_back(Cp("Powtórzony numer ") + trains[i].Number + " (5:00, 5:00)");
    // Take-over warnings follow all repeated-number lines and come in train order. A train whose
    // stock source exists anywhere in the timetable, itself included, is not reported.
    for (const TTrain& t : trains) {
        const bool known = std::any_of(trains.begin(), trains.end(), [&](const TTrain& other) {
            return other.Number == t.StockFromNumber;
        });
        if (!t.StockFromNumber.empty() && !known)
            expected.push_back(Cp("Pociąg ") + t.Number + " przechodzi z " + t.StockFromNumber +
                               Cp(", którego nie znaleziono w rozkładzie"));
    }
    EXPECT_EQ(Check(Of(trains)), expected);
}

// The tables of a large timetable are kept for the next check; what one check left in them must
// not count in the next. 131 072 numbers fill half of a table of numbers of 2 MiB: had the second
// check found the first one's numbers still there, its table would be full, and the look-up of a
// number that neither timetable holds would never end.
TEST(CheckTimetable, LargeTimetablesCheckedOneAfterAnotherGetOnlyTheirOwnWarnings) {
    // The second round looks for A1, which only the first round held. It must still be reported
    // missing. The third round reuses the prefix B of the second.
    for (const auto& [prefix, other] :
         {std::pair<std::string, std::string>{"A", "B"}, {"B", "A"}, {"B", "C"}}) {
        // 131 072 = 2^17 trains with unique numbers and no times. The take-over check is then the
        // only one that can speak.
        TrainVector trains(131072);
        for (size_t i = 0; i < trains.size(); ++i)
            trains[i].Number = prefix + std::to_string(i);
        trains[0].StockFromNumber = other + "1";
        // Train 1 takes stock from a number of its own timetable, so it adds no line. Exactly one
        // warning is expected.
        trains[1].StockFromNumber = prefix + "5";
        EXPECT_EQ(Check(Of(std::move(trains))),
                  std::vector<std::string>{Cp("Pociąg " + prefix + "0 przechodzi z " + other +
                                              "1, którego nie znaleziono w rozkładzie")})
            << prefix;
    }
}

// 500 trains of one number give 500·499/2 = 124 750 pairs. The skipped count of 24 750 implies the
// limit here is 124 750 − 24 750 = 100 000 listed pairs.
TEST(CheckTimetable, RepeatedNumbersStopAtTheLimitAndCountTheRest) {
    // 500 trains of one number make 124 750 pairs; a stock take-over from a missing train
    // after them shows that the checks after this one still run.
    TrainVector trains(500, Train("7", [](TTrain& t) { t.Departure = "5:00"; }));
    trains.back().StockFromNumber = "9";
    Timetable timetable;
    timetable.Trains = trains;
    const std::vector<std::string> warnings = Check(timetable);
    // The result is the listed pairs, then one line counting the rest, then the take-over line.
    ASSERT_EQ(warnings.size(), kMaxRepeatedNumberWarnings + 2);
    EXPECT_EQ(warnings.front(), Cp("Powtórzony numer 7 (5:00, 5:00)"));
    EXPECT_EQ(warnings[kMaxRepeatedNumberWarnings - 1], Cp("Powtórzony numer 7 (5:00, 5:00)"));
    EXPECT_EQ(warnings[kMaxRepeatedNumberWarnings],
              Cp("Powtórzone numery - liczba dalszych pominiętych par: 24750"));
    EXPECT_EQ(warnings.back(), Cp("Pociąg 7 przechodzi z 9, którego nie znaleziono w rozkładzie"));
}

// The route defines the chart: ";" acts as "," and each item counts as a post. Rows give both
// sides of a station, arrival from FromPost and departure to ToPost. They show which pieces each
// side must have and the order of the resulting lines.
TEST(CheckTimetable, PostsAndTimesOnBothSides) {
    const char* route = "Sl,5;Ls,4,Bk,5";
    // A complete arrival side: the post on the chart, equal departure texts, an arrival and a
    // valid consist, so nothing is reported.
    auto arrival = [](TTrain& t) {
        t.FromPost = "Sl";
        t.FromPostDeparture = "12:00";
        t.PrevStationDeparture = "12:00";
        t.Arrival = "12:05";
        t.Consist = "EN57,13,2";
    };
    struct Row {
        const char* name;
        Edit edit;
        std::vector<std::string> expected;
    } rows[] = {
        {"only the post, with a consist",
         [](TTrain& t) {
             // A post with no times reports the three missing times in one line. The consist is
             // present, so it is not named.
             t.FromPost = "Sl";
             t.Consist = "EN57,13,2";
         },
         {"Pociąg 12345 - brak godziny odj. post. z., brak godziny przyj., brak godziny odj. s."}},
        {"departures differ",
         [&](TTrain& t) {
             arrival(t);
             t.PrevStationDeparture = "12:01";
         },
         {"Pociąg 12345 - odj. post. z. (12:00) różny od odj. s. (12:01)"}},
        {"departures differ as texts only",
         [&](TTrain& t) {
             // The departures are compared as text, so "07:05" and "7:05" differ even though they
             // name the same minute.
             arrival(t);
             t.FromPostDeparture = "07:05";
             t.PrevStationDeparture = "7:05";
             t.Arrival = "7:10";
         },
         {"Pociąg 12345 - odj. post. z. (07:05) różny od odj. s. (7:05)"}},
        {"complete arrival side", arrival, {}},
        {"posts found ignoring case, every item counts",
         [&](TTrain& t) {
             arrival(t);
             // "5" is an item of the route definition and therefore counts as a post. "bK" matches
             // "Bk" with case ignored.
             t.FromPost = "5";
             t.ToPost = "bK";
             t.Departure = "12:10";
             t.NextStationArrival = "12:15";
         },
         {}},
        {"missing consist",
         [&](TTrain& t) {
             // An arrival side needs a consist, and without one it reports only the missing
             // consist.
             arrival(t);
             t.Consist = "";
         },
         {"Pociąg 12345 - brak zestawienia składu"}},
        {"only the arrival",
         [](TTrain& t) { t.Arrival = "12:05"; },
         {"Pociąg 12345 - brak skrótu poprz. post., brak godziny odj. post. z., brak godziny odj. s., "
          "brak zestawienia składu"}},
        {"unknown post skips the rest of its side",
         [](TTrain& t) {
             // "S" is not on the chart, so only the unknown-post line is given for the arrival
             // side. "Sl,5" is two items in a row and is found, so the departure side still
             // reports its missing next-station arrival.
             t.FromPost = "S";
             t.ToPost = "Sl,5";
             t.Departure = "12:10";
         },
         {"Nie znaleziono skrótu na wykresie ruchu - 12345 jazda z S",
          "Pociąg 12345 - brak godziny przyj. s."}},
        {"unknown post on the departure side",
         [&](TTrain& t) {
             arrival(t);
             t.ToPost = "Xx";
         },
         {"Nie znaleziono skrótu na wykresie ruchu - 12345 jazda do Xx"}},
        {"train starting here with a consist",
         [](TTrain& t) {
             // With no arrival side, a consist is reported as unneeded for a train that starts
             // here.
             t.Consist = "EN57,13,2";
             t.ToPost = "Ls";
             t.Departure = "12:10";
             t.NextStationArrival = "12:14";
         },
         {"Pociąg 12345 - niepotrzebne zestawienie składu (pociąg uruchamiany)"}},
        {"train starting here without consist", [](TTrain&) {}, {}},
        {"departure side pieces, arrival side first",
         [](TTrain& t) {
             // A next-station arrival alone makes the departure side count. Each side gets its own
             // line, and the arrival side comes first.
             t.FromPost = "Ls";
             t.NextStationArrival = "12:14";
         },
         {"Pociąg 12345 - brak godziny odj. post. z., brak godziny przyj., brak godziny odj. s., "
          "brak zestawienia składu",
          "Pociąg 12345 - brak skrótu nast. post., brak godziny odj."}},
        {"only the next post",
         [](TTrain& t) { t.ToPost = "LS"; },
         {"Pociąg 12345 - brak godziny odj., brak godziny przyj. s."}},
    };
    // Every row checks a single train numbered 12345 against the same route.
    for (const Row& row : rows)
        EXPECT_EQ(Check(Of({Train("12345", row.edit)}), route), Cp(row.expected)) << row.name;
}

// Post names are compared with code page 1250 case folding, so ł matches Ł and ź matches Ź.
// Letters are not stripped to plain ones, so "Lodz" still gives the unknown-post warning.
TEST(CheckTimetable, PostsAreFoldedWithPolishLetters) {
    const TTrain train = Train("1", [](TTrain& t) {
        t.ToPost = Cp("łÓDź");
        t.Departure = "1:00";
        t.NextStationArrival = "1:10";
    });
    EXPECT_TRUE(Check(Of({train}), Cp("ŁóDŹ,7")).empty());
    EXPECT_EQ(Check(Of({train}), "Lodz,7").size(), 1u);
}

// A post is on the chart when it is a whole item of the definition, ";" counting as ",", or
// several items in a row with their commas; the definition is cut into items once for all
// trains, and the answer must be that of searching ",post," in ",definition,".
TEST(CheckTimetable, PostsStandAsWholeItemsOfTheDefinition) {
    // Following the rule above, "5;Ls" fails because the post's ";" is not turned into ",". "Kr;"
    // passes because it becomes ",Kr,,", where ",Kr," is found. Spaces are kept, so " Sl " matches
    // and "Sl" does not.
    const struct {
        const char* definition;
        const char* post;
        bool onChart;
    } rows[] = {
        {"Sl,5;Ls,4,Bk,5", "Ls", true},
        {"Sl,5;Ls,4,Bk,5", "Bk", true},
        {"Sl,5;Ls,4,Bk,5", "sl", true},
        {"Sl,5;Ls,4,Bk,5", "S", false},
        {"Sl,5;Ls,4,Bk,5", "l", false},
        {"Sl,5;Ls,4,Bk,5", "Sl,5", true},
        {"Sl,5;Ls,4,Bk,5", "5,Ls", true},
        {"Sl,5;Ls,4,Bk,5", "5;Ls", false},
        {"Sl,5;Ls,4,Bk,5", "Ls,5", false},
        {"Sl,5;Ls,4,Bk,5", "Sl,5;Ls,4,Bk,5", false},
        {"Sl,5;Ls,4,Bk,5", "sl,5,ls,4,bk,5", true},
        {"Sl,,Kr", "Sl,,Kr", true},
        {"Sl,,Kr", "Kr,", false},
        {";", "Kr", false},
        {"Kr;", "Kr", true},
        {" Sl ,5", " Sl ", true},
        {" Sl ,5", "Sl", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.definition) + " / " + row.post);
        auto edit = [&](TTrain& t) {
            t.ToPost = row.post;
            t.Departure = "1:00";
            t.NextStationArrival = "1:10";
        };
        // The same post twice: a post with a comma is looked up once and then remembered.
        const auto warnings = Check(Of({Train("1", edit), Train("2", edit)}), row.definition);
        EXPECT_EQ(warnings.size(), row.onChart ? 0u : 2u);
    }
}

// With the route "Sl,5" the first train's consist is unneeded, and the second train's posts Xx and
// Yy are both unknown, which makes 3 warnings. An empty route silences all three.
TEST(CheckTimetable, EmptyRouteSkipsThePostCheck) {
    const Timetable timetable = Of({
        Train("1", [](TTrain& t) { t.Consist = "EN57,13,2"; }),
        Train("2",
              [](TTrain& t) {
                  t.FromPost = "Xx";
                  t.ToPost = "Yy";
              }),
    });
    EXPECT_TRUE(Check(timetable, "").empty());
    EXPECT_EQ(Check(timetable, "Sl,5").size(), 3u);
}

// B takes stock from itself and is found. The match is case-sensitive, so "a" is not found, and "X
// 1" is reported with its space kept.
TEST(CheckTimetable, StockTakeOver) {
    const Timetable timetable = Of({
        Train("A", [](TTrain& t) { t.StockFromNumber = "B"; }),
        Train("B", [](TTrain& t) { t.StockFromNumber = "B"; }),
        Train("C", [](TTrain& t) { t.StockFromNumber = "a"; }),
        Train("D", [](TTrain& t) { t.StockFromNumber = "X 1"; }),
    });
    EXPECT_EQ(Check(timetable), Cp(std::vector<std::string>{
                                    "Pociąg C przechodzi z a, którego nie znaleziono w rozkładzie",
                                    "Pociąg D przechodzi z X 1, którego nie znaleziono w rozkładzie",
                                }));
}

// The placeholder "dd.mm.rrrr" and an empty date skip the check whatever the year. The form needs
// two-digit day and month and a four-digit year joined by dots. "0014" and "3014" fail the form.
// The accepted dates are each a Monday.
TEST(CheckTimetable, WeekStartDate) {
    const std::string format = "Niewłaściwy format parametru \"domyślna data początku tygodnia\"";
    const std::string year = "Niezgodność parametru \"rok\" z parametrem \"domyślna data początku tygodnia\"";
    struct Row {
        const char* date;
        const char* year;
        std::vector<std::string> expected;
    } rows[] = {
        {"dd.mm.rrrr", "abc", {}},
        {"", "abc", {}},
        {"06.01.2014", "2014", {}},
        {"05.01.2015", "2015", {}},
        {"01.01.1996", "1996", {}},
        {"06.01.0014", "0014", {format}},
        {"07.01.2014", "2014", {"Dzień 07.01.2014 nie jest początkiem tygodnia"}},
        {"06.01.2015", "2014", {year, "Dzień 06.01.2015 nie jest początkiem tygodnia"}},
        {"06.01.2014", "", {year}},
        {"6.1.2014", "2014", {format}},
        {"06.01.3014", "3014", {format}},
        {"06-01-2014", "2014", {format}},
        {"06.01.2014 ", "2014", {format}},
        {"DD.MM.RRRR", "2014", {format}},
        {"31.02.2014", "2014", {"Dzień 31.02.2014 nie jest początkiem tygodnia"}},
        {"00.00.2014", "2014", {"Dzień 00.00.2014 nie jest początkiem tygodnia"}},
    };
    // The rows show the year mismatch comes before the weekday line. "31.02.2014" and "00.00.2014"
    // pass the form and fail only as a week start.
    for (const Row& row : rows) {
        Timetable timetable;
        timetable.Header.WeekStartDate = row.date;
        timetable.Header.Year = row.year;
        EXPECT_EQ(Check(timetable), Cp(row.expected)) << row.date;
    }
}

// A timetable that gives a warning of nearly every check.
Timetable EveryCheck() {
    // The Sl samples are 4, 5, 6, 12 and 5, with sum 32, count 5 and average 6.4. Only 12 passes
    // 9.6, and 4 is not below 3.2. Train 6 has an unknown post and no times, so its side gives
    // only the unknown-post line.
    Timetable timetable;
    timetable.Header.WeekStartDate = "07.01.2014";
    timetable.Header.Year = "2014";
    auto run = [](const char* number, const char* departure, const char* next) {
        return Train(number, [=](TTrain& t) {
            t.ToPost = "Sl";
            t.Departure = departure;
            t.NextStationArrival = next;
        });
    };
    timetable.Trains = {
        run("1", "10:00", "10:04"),
        run("2", "9:00", "9:05"),
        run("3", "11:00", "11:06"),
        Train("4",
              [](TTrain& t) {
                  t.ToPost = "Sl";
                  t.Departure = "12:00";
                  t.NextStationArrival = "12:12";
                  t.MaxDelay = "361";
                  t.Consist = "EN57,1,2";
                  t.StockFromNumber = "99";
              }),
        run("1", "13:00", "13:05"),
        Train("6", [](TTrain& t) { t.FromPost = "Xx"; }),
    };
    return timetable;
}

TEST(CheckTimetable, WarningsComeInTheOrderOfTheChecks) {
    // Each check's warnings come as one block, in a fixed order of checks, rather than mixed by
    // train.
    EXPECT_EQ(Check(EveryCheck(), "Sl,5"),
              Cp(std::vector<std::string>{
                  "Długi czas jazdy pociągu 4 (szlak Sl, czas 12, średnia 6,4)",
                  "Pociąg 4 - max. wyprzedzenie lub opóźnienie nie powinno przekraczać 360 [min]",
                  "Pociąg 4 - nieprawidłowe zestawienie składu",
                  "Brak uporządkowania według godzin przyjazdu i odjazdu",
                  "Powtórzony numer 1 (10:00, 13:00)",
                  "Pociąg 4 - niepotrzebne zestawienie składu (pociąg uruchamiany)",
                  "Nie znaleziono skrótu na wykresie ruchu - 6 jazda z Xx",
                  "Pociąg 4 przechodzi z 99, którego nie znaleziono w rozkładzie",
                  "Dzień 07.01.2014 nie jest początkiem tygodnia",
              }));
}

TEST(CheckTimetableWarnings, SameTextsWithTheTrainsTheyConcern) {
    const Timetable timetable = EveryCheck();
    // First and Second are indices into Trains, and kNoTrain marks the absence of a train. The
    // texts match those of CheckTimetable with the same route and separator.
    const std::vector<Warning> warnings = CheckTimetableWarnings(timetable, "Sl,5", ',');
    EXPECT_EQ(WarningTexts(warnings), Check(timetable, "Sl,5"));
    // The train named; both trains of a repeated number; the first train earlier than the one
    // before it; nothing for the week-start date.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {3, kNoTrain}, {3, kNoTrain}, {3, kNoTrain}, {1, kNoTrain},        {0, 4},
        {3, kNoTrain}, {5, kNoTrain}, {3, kNoTrain}, {kNoTrain, kNoTrain},
    };
    std::vector<std::pair<int32_t, int32_t>> trains;
    for (const Warning& w : warnings)
        trains.emplace_back(w.First, w.Second);
    EXPECT_EQ(trains, expected);

    // The missing pieces of both sides and the differing departure name their train too.
    const Timetable sides =
        Of({Train("1"), Train("2", [](TTrain& t) { t.Departure = "8:00"; }), Train("3", [](TTrain& t) {
                t.FromPost = "Sl";
                t.FromPostDeparture = "7:00";
                t.PrevStationDeparture = "7:01";
                t.Arrival = "7:05";
                t.Consist = "EN57,13,2";
            })});
    // The second train has a departure but no post or next arrival, so it is named (index 1). The
    // third train's arrival 7:05 is earlier than 8:00, giving the order warning at index 2. Its
    // departures 7:00 and 7:01 differ, which names index 2 again. The bare first train starts here
    // with no consist and gives nothing.
    std::vector<int32_t> named;
    for (const Warning& w : CheckTimetableWarnings(sides, "Sl,5", ','))
        named.push_back(w.First);
    // (The first is the order check: the third train comes before the second.)
    EXPECT_EQ(named, (std::vector<int32_t>{2, 1, 2}));
}

} // namespace
} // namespace roz
