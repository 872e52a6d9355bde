// Writing .roz text: header forms, the train line, the golden round trip and the values
// that the format cannot carry.
#include "file/timetable_writer.h"

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "file/atomic_file.h"
#include "file/timetable_reader.h"
#include "test_support.h"

namespace roz {
namespace {

using test::Cp;

// The editor's values for a new train, as the example file holds them.
TTrain StartUpTrain() {
    // Fields not set here keep their TTrain defaults. TrainType goes through Cp, so it holds code
    // page 1250 bytes as the fixture does.
    TTrain train;
    train.Category = "ROPJr";
    train.TrainType = Cp("Stałego kursowania");
    train.TimetableKind = "Roczny";
    train.OutOfGaugeChance = "0";
    train.DangerousGoodsChance = "0";
    train.LineTracks = "1";
    train.DispatchDays = "1-5";
    train.RunningDaysCode = "D";
    train.StopType = "ph";
    train.ArrivalChance = "100";
    train.EarlyChance = "2";
    train.DelayChance = "10";
    train.MaxEarly = "5";
    train.MaxDelay = "120";
    train.ChartCategory = 4;
    train.Consist = "EN57,13,2";
    return train;
}

TEST(Writer, ExampleFileByteForByte) {
    Timetable timetable;
    // The fields are station, year, week-start date, author and description. A ten-character date
    // is written in place of the year, so "2015" never reaches the file.
    timetable.Header = {"Tw", "2015", "06.01.2014", "", ""}; // the date form carries no year
    TTrain train = StartUpTrain();
    train.Number = "12345";
    train.Departure = "12:05";
    train.ToPost = "Sl";
    train.StationTrack = "2";
    train.NextStationArrival = "12:11";
    train.RelationFrom = "Tw";
    train.RelationTo = "Sl";
    train.ShowInExtract = true;
    timetable.Trains.push_back(train);

    // A missing fixture reads as empty, so this check makes that case fail here with a clear
    // cause.
    const std::string expected = test::ReadBytes(test::Fixture("file_example.roz"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(BuildTimetableText(timetable), expected);
    // This confirms the fixture stores ł as its code page 1250 byte and the space as an
    // underscore. The literal is split because 'e' is a hex digit and "\xB3e" would otherwise
    // extend the escape.
    EXPECT_NE(expected.find("Sta\xB3"
                            "ego_kursowania"),
              std::string::npos);
}

TEST(Writer, HeaderForms) {
    struct Row {
        TimetableHeader Header;
        std::string Line;
        std::string YearReadBack;
    } rows[] = {
        {{"Tw", "2015", "dd.mm.rrrr", "", ""}, "info Tw 2015 none none", "2015"},
        {{"Tw", "2015", "", "", ""}, "info Tw 2015 none none", "2015"},
        {{"Tw", "2015", "6.1.2014", "", ""}, "info Tw 2015 none none", "2015"},         // not 10 long
        {{"Tw", "2015", "06.01.2014", "", ""}, "info Tw 06.01.2014 none none", "2014"}, // year not written
        {{"Tw", "2015", "6.1.2014xx", "", ""}, "info Tw 6.1.2014xx none none", "14xx"},
        {{"T w", "", "dd.mm.rrrr", "Jan Nowak", Cp("zimowy próbny")},
         "info T_w none Jan_Nowak " + Cp("zimowy_próbny"),
         ""},
        // A ten-character year reads back as a week-start date: a quirk of the format, kept.
        {{"Tw", "abcdefghij", "dd.mm.rrrr", "", ""}, "info Tw abcdefghij none none", "ghij"},
    };
    // Each row checks the header line alone, the text of a timetable with no trains (that line
    // plus "\r\n"), and the year read back. The date replaces the year only when it is exactly ten
    // characters and not the placeholder "dd.mm.rrrr". Empty fields are written as "none", and
    // spaces become underscores.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Line);
        EXPECT_EQ(BuildHeaderLine(row.Header), row.Line);
        Timetable timetable;
        timetable.Header = row.Header;
        const std::string text = BuildTimetableText(timetable);
        EXPECT_EQ(text, row.Line + "\r\n");
        // The reader takes a ten-character year token as a date and keeps its last four
        // characters, so "6.1.2014xx" gives "14xx" and "abcdefghij" gives "ghij".
        EXPECT_EQ(ReadTimetable(text).Header.Year, row.YearReadBack) << row.Line;
    }
}

TEST(Writer, TrainLineWritesValuesAsHeld) {
    TTrain train;
    train.MaxEarly = "-5"; // only the reader takes the absolute value
    train.ChartCategory = -3;
    train.Color = -16777216;
    train.FromPostToKm = true;
    train.Accounted = true;
    train.TrainName = "a_b c";
    train.LineTracks = "info x"; // not exactly "info": fine
    // The space in "info x" becomes an underscore, so the line starts "info_x" rather than the
    // word "info" that marks a header line. A true flag is written as 1, negative numbers keep
    // their sign, and empty text is written as "none".
    const std::string line = BuildTrainLine(train);
    EXPECT_EQ(line, "info_x 1 none none none none none none -5 none none -3 none none 0 none none none none "
                    "none none none none a_b_c none none none none -16777216 none none none none none none "
                    "none none none 0 0 none none none none none none 1 none none");
    Timetable back = ReadTimetable(line);
    ASSERT_EQ(back.Trains.size(), 1u);
    EXPECT_EQ(back.Trains[0].MaxEarly, "5");
    EXPECT_EQ(back.Trains[0].ChartCategory, -3);
    EXPECT_EQ(back.Trains[0].Color, -16777216);
    // The underscore already in "a_b c" is not escaped, so both the underscore and the space read
    // back as spaces. This field does not round-trip exactly.
    EXPECT_EQ(back.Trains[0].TrainName, "a b c");
}

TEST(Writer, GoldenRoundTrip) {
    for (const char* name :
         {"file_example.roz", "file_full.roz", "file_year_form.roz", "file_header_only.roz"}) {
        // Both directions are checked: the text written from what was read equals the fixture
        // bytes, and reading that text again gives an equal timetable.
        const std::string bytes = test::ReadBytes(test::Fixture(name));
        ASSERT_FALSE(bytes.empty()) << name;
        const Timetable timetable = ReadTimetable(bytes);
        EXPECT_EQ(BuildTimetableText(timetable), bytes) << name;
        EXPECT_EQ(ReadTimetable(BuildTimetableText(timetable)), timetable) << name;
    }
}

// This returns the runtime_error's message, or "(written)" when the call returns normally, so one
// comparison covers both the wording and the absence of a refusal. Exceptions of other types pass
// through.
std::string RefusalOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(written)";
}

std::string RefusalOf(const Timetable& timetable) {
    // The built text is thrown away, because only whether building it throws matters here.
    return RefusalOf([&] { BuildTimetableText(timetable); });
}

TEST(Writer, RefusesValuesThatWouldNotReadBack) {
    // The message parts are Polish text in code page 1250, built with Cp so that they compare
    // equal to the writer's bytes.
    const std::string cannot = Cp(" zawiera wartość, której plik rozkładu nie może zapisać (");
    const std::string quote = Cp("apostrof albo cudzysłów bez pary).");
    const std::string lineEnd = Cp("znak końca wiersza albo znak o kodzie 0).");
    const std::string info = Cp("tekst \"info\" na początku wiersza).");
    const std::string train = Cp("Pociąg 12345: pole ");
    const std::string header = Cp("Nagłówek rozkładu: pole ");

    struct Row {
        std::function<void(Timetable&)> Change;
        std::string Message;
    } rows[] = {
        {[](Timetable& t) { t.Trains[1].LineTracks = "info"; }, train + "\"tory szl.:\"" + cannot + info},
        {[](Timetable& t) { t.Trains[1].TrainName = "O'Hara"; }, train + "\"nazwa:\"" + cannot + quote},
        {[](Timetable& t) { t.Trains[1].Cargo = Cp("węgiel \"gruby"); },
         train + Cp("\"ładunek:\"") + cannot + quote},
        // Two unmatched marks would pair up across fields; the first one is named.
        {[](Timetable& t) {
             t.Trains[1].ExtraInfo = "a'b";
             t.Trains[1].Cargo = "c'd";
         },
         train + "\"info. dod.:\"" + cannot + quote},
        {[](Timetable& t) { t.Trains[1].MaxEarly = "5\r\n"; },
         train + "\"wyprzedzenia:\" (max. wyp./op. [min])" + cannot + lineEnd},
        {[](Timetable& t) { t.Trains[1].RelationTo = std::string("S\0l", 3); },
         train + Cp("\"-\" (relacja, stacja końcowa)") + cannot + lineEnd},
        {[](Timetable& t) {
             t.Trains[1].Number.clear();
             t.Trains[1].StockFromNumber = "7\"";
         },
         Cp("Pociąg bez numeru (pozycja 2 na liście): pole \"numer:\" (skład przechodzi z)") + cannot +
             quote},
        {[](Timetable& t) { t.Header.Station = "'Tw"; }, header + "\"post.:\"" + cannot + quote},
        {[](Timetable& t) { t.Header.Year = "20'15"; }, header + "\"rok:\"" + cannot + quote},
        {[](Timetable& t) { t.Header.WeekStartDate = "06.01.201\""; },
         header + "\"dom. data pocz. tyg.:\"" + cannot + quote},
        {[](Timetable& t) { t.Header.Author = "a\""; }, header + "\"autor:\"" + cannot + quote},
        {[](Timetable& t) { t.Header.Description = "a\nb"; }, header + "\"opis:\"" + cannot + lineEnd},
    };
    // Each row starts from two start-up trains numbered "1" and "12345" and then changes the
    // second train or the header. When the number is cleared, the message names the train by its
    // list position counted from 1, which is "pozycja 2".
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Message);
        Timetable timetable;
        timetable.Trains = {StartUpTrain(), StartUpTrain()};
        timetable.Trains[0].Number = "1";
        timetable.Trains[1].Number = "12345";
        row.Change(timetable);
        EXPECT_EQ(RefusalOf(timetable), row.Message);
    }
}

