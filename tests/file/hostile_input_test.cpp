// Hostile timetable files against the reader and against roz: each gives its exact message or a
// correct document, and roz never ends other than with its own status.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#include "file/route_file.h"
#include "file/timetable_reader.h"
#include "hostile_support.h"
#include "model/row_texts.h"

namespace roz {
namespace {

using namespace roz::testing;

const fs::path kHostile = fs::path(ROZ_FIXTURES) / "hostile";

// The editor's example train line: 49 tokens, StopType "ph".
const std::string kHeader = "info Tw 06.01.2014 none none\r\n";
const std::string kTrain =
    "1 0 1-5 none none 100 2 10 5 120 12345 4 none none 0 EN57,13,2 none none 12:05 none "
    "none none none none none Sl none none 0 ROPJr none none 2 12:11 Tw Sl D none 1 0 "
    "none none Sta\xB3"
    "ego_kursowania Roczny 0 0 0 none ph";

TimetableHeader ResetHeader() {
    TimetableHeader header;
    header.Year.clear();
    return header;
}

struct HostileCase {
    std::string Name;
    std::function<std::string()> Bytes; // the file; a fixture is read from tests/fixtures/hostile
    std::string Error;                  // the exact message, or empty for a document
    std::function<void(const Timetable&)> Check = [](const Timetable&) {};
};

std::function<std::string()> Fixture(const std::string& name) {
    return [name] { return ReadBytes(kHostile / name); };
}

std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        {"empty", Fixture("empty.roz"), "",
         [](const Timetable& t) {
             EXPECT_TRUE(t.Trains.empty());
             EXPECT_EQ(t.Header, ResetHeader());
         }},
        {"only_blanks_and_line_ends", Fixture("blanks.roz"), "",
         [](const Timetable& t) {
             EXPECT_TRUE(t.Trains.empty());
             EXPECT_EQ(t.Header, ResetHeader());
         }},
        // A NUL byte ends the text: here it cuts the second train line after token 15.
        {"nul_inside_a_line", Fixture("nul_in_train_line.roz"), "List index out of bounds (16)"},
        {"nul_before_a_bad_line", Fixture("nul_after_train.roz"), "",
         [](const Timetable& t) { EXPECT_EQ(t.Trains.size(), 1u); }},
        {"tokens_46", Fixture("tokens_46.roz"), "List index out of bounds (46)"},
        {"tokens_47", Fixture("tokens_47.roz"), "",
         [](const Timetable& t) {
             ASSERT_EQ(t.Trains.size(), 1u);
             EXPECT_EQ(t.Trains[0].Number, "12345");
             EXPECT_EQ(t.Trains[0].PlannedStop, "");
             EXPECT_EQ(t.Trains[0].StopType, "");
         }},
        {"tokens_48", Fixture("tokens_48.roz"), "",
         [](const Timetable& t) {
             ASSERT_EQ(t.Trains.size(), 1u);
             EXPECT_EQ(t.Trains[0].PlannedStop, "5");
             EXPECT_EQ(t.Trains[0].StopType, "");
         }},
        {"tokens_60", Fixture("tokens_60.roz"), "",
         [](const Timetable& t) {
             ASSERT_EQ(t.Trains.size(), 1u);
             EXPECT_EQ(t.Trains[0].StopType, "ph");
         }},
        {"header_of_4_tokens", Fixture("header_4_tokens.roz"), "List index out of bounds (4)"},
        {"chart_category_not_integer", Fixture("bad_chart_category.roz"), "'x' is not a valid integer value"},
        {"color_bad_hex_digit", Fixture("bad_color_hex.roz"), "'$1G' is not a valid integer value"},
        {"color_over_32_bits", Fixture("color_overflow.roz"), "'2147483648' is not a valid integer value"},
        {"chart_category_hex_without_digits", Fixture("chart_category_empty_hex.roz"),
         "'0x' is not a valid integer value"},
        // An unmatched apostrophe swallows the rest of the line: 14 tokens, and 14 is never asked for.
        {"unmatched_quote", Fixture("unmatched_quote.roz"), "List index out of bounds (15)"},
        {"odd_values_of_every_kind", Fixture("odd_values.roz"), "",
         [](const Timetable& t) {
             ASSERT_EQ(t.Trains.size(), 1u);
             const TTrain& train = t.Trains[0];
             EXPECT_EQ(train.MaxEarly, "2147483648"); // no 32-bit overflow on the absolute value
             EXPECT_EQ(train.ChartCategory, INT32_MAX);
             EXPECT_EQ(train.Color, INT32_MIN);
             EXPECT_FALSE(train.ShowInExtract); // "none"
             EXPECT_FALSE(train.ShowInSwdr);    // "2"
             EXPECT_FALSE(train.Accounted);     // "true"
         }},
        {"odd_header_values", Fixture("odd_header.roz"), "",
         [](const Timetable& t) {
             EXPECT_EQ(t.Header.Station, "Ab");
             EXPECT_EQ(t.Header.WeekStartDate, "abcdefghij");
             EXPECT_EQ(t.Header.Year, "ghij");
             EXPECT_EQ(t.Header.Author, "a b");
             EXPECT_EQ(t.Header.Description, "");
         }},
        // A train line whose first token is "info" is a header line; its year keeps the date.
        {"line_tracks_info", Fixture("line_tracks_info.roz"), "",
         [](const Timetable& t) {
             EXPECT_TRUE(t.Trains.empty());
             EXPECT_EQ(t.Header.Station, "0");
             EXPECT_EQ(t.Header.Year, "1-5");
             EXPECT_EQ(t.Header.WeekStartDate, "06.01.2014");
         }},
        {"bytes_undefined_in_cp1250", Fixture("undefined_cp1250.roz"), "",
         [](const Timetable& t) {
             ASSERT_EQ(t.Trains.size(), 1u);
             EXPECT_EQ(t.Trains[0].StockFromDelay, "\x81\x83\x88\x90\x98");
         }},
        {"line_of_10_mb", [] { return kHeader + Repeat("a_", 5 << 20) + kTrain.substr(1) + "\r\n"; }, "",
         [](const Timetable& t) {
             ASSERT_EQ(t.Trains.size(), 1u);
             EXPECT_EQ(t.Trains[0].LineTracks.size(), size_t{10} << 20);
             EXPECT_EQ(t.Trains[0].LineTracks.substr(0, 4), "a a ");
             EXPECT_EQ(t.Trains[0].FromPostToKm, false);
             EXPECT_EQ(t.Trains[0].StopType, "ph");
         }},
        {"one_token_of_10_mb_without_line_end", [] { return std::string(10 << 20, 'x'); },
         "List index out of bounds (1)"},
        {"million_tokens_on_one_line", [] { return kHeader + kTrain + Repeat(" x", 1000000) + "\n"; }, "",
         [](const Timetable& t) {
             ASSERT_EQ(t.Trains.size(), 1u);
             EXPECT_EQ(t.Trains[0].StopType, "ph");
         }},
        {"million_tokens_on_a_header_line",
         [] { return "info Ab 2015 a b" + Repeat(" x", 1000000) + "\r\n"; }, "",
         [](const Timetable& t) { EXPECT_EQ(t.Header.Station, "Ab"); }},
        {"header_lines_100000",
         [] {
             std::string text;
             for (int i = 0; i < 100000; ++i)
                 text += "info S" + std::to_string(i) + " 2014 a_b none\r\n";
             return text;
         },
         "",
         [](const Timetable& t) {
             EXPECT_TRUE(t.Trains.empty());
             EXPECT_EQ(t.Header.Station, "S99999");
             EXPECT_EQ(t.Header.Author, "a b");
         }},
        {"million_lone_carriage_returns", [] { return kHeader + std::string(1000000, '\r') + kTrain; }, "",
         [](const Timetable& t) { EXPECT_EQ(t.Trains.size(), 1u); }},
    };
    return cases;
}

