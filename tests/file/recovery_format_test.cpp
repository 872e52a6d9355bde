// The recovery file keeps every value exactly, which the timetable file cannot, and refuses
// every damaged or cut-off text with a message instead of a wrong document.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "file/recovery_format.h"
#include "file/timetable_writer.h"
#include "model/list_operations.h"

namespace roz {
namespace {

RecoveredDocument Tricky() {
    RecoveredDocument recovered;
    recovered.FileName = "/home/autor/rozk\xB3"
                         "ad 1.roz";
    recovered.SavedAt = "2026-12-17T05:10:00Z";
    // Unsigned values past the signed range come back too.
    recovered.FileState = {true, 123456, -5, UINT64_MAX, 42, 0x9E3779B97F4A7C15ull};
    recovered.RouteDefinition = "Sl,5;Ls,4,Bk,5 \xB3 \"x\"\r\n";
    Timetable& document = recovered.Document;
    document.Header = {"Tw", "2015", "06.01.2014", "Jan_Kowalski", "none"};
    TTrain plain;
    plain.Number = "1";
    TTrain odd;
    odd.Category = "ROJ";
    odd.Number = " 2 ";
    odd.MaxEarly = "-5";
    odd.Departure = "none";
    odd.TrainName = "a_b c";
    odd.Color = INT32_MIN;
    odd.ChartCategory = -1;
    odd.ShowInSwdr = true;
    odd.Accounted = true;
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    odd.OperatingRemarks = everyByte;
    odd.Consist = "12:34";
    document.Trains = {plain, odd, plain};
    return recovered;
}

TEST(RecoveryFormat, GivesBackEveryValueExactly) {
    const RecoveredDocument original = Tricky();
    const RecoveredDocument back = ParseRecoveryText(BuildRecoveryText(original));
    EXPECT_EQ(back.Document, original.Document);
    EXPECT_EQ(back.FileName, original.FileName);
    EXPECT_EQ(back.SavedAt, original.SavedAt);
    EXPECT_EQ(back.FileState, original.FileState);
    EXPECT_EQ(back.RouteDefinition, original.RouteDefinition);

    RecoveredDocument empty;
    const RecoveredDocument emptyBack = ParseRecoveryText(BuildRecoveryText(empty));
    EXPECT_EQ(emptyBack.Document, Timetable{});
    EXPECT_EQ(emptyBack.RouteDefinition, std::string());
}

// A file of the version before the route definition was kept reads as it did, without one.
TEST(RecoveryFormat, TheVersionWithoutARouteDefinitionIsRead) {
    const std::string text = "ZEVO-ROZKLAD-ODZYSK 2\n10:/tmp/a.roz20:2026-12-17T05:10:00Z"
                             "1:01:01:01:01:01:02:Tw4:20140:0:0:1:0";
    const RecoveredDocument back = ParseRecoveryText(text);
    EXPECT_EQ(back.FileName, "/tmp/a.roz");
    EXPECT_EQ(back.Document.Header.Year, "2014");
    EXPECT_FALSE(back.RouteDefinition.has_value());
}

// A document brought back keeps room for trains to be added, as one read from its file does: the
// first trains an author adds move no record.
TEST(RecoveryFormat, BroughtBackTrainsKeepRoomForTrainsAdded) {
    RecoveredDocument original = Tricky();
    original.Document.Trains.resize(1000, original.Document.Trains[1]);
    RecoveredDocument back = ParseRecoveryText(BuildRecoveryText(original));
    TrainVector& trains = back.Document.Trains;
    const TTrain* const records = trains.data();
    for (int added = 0; added < 50; ++added)
        InsertTrain(trains, 500, trains.front());
    EXPECT_EQ(trains.data(), records) << "the records moved";
}

TEST(RecoveryFormat, TakenInSlicesIsTheSameText) {
    const RecoveredDocument original = Tricky();
    std::string sliced;
    AppendRecoveryPreamble(sliced, original.FileName, original.SavedAt, original.Document.Header,
                           original.Document.Trains.size(), original.FileState, *original.RouteDefinition);
    for (size_t i = 0; i < original.Document.Trains.size(); ++i)
        AppendRecoveryTrains(sliced, original.Document.Trains, i, i + 1);
    EXPECT_EQ(sliced, BuildRecoveryText(original));
}

TEST(RecoveryFormat, RefusesDamagedTexts) {
    const std::string whole = BuildRecoveryText(Tricky());
    // Cut anywhere: never a document, never a crash.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(ParseRecoveryText(std::string_view(whole).substr(0, length)), std::runtime_error);
    }
    // The mark and the preamble up to the header: no file name, no time, no file state.
    const std::string pre = "ZEVO-ROZKLAD-ODZYSK 2\n0:0:1:01:01:01:01:01:0";
    const std::string cases[] = {
        whole + "x",                                                     // something after the last train
        "ZEVO-ROZKLAD-ODZYSK 1\n" + whole.substr(22),                    // another version
        "info Tw 2014 none none\r\n",                                    // a timetable file
        pre + "2:Tw0:0:0:0:9:999999999",                                 // more trains than bytes
        pre + "2:Tw0:0:0:0:2:-1",                                        // a negative count
        "ZEVO-ROZKLAD-ODZYSK 2\n99999999999999999999999:",               // a length beyond any number
        "ZEVO-ROZKLAD-ODZYSK 2\n00:0:1:01:01:01:01:01:02:Tw0:0:0:0:1:0", // a length not as written
        pre + "2:Tw0:0:0:0:2:+0",                                        // a count not as written
        "ZEVO-ROZKLAD-ODZYSK 2\n0:0:1:21:01:01:01:01:02:Tw0:0:0:0:1:0",  // a file state neither 0 nor 1
    };
    // The file a recovered document is saved to again: never a path from wherever the editor
    // starts, nor one the system cannot name.
    for (const std::string& fileName :
         {std::string("rozklad.roz"), std::string("../rozklad.roz"), std::string("/home/a\0b.roz", 13)}) {
        RecoveredDocument named = Tricky();
        named.FileName = fileName;
        EXPECT_THROW(ParseRecoveryText(BuildRecoveryText(named)), std::runtime_error) << fileName;
    }
    // The preamble alone, as written, is a document of no trains.
    EXPECT_NO_THROW(ParseRecoveryText(pre + "2:Tw0:0:0:0:1:0"));
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        try {
            ParseRecoveryText(text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Plik odzyskiwania jest uszkodzony");
        }
    }
}

} // namespace
} // namespace roz