TEST(Writer, AcceptsQuotesThatPairUpInOneField) {
    Timetable timetable;
    timetable.Trains = {StartUpTrain()};
    // Quotes that open and close within one field are accepted and read back unchanged, including
    // the paired apostrophes of "it''s". A lone mark is also accepted where nothing follows it on
    // its line: at the end of the train line, and in the description, which is the header line's
    // last field.
    timetable.Trains[0].TrainName = "\"Orze\xB3\" 'Bis'";
    timetable.Trains[0].Cargo = "'x' it''s";
    timetable.Trains[0].StopType = "ph\""; // an open stretch at the end of the line takes nothing more
    timetable.Header.Description = "'";
    const Timetable back = ReadTimetable(BuildTimetableText(timetable));
    EXPECT_EQ(back, timetable);
}

// Each test of this fixture gets a fresh scratch folder, dir_.
class WriterFile : public test::ScratchFolder {};

TEST_F(WriterFile, RefusalLeavesTheFormerFile) {
    const auto file = dir_ / "a.roz";
    test::WriteBytes(file, "former");
    Timetable timetable;
    timetable.Trains = {StartUpTrain()};
    timetable.Trains[0].LineTracks = "info";
    // After the refusal the former bytes remain and the folder holds only a.roz, so no temporary
    // file is left behind.
    EXPECT_THROW(WriteTimetableFile(file, timetable), std::runtime_error);
    EXPECT_EQ(test::ReadBytes(file), "former");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"});

    timetable.Trains[0].LineTracks = "2";
    // With the value corrected, the same path is written and loads back equal.
    WriteTimetableFile(file, timetable);
    EXPECT_EQ(LoadTimetableFile(file), timetable);
}