class HostileReader : public ::testing::TestWithParam<size_t> {};

TEST_P(HostileReader, GivesTheMessageOrTheDocument) {
    const HostileCase& c = Cases()[GetParam()];
    const std::string bytes = c.Bytes();
    if (c.Error.empty()) {
        Timetable timetable;
        ASSERT_NO_THROW(timetable = ReadTimetable(bytes));
        c.Check(timetable);
    } else {
        try {
            ReadTimetable(bytes);
            FAIL() << "read without an error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.Error);
        }
    }
}

// roz reads the same files from disk: the message reaches standard error, the status says
// "error", and a document is checked without a crash.
TEST_P(HostileReader, RozCheckReportsTheSame) {
    const HostileCase& c = Cases()[GetParam()];
    ScratchFolder scratch;
    const fs::path file = scratch / "hostile.roz";
    WriteBytes(file, c.Bytes());
    const ProcessResult result = RunProgram({ROZ_EXECUTABLE, "check", file.string()}, scratch.Path());
    if (c.Error.empty()) {
        EXPECT_TRUE(result.ExitCode == 0 || result.ExitCode == 1) << result.ExitCode << " " << result.Errors;
    } else {
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_NE(result.Errors.find(c.Error), std::string::npos) << result.Errors;
    }
}

// A default view has no bytes behind it at all; it reads as an empty file (the sanitizers
// catch a null pointer handed on to the C library).
TEST(HostileReaderEdge, ViewWithoutBytesIsAnEmptyFile) {
    const Timetable timetable = ReadTimetable(std::string_view());
    EXPECT_TRUE(timetable.Trains.empty());
    EXPECT_EQ(timetable.Header, ResetHeader());
}

