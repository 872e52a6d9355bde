// Reading .roz text: line kinds, header forms, train lines, MaxEarly and the error texts.
#include "file/timetable_reader.h"

#include <stdexcept>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "model/list_operations.h"
#include "test_support.h"

namespace roz {
namespace {

using test::Cp;

// The tokens of the example train line: one train leaving at 12:05 for Sl.
std::vector<std::string> ExampleTokens() {
    return {"1",
            "0",
            "1-5",
            "none",
            "none",
            "100",
            "2",
            "10",
            "5",
            "120",
            "12345",
            "4",
            "none",
            "none",
            "0",
            "EN57,13,2",
            "none",
            "none",
            "12:05",
            "none",
            "none",
            "none",
            "none",
            "none",
            "none",
            "Sl",
            "none",
            "none",
            "0",
            "ROPJr",
            "none",
            "none",
            "2",
            "12:11",
            "Tw",
            "Sl",
            "D",
            "none",
            "1",
            "0",
            "none",
            "none",
            Cp("Stałego_kursowania"),
            "Roczny",
            "0",
            "0",
            "0",
            "none",
            "ph"};
}

std::string Join(const std::vector<std::string>& tokens, size_t count) {
    std::string line;
    for (size_t i = 0; i < count && i < tokens.size(); ++i)
        line += (i ? " " : "") + tokens[i];
    return line;
}

std::string ExampleLine(size_t count = 49) {
    return Join(ExampleTokens(), count);
}

std::string ExampleLineWith(size_t position, const std::string& token, size_t count = 49) {
    std::vector<std::string> tokens = ExampleTokens();
    tokens[position] = token;
    return Join(tokens, count);
}

std::string ErrorOf(std::string_view text) {
    try {
        ReadTimetable(text);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(Reader, ExampleFileGivesTheDocument) {
    TTrain expected;
    expected.Category = "ROPJr";
    expected.Number = "12345";
    expected.Departure = "12:05";
    expected.StationTrack = "2";
    expected.NextStationArrival = "12:11";
    expected.RelationFrom = "Tw";
    expected.RelationTo = "Sl";
    expected.ToPost = "Sl";
    expected.TrainType = Cp("Stałego kursowania");
    expected.TimetableKind = "Roczny";
    expected.OutOfGaugeChance = "0";
    expected.DangerousGoodsChance = "0";
    expected.LineTracks = "1";
    expected.DispatchDays = "1-5";
    expected.RunningDaysCode = "D";
    expected.StopType = "ph";
    expected.ArrivalChance = "100";
    expected.EarlyChance = "2";
    expected.DelayChance = "10";
    expected.MaxEarly = "5";
    expected.MaxDelay = "120";
    expected.ChartCategory = 4;
    expected.Consist = "EN57,13,2";
    expected.ShowInExtract = true;

    Timetable timetable = LoadTimetableFile(test::Fixture("file_example.roz"));
    EXPECT_EQ(timetable.Header, (TimetableHeader{"Tw", "2014", "06.01.2014", "", ""}));
    ASSERT_EQ(timetable.Trains.size(), 1u);
    EXPECT_EQ(timetable.Trains[0], expected);
}

TEST(Reader, EmptyTextGivesTheResetHeader) {
    for (std::string_view text :
         {std::string_view(""), std::string_view("\r\n  \n\r"), std::string_view("\0info A 1 b c", 12)}) {
        Timetable timetable = ReadTimetable(text);
        EXPECT_EQ(timetable.Header, (TimetableHeader{"Tw", "", "dd.mm.rrrr", "", ""}));
        EXPECT_TRUE(timetable.Trains.empty());
    }
}

TEST(Reader, HeaderForms) {
    struct Row {
        std::string Line;
        TimetableHeader Header;
    } rows[] = {
        {"info Ab 2015 Jan_Nowak opis_x", {"Ab", "2015", "dd.mm.rrrr", "Jan Nowak", "opis x"}},
        {"info Tw 06.01.2014 none none", {"Tw", "2014", "06.01.2014", "", ""}},
        {"info Tw abcdefghij none none", {"Tw", "ghij", "abcdefghij", "", ""}},
        {"info Tw ab_defghij a b", {"Tw", "ghij", "ab defghij", "a", "b"}}, // 10 after decoding
        {"info none none none none", {"", "", "dd.mm.rrrr", "", ""}},
        {"  info   Tw  2015   a   b   more tokens  ", {"Tw", "2015", "dd.mm.rrrr", "a", "b"}},
        // The later header wins field by field; a year form keeps the earlier date.
        {"info A 06.01.2014 x y\r\ninfo B 2015 z w", {"B", "2015", "06.01.2014", "z", "w"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReadTimetable(row.Line).Header, row.Header) << row.Line;
}

// Every header line's station in file order, for the route box's lookups; a repeat of the one
// before is no change of the station box. A refused text gives no stations.
TEST(Reader, HeaderStationsInFileOrder) {
    const std::string train = ExampleLine();
    const std::string bytes = "info A 01.02.2024 Autor Opis\r\n" + train + "\r\ninfo B 2025 Inny none\r\n" +
                              train + "\r\ninfo B 2025 Inny none\r\ninfo C 2025 Inny none\r\n" +
                              "info B 2025 Inny none\r\n";
    std::vector<std::string> stations{"left over"};
    const Timetable timetable = ReadTimetable(bytes, ReadOptions{&stations});
    EXPECT_EQ(stations, (std::vector<std::string>{"A", "B", "C", "B"}));
    EXPECT_EQ(timetable.Header, (TimetableHeader{"B", "2025", "01.02.2024", "Inny", ""}));
    EXPECT_EQ(timetable.Trains.size(), 2u);

    stations = {"kept"};
    EXPECT_THROW(ReadTimetable(bytes + "short line\r\n", ReadOptions{&stations}), TimetableFormatError);
    EXPECT_EQ(stations, std::vector<std::string>{"kept"});
}

// A document read from a file keeps room for trains to be added: the first trains an author
// adds right after opening it stay where the others are, instead of every record moving into
// new memory (0.6 s at 100 000 trains).
TEST(Reader, ReadTrainsKeepRoomForTrainsAdded) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += ExampleLine() + "\r\n";
    Timetable timetable = ReadTimetable(bytes);
    TrainVector& trains = timetable.Trains;
    ASSERT_EQ(trains.size(), 1000u);
    const TTrain* const records = trains.data();
    for (int added = 0; added < 50; ++added)
        InsertTrain(trains, 500, trains.front());
    EXPECT_EQ(trains.data(), records) << "the records moved";
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Short lines are refused at the first one, and the room made for the trains is bounded by what
// the bytes can hold (2 MiB of such lines would otherwise ask for over a gigabyte of records).
TEST(Reader, ShortLinesAreRefusedWithoutRoomForEveryLine) {
    std::string bytes;
    for (int i = 0; i < 1 << 20; ++i)
        bytes += "a\n";
    const long peakBefore = PeakKiB();
    try {
        ReadTimetable(bytes);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "List index out of bounds (1)");
    }
    EXPECT_LT(PeakKiB() - peakBefore, 256 * 1024) << "KiB more at the peak";
}

TEST(Reader, MalformedLinesRefuseTheFile) {
    std::vector<std::string> twoBad = ExampleTokens();
    twoBad[11] = "x";
    twoBad[28] = "y";
    struct Row {
        std::string Text;
        std::string Error;
    } rows[] = {
        {"info", "List index out of bounds (1)"},
        {"info Tw 2015 a", "List index out of bounds (4)"},
        {ExampleLine(46), "List index out of bounds (46)"},
        {ExampleLine(14), "List index out of bounds (15)"}, // token 14 is never asked for
        {ExampleLine(19), "List index out of bounds (21)"},
        {ExampleLine(22), "List index out of bounds (23)"},
        {ExampleLine(1), "List index out of bounds (1)"},
        {ExampleLineWith(11, "x"), "'x' is not a valid integer value"},
        {ExampleLineWith(11, "none"), "'none' is not a valid integer value"}, // not decoded
        {ExampleLineWith(28, "12.5"), "'12.5' is not a valid integer value"},
        {ExampleLineWith(28, "4294967296"), "'4294967296' is not a valid integer value"},
        {ExampleLineWith(11, "x", 20), "'x' is not a valid integer value"}, // asked before token 21
        // The first of two bad integers refuses the line, whichever is read first.
        {Join(twoBad, 49), "'x' is not a valid integer value"},
        // An unmatched quote swallows the rest of the line into one token.
        {ExampleLineWith(4, "'x"), "List index out of bounds (5)"},
        // A good line first does not save the file.
        {"info Tw 2015 a b\r\n" + ExampleLine() + "\r\n" + ExampleLine(30) + "\r\n",
         "List index out of bounds (30)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ErrorOf(row.Text), row.Error) << row.Text;
}

// The line a malformed file breaks at, counted from 1 as the reader cuts lines: CR LF, a
// lone CR and a lone LF each end one; blank lines count.
TEST(Reader, MalformedLineIsNamedByItsNumber) {
    const std::string good = ExampleLine();
    const struct {
        std::string Text;
        size_t Line;
    } rows[] = {
        {"info", 1},
        {"info Tw 2015 a b\r\n" + good + "\r\n" + ExampleLine(30) + "\r\n", 3},
        {"\r\n\r\n \r\n" + good + "\r\n" + ExampleLineWith(11, "x"), 5},
        {good + "\n" + good + "\r" + good + "\r\n\n" + ExampleLine(3), 5},
        {"\r\r\n\n" + ExampleLine(3) + "\r\n" + good, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text.substr(0, 40));
        try {
            ReadTimetable(row.Text);
            ADD_FAILURE() << "no error";
        } catch (const TimetableFormatError& error) {
            EXPECT_EQ(error.Line(), row.Line);
        }
    }
}

// A value quoted in a message is cut to 60 bytes and "…", so that a megabyte token cannot
// freeze the box that shows it; short ones stay exactly as they were.
TEST(Reader, LongValuesAreShortenedInMessages) {
    const std::string sixty(60, '7');
    EXPECT_EQ(ErrorOf(ExampleLineWith(11, sixty + "x")), "'" + sixty + "\x85' is not a valid integer value");
    EXPECT_EQ(ErrorOf(ExampleLineWith(28, std::string(1 << 20, 'y'))),
              "'" + std::string(60, 'y') + "\x85' is not a valid integer value");
    EXPECT_EQ(ErrorOf(ExampleLineWith(11, sixty.substr(1) + "x")),
              "'" + sixty.substr(1) + "x' is not a valid integer value");
}

TEST(Reader, OptionalAndExtraTokens) {
    struct Row {
        size_t Count;
        const char* PlannedStop;
        const char* StopType;
    } rows[] = {{47, "", ""}, {48, "2,5", ""}, {49, "2,5", "ph"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.Count) + " tokens");
        Timetable timetable = ReadTimetable(ExampleLineWith(47, "2,5", row.Count));
        ASSERT_EQ(timetable.Trains.size(), 1u);
        EXPECT_EQ(timetable.Trains[0].PlannedStop, row.PlannedStop) << row.Count;
        EXPECT_EQ(timetable.Trains[0].StopType, row.StopType) << row.Count;
    }
    Timetable longer = ReadTimetable(ExampleLine() + " extra tokens 1 2");
    ASSERT_EQ(longer.Trains.size(), 1u);
    EXPECT_EQ(longer.Trains[0], ReadTimetable(ExampleLine()).Trains[0]);
}

TEST(Reader, MaxEarlyIsReadAsItsAbsoluteValue) {
    struct Row {
        const char* Token;
        const char* MaxEarly;
    } rows[] = {
        {"-5", "5"},
        {"+07", "7"},
        {"5", "5"},
        {"none", ""},
        {"abc", "abc"},
        {"-5x", "-5x"},
        {"_-5", "5"}, // a leading blank is part of an integer text
        {"$1F", "31"},
        {"-2147483648", "2147483648"},
        {"2147483648", "2147483648"}, // too large: kept as text
        {"1,5", "1,5"},
        {"0", "0"},
        {"00", "0"},
        {"0x10", "16"},
        {"123456789", "123456789"},
        {"1234567890", "1234567890"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Token);
        Timetable timetable = ReadTimetable(ExampleLineWith(8, row.Token));
        ASSERT_EQ(timetable.Trains.size(), 1u);
        EXPECT_EQ(timetable.Trains[0].MaxEarly, row.MaxEarly) << row.Token;
    }
}

TEST(Reader, BooleansAndIntegers) {
    struct Row {
        const char* Token;
        bool Value;
    } flags[] = {{"1", true}, {"0", false}, {"none", false}, {"2", false}, {"01", false}, {"true", false}};
    for (const Row& row : flags) {
        Timetable timetable = ReadTimetable(ExampleLineWith(38, row.Token));
        EXPECT_EQ(timetable.Trains.at(0).ShowInExtract, row.Value) << row.Token;
    }
    Timetable timetable = ReadTimetable(ExampleLineWith(11, "-3") + "\n" + ExampleLineWith(28, "$FF00"));
    ASSERT_EQ(timetable.Trains.size(), 2u);
    EXPECT_EQ(timetable.Trains[0].ChartCategory, -3);
    EXPECT_EQ(timetable.Trains[1].Color, 0xFF00);

    struct Integer {
        const char* Token;
        int32_t Value;
    } integers[] = {
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"+5", 5},
        {"-999999999", -999999999},
        {"1000000000", 1000000000},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"0000000000012", 12},
        {"x1f", 31},
        {"$7FFFFFFF", INT32_MAX},
    };
    for (const Integer& row : integers) {
        Timetable read = ReadTimetable(ExampleLineWith(11, row.Token));
        EXPECT_EQ(read.Trains.at(0).ChartCategory, row.Value) << row.Token;
    }
    for (const char* token :
         {"-", "--1", "_12", "2147483648", "-2147483649", "12-", "1_", "99999999999999999999"})
        EXPECT_EQ(ErrorOf(ExampleLineWith(11, token)),
                  "'" + std::string(token) + "' is not a valid integer value")
            << token;
}

// Texts are decoded many bytes at a time where the text read goes on far enough, and byte by
// byte at its end: tokens of every length round 16 and 32, with an underscore at either end, last in
// a text with and without a line end after it.
TEST(Reader, UnderscoresBecomeSpacesAtEveryLengthAndPlace) {
    for (size_t length = 1; length <= 50; ++length) {
        std::string token(length, 'a');
        token.front() = '_';
        token.back() = '_';
        token[length / 2] = '_';
        std::string text(length, 'a');
        text.front() = ' ';
        text.back() = ' ';
        text[length / 2] = ' ';
        for (const char* end : {"", "\r\n"}) {
            SCOPED_TRACE(std::to_string(length) + (*end ? " bytes, line end" : " bytes"));
            const std::string line = ExampleLineWith(48, token) + end;
            const Timetable read = ReadTimetable(ExampleLineWith(10, token) + "\n" + line);
            ASSERT_EQ(read.Trains.size(), 2u);
            EXPECT_EQ(read.Trains[0].Number, text);
            EXPECT_EQ(read.Trains[1].StopType, text);
            EXPECT_EQ(read.Trains[1].Category, "ROPJr");
        }
    }
}

TEST(Reader, LineEndsBlanksAndNul) {
    const std::string header = "info Ab 2015 a b";
    const std::string train = ExampleLine();
    const std::string texts[] = {
        header + "\r\n" + train + "\r\n" + train + "\r\n",
        header + "\n" + train + "\n" + train,
        header + "\r" + train + "\r" + train + "\r",
        header + "\r\n\r\n\n" + train + "\r\r" + train + "\n\r",
        "   " + header + "  \r\n   \r\n  " + ExampleLineWith(5, "100 ") + "  \n" + train,
        header + "\r\n" + train + "\r\n" + train + std::string("\r\n\0", 3) + "garbage that would not read",
    };
    const Timetable expected = ReadTimetable(texts[0]);
    ASSERT_EQ(expected.Trains.size(), 2u);
    EXPECT_EQ(expected.Header.Station, "Ab");
    for (const std::string& text : texts)
        EXPECT_EQ(ReadTimetable(text), expected) << text;

    // A tab is not a separator: the line has one token fewer.
    std::string tabbed = ExampleLine(47);
    tabbed[tabbed.rfind(' ')] = '\t';
    EXPECT_EQ(ErrorOf(tabbed), "List index out of bounds (46)");
}

// Room is made for the trains ahead; a text of nothing but line ends must not ask for more
// memory than its bytes can fill.
TEST(Reader, ManyBlankLinesReadAsNothing) {
    const std::string blank(20'000'000, '\n');
    Timetable timetable;
    EXPECT_NO_THROW(timetable = ReadTimetable(blank + ExampleLine()));
    EXPECT_EQ(timetable.Trains.size(), 1u);
}

} // namespace
} // namespace roz