// Thousands of trains are written in pieces of lines: the bytes are those of the lines one after
// another, and the first line in file order that would not read back is the one named, with the
// former file left whole.
TEST_F(WriterFile, LargeTimetableInPieces) {
    Timetable timetable;
    for (int i = 0; i < 20000; ++i) { // many pieces
        TTrain& train = timetable.Trains.emplace_back(StartUpTrain());
        train.Number = std::to_string(10000 + i);
        // Every seventh train has an empty name, which is written as "none".
        train.TrainName = i % 7 == 0 ? "" : "Orze\xB3 " + std::to_string(i);
    }
    // The expected bytes are assembled line by line, each line ending in "\r\n", to compare with
    // the text the writer builds in pieces.
    std::string expected = BuildHeaderLine(timetable.Header) + "\r\n";
    for (const TTrain& train : timetable.Trains)
        expected += BuildTrainLine(train) + "\r\n";
    EXPECT_EQ(BuildTimetableText(timetable), expected);
    const auto file = dir_ / "a.roz";
    WriteTimetableFile(file, timetable);
    EXPECT_EQ(test::ReadBytes(file), expected);

    // Index 9100 comes before 16500 in file order, so the message names train 19100 (10000 +
    // 9100), even though the later train was spoiled first.
    timetable.Trains[16500].Cargo = "a'b";
    timetable.Trains[9100].TrainName = "c\"d";
    EXPECT_EQ(RefusalOf(timetable), Cp("Pociąg 19100: pole \"nazwa:\" zawiera wartość, której plik rozkładu "
                                       "nie może zapisać (apostrof albo cudzysłów bez pary)."));
    // Writing the file refuses with the same message as building the text, and the file keeps the
    // bytes of the earlier write.
    EXPECT_EQ(RefusalOf([&] { WriteTimetableFile(file, timetable); }), RefusalOf(timetable));
    EXPECT_EQ(test::ReadBytes(file), expected);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"});
}