INSTANTIATE_TEST_SUITE_P(Files, HostileReader, ::testing::Range(size_t{0}, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return Cases()[info.param].Name;
                         });

// Files that are not readable files at all: the message names the file and the reason, from
// the reader and from roz alike.
TEST(HostileFiles, FolderMissingAndUnreadableFilesNameFileAndReason) {
    ScratchFolder scratch;
    OpenToEveryone(scratch.Path());
    const fs::path folder = scratch / "folder.roz";
    fs::create_directory(folder);
    const fs::path missing = scratch / "missing.roz";
    const fs::path locked = scratch / "locked.roz";
    WriteBytes(locked, kHeader);
    fs::permissions(locked, fs::perms::none);

    struct Row {
        fs::path File;
        std::string Reason; // cp1250
    } rows[] = {
        {folder, "to jest folder, a nie plik"},
        {missing, "nie ma takiego pliku ani folderu"},
        {locked, "brak dost\xEApu"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.File.string());
        const std::string message = RunUnprivileged([&] {
            try {
                LoadTimetableFile(row.File);
                return std::string("read without an error");
            } catch (const std::runtime_error& error) {
                return std::string(error.what());
            }
        });
        EXPECT_NE(message.find(row.File.string()), std::string::npos) << message;
        EXPECT_NE(message.find(row.Reason), std::string::npos) << message;
    }

    // roz as nobody, so that the locked file is locked for it too. Nobody may not reach the
    // build folder when the clone lives in a private home folder: it runs a copy in the scratch.
    const fs::path output = scratch / "out";
    fs::create_directory(output);
    fs::permissions(output, fs::perms::all);
    const fs::path roz = scratch / "roz";
    fs::copy_file(ROZ_EXECUTABLE, roz);
    fs::permissions(roz, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.File.string());
        const std::string errors = RunUnprivileged([&] {
            const ProcessResult result = RunProgram({roz.string(), "check", row.File.string()}, output);
            return std::to_string(result.ExitCode) + " " + result.Errors;
        });
        EXPECT_TRUE(errors.starts_with("2 ")) << errors;
        EXPECT_NE(errors.find(row.File.string()), std::string::npos) << errors;
    }
}