// The lines are written while they are built: a write that fails in the middle of a large
// timetable (here over the file-size limit) stops the building and gives the message of the
// write, with the former file left whole and nothing stray.
TEST_F(WriterFile, LargeTimetableFailingWriteStopsTheBuilding) {
    Timetable timetable;
    for (int i = 0; i < 20000; ++i)
        timetable.Trains.emplace_back(StartUpTrain()).Number = std::to_string(10000 + i);
    const auto file = dir_ / "a.roz";
    test::WriteBytes(file, "former");
    // The pipe carries the child's message to the parent, because the failure happens only in the
    // child.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) { // the limit and the error stay in the child
        // The limit is 1 MiB, below the size of this timetable's text. With SIGXFSZ ignored, the
        // write past the limit fails with an error instead of killing the child, and that error
        // becomes the "plik jest zbyt duży" message.
        const struct rlimit limit = {1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        const std::string error = RefusalOf([&] { WriteTimetableFile(file, timetable); });
        // The child ends with _exit, so it runs none of the parent's atexit handlers and flushes
        // none of the inherited stdio buffers.
        [[maybe_unused]] ssize_t written = ::write(channel[1], error.data(), error.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string error;
    char buffer[512];
    // The read ends at end of file once the child exits. This works only because the parent closed
    // its own copy of the write end first; otherwise the read would block.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must have exited normally, not been killed by a signal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(error, Cp("Nie można zapisać pliku \"" + file.string() + "\": plik jest zbyt duży"));
    EXPECT_EQ(test::ReadBytes(file), "former");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"});
}

} // namespace
} // namespace roz