// What roz resave writes for a file in the writer's own form is that file, byte for byte,
// also where the bytes are not letters of code page 1250 and where a line is 10 MB long.
TEST(HostileFiles, ResaveKeepsEveryByte) {
    ScratchFolder scratch;
    const std::string files[] = {
        ReadBytes(kHostile / "undefined_cp1250.roz"),
        kHeader + Repeat("\x81_", 5 << 20) + kTrain.substr(1) + "\r\n",
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE("file of " + std::to_string(bytes.size()) + " bytes");
        const fs::path in = scratch / "in.roz", out = scratch / "out.roz";
        WriteBytes(in, bytes);
        const ProcessResult result =
            RunProgram({ROZ_EXECUTABLE, "resave", in.string(), out.string()}, scratch.Path());
        EXPECT_EQ(result.ExitCode, 0) << result.Errors;
        EXPECT_TRUE(ReadBytes(out) == bytes);
    }
}

// Stop lengths far outside a day: the stop column ends and shows the length as it stands
// (modulo a day when negative), for the list and for roz list alike.
TEST(HostileValues, StopColumnOfExtremeLengths) {
    const struct {
        const char* PlannedStop;
        const char* Text;
    } rows[] = {
        {"-1e11", "1408"}, // a float step of 1440 no longer moves a value this large
        {"-3.4e38", "1216"},
        {"-16777217", "224"},
        {"1e20", "100000002004087734272"}, // beyond int64
        {"3.4e38", "339999995214436424907732413799364296704"},
    };
    for (const auto& row : rows) {
        TTrain train;
        train.PlannedStop = row.PlannedStop;
        EXPECT_EQ(StopText(train), row.Text) << row.PlannedStop;
    }

    ScratchFolder scratch;
    const ProcessResult result =
        RunProgram({ROZ_EXECUTABLE, "list", (kHostile / "extreme_stops.roz").string()}, scratch.Path());
    EXPECT_EQ(result.ExitCode, 0) << result.Errors;
    for (const char* text : {"\t1408\t", "\t100000002004087734272\t", "\t1216\t"})
        EXPECT_NE(result.Output.find(text), std::string::npos) << text << "\n" << result.Output;
}

// szlaki.tmp is read once at start-up: a file that cannot be read counts as missing, and a
// huge or odd one gives its entries; the start never fails.
TEST(HostileRouteFile, UnreadableOrHugeFilesNeverStopTheStart) {
    ScratchFolder scratch;
    OpenToEveryone(scratch.Path());
    const fs::path file = scratch / "szlaki.tmp";
    const std::string huge = Repeat("Ab,1,", 2 << 20); // a 10 MB line
    const struct {
        std::string Name;
        std::string Bytes;
        bool Locked;
        std::vector<RouteDefinition> Entries;
    } rows[] = {
        {"locked", "Ab Tw,3\r\n", true, {{"Tw", "Sl,5;Ls,4,Bk,5"}}},
        {"10 MB line", "Tw " + huge + "\r\nAb Tw,3", false, {{"Tw", huge}, {"Ab", "Tw,3"}}},
        {"undefined bytes", "\x81\x83 \x88,\x90;\x98", false, {{"\x81\x83", "\x88,\x90;\x98"}}},
        {"only line ends", std::string(100000, '\r'), false, {{"Tw", "Sl,5;Ls,4,Bk,5"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        fs::remove(file);
        WriteBytes(file, row.Bytes);
        fs::permissions(file, row.Locked ? fs::perms::none : fs::perms::owner_read | fs::perms::others_read);
        const std::string result = RunUnprivileged([&] {
            RouteDefinitions routes;
            LoadRouteDefinitions(routes, file, "Tw", "Sl,5;Ls,4,Bk,5");
            return std::string(routes.Entries == row.Entries ? "same" : "different") +
                   (routes.RouteFileWritable ? "" : ", not writable");
        });
        EXPECT_EQ(result, "same");
    }
}

} // namespace
} // namespace roz
