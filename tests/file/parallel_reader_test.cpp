// Reading in parallel stretches gives exactly the document, or the error, of one reading from
// the start: every fixture and generated texts with cuts falling everywhere.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "file/timetable_reader.h"
#include "model/list_operations.h"
#include "test_support.h"

namespace roz {
namespace {

// A document, or the type and text of what was thrown.
using Outcome = std::variant<Timetable, std::string>;

Outcome Read(std::string_view bytes, const ReadOptions& options) {
    try {
        return ReadTimetable(bytes, options);
    } catch (const std::runtime_error& error) {
        return std::string("runtime_error: ") + error.what();
    } catch (const std::exception& error) {
        return std::string("other: ") + error.what();
    }
}

const ReadOptions kSequential{std::numeric_limits<size_t>::max(), 1};

void ExpectSameInParallel(std::string_view bytes, const std::string& name) {
    const Outcome expected = Read(bytes, kSequential);
    for (size_t pieces : {2, 3, 5, 8, 17, 64}) {
        const Outcome got = Read(bytes, ReadOptions{0, pieces});
        ASSERT_EQ(got.index(), expected.index()) << name << ", " << pieces << " pieces";
        if (const auto* error = std::get_if<std::string>(&expected)) {
            EXPECT_EQ(std::get<std::string>(got), *error) << name << ", " << pieces << " pieces";
        } else {
            const Timetable& want = std::get<Timetable>(expected);
            const Timetable& have = std::get<Timetable>(got);
            EXPECT_EQ(have.Header, want.Header) << name << ", " << pieces << " pieces";
            EXPECT_EQ(have.Trains.size(), want.Trains.size()) << name << ", " << pieces << " pieces";
            EXPECT_TRUE(have == want) << name << ", " << pieces << " pieces";
        }
    }
}

TEST(ParallelReader, EveryFixtureReadsAsFromTheStart) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ROZ_FIXTURES)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        ExpectSameInParallel(test::ReadBytes(entry.path()), entry.path().string());
    }
    EXPECT_GT(files, 0u) << "no fixtures under " << ROZ_FIXTURES;
}

// One line of a random kind, the kinds where reading in stretches could go wrong: header lines
// of both forms (and too short), trains of 47 to 49 tokens and beyond, each error, blank lines,
// quotes, and a NUL now and then.
std::string RandomLine(std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto train = [&](int tokens) {
        std::string line;
        for (int i = 0; i < tokens; ++i) {
            if (i) line += pick(8) ? " " : "   ";
            if (i == 11 || i == 28) {
                line += std::to_string(pick(100));
            } else {
                // Appended piece by piece: GCC 12 at -O3 reports "t" + a temporary string as an
                // overlapping copy (-Wrestrict) that cannot happen.
                line += 't';
                line += std::to_string(pick(1000));
            }
        }
        return line;
    };
    switch (pick(14)) {
    case 0:
        return "info St" + std::to_string(pick(100)) + " 0" + std::to_string(1 + pick(9)) +
               ".02.2024 Autor Opis";
    case 1:
        return "info St" + std::to_string(pick(100)) + " 20" + std::to_string(10 + pick(90)) + " A_b none";
    case 2:
        return "info St " + std::to_string(pick(3)); // too few tokens
    case 3:
        return "";
    case 4:
        return "  \t ";
    case 5:
        return train(47 + pick(3)) + " 'a b' extra";
    case 6: {
        std::string line = train(49);
        line.replace(line.find(' '), 1, " 'quoted ");
        return line; // an unmatched quote takes the rest of the line only
    }
    case 7: {
        std::string line = train(49);
        return line.replace(line.size() - 2, 1, "x"); // breaks nothing: token 48 is text
    }
    case 8:
        return train(20 + pick(27)); // too few tokens
    case 9:
        return pick(20) ? train(49) : std::string("t1 t2\0t3", 8);
    default:
        return train(49);
    }
}

TEST(ParallelReader, GeneratedTextsReadAsFromTheStart) {
    std::mt19937 random(12);
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"};
    for (int text = 0; text < 200; ++text) {
        std::string bytes;
        const int lines = 1 + static_cast<int>(random() % 40);
        // Most texts are error-free, so that documents get compared and not only messages.
        const bool clean = text % 2 == 0;
        for (int i = 0; i < lines; ++i) {
            std::string line = RandomLine(random);
            if (clean &&
                (line.rfind("info St ", 0) == 0 || line.find('\0') != std::string::npos ||
                 (line.size() > 1 && line[0] == 't' && std::count(line.begin(), line.end(), ' ') < 46)))
                continue;
            bytes += line;
            bytes += ends[random() % std::size(ends)];
        }
        // The last line without its end, or a CR LF cut in half; a text of no line stays empty.
        if (random() % 2 && !bytes.empty()) bytes.pop_back();
        ExpectSameInParallel(bytes, "text " + std::to_string(text));
    }
}

TEST(ParallelReader, HeaderLinesApplyInFileOrderAcrossStretches) {
    std::string train = "a";
    for (int i = 1; i < 49; ++i)
        train += " 1";
    std::string bytes = "info A 01.02.2024 Autor Opis\r\n";
    for (int i = 0; i < 50; ++i)
        bytes += train + "\r\n";
    bytes += "info B 2025 Inny none\r\n";
    for (int i = 0; i < 50; ++i)
        bytes += train + "\r\n";
    bytes += "info B 2025 Inny none\r\ninfo C 2025 Inny none\r\n";
    bytes += "info B 2025 Inny none\r\n";
    for (size_t pieces : {1, 2, 7, 40}) {
        std::vector<std::string> stations;
        const Timetable timetable = ReadTimetable(bytes, ReadOptions{0, pieces, &stations});
        // Every header line's station in file order, for the route box's lookups; a repeat
        // of the one before is no change of the station box.
        EXPECT_EQ(stations, (std::vector<std::string>{"A", "B", "C", "B"}));
        EXPECT_EQ(timetable.Header.Station, "B");
        EXPECT_EQ(timetable.Header.Year, "2025");
        EXPECT_EQ(timetable.Header.WeekStartDate, "01.02.2024"); // a year-form line keeps the date
        EXPECT_EQ(timetable.Header.Author, "Inny");
        EXPECT_EQ(timetable.Header.Description, "");
        EXPECT_EQ(timetable.Trains.size(), 100u);
    }
}

TEST(ParallelReader, FirstErrorInFileOrderWins) {
    std::string train = "a";
    for (int i = 1; i < 49; ++i)
        train += " 1";
    std::string bytes;
    for (int i = 0; i < 30; ++i)
        bytes += train + "\n";
    bytes += "short line\n"; // the first fault
    for (int i = 0; i < 30; ++i)
        bytes += train + "\n";
    std::string badInteger = train;
    badInteger.replace(badInteger.find(" 1", 20), 2, " x");
    bytes += badInteger + "\n";
    for (size_t pieces : {1, 2, 3, 8, 61}) {
        try {
            ReadTimetable(bytes, ReadOptions{0, pieces});
            ADD_FAILURE() << pieces << " pieces: no error";
        } catch (const TimetableFormatError& error) {
            EXPECT_STREQ(error.what(), "List index out of bounds (2)") << pieces << " pieces";
            EXPECT_EQ(error.Line(), 31u) << pieces << " pieces"; // counted across the stretches
        }
    }
}

// The text ends at its first NUL byte, which each stretch looks for as it is counted: lines
// after it that would be refused, in its own stretch or in later ones, refuse nothing, and a
// second NUL changes nothing.
TEST(ParallelReader, TextEndsAtTheFirstNulWhereverTheStretchesAreCut) {
    std::string train = "a";
    for (int i = 1; i < 49; ++i)
        train += " 1";
    for (const size_t before : {0, 1, 7, 29}) {
        std::string bytes;
        for (size_t i = 0; i < 30; ++i) {
            if (i == before) bytes += train.substr(0, train.size() - 2) + '\0'; // a train cut short
            bytes += i > before ? "short\r\n" : train + "\r\n";
        }
        bytes += std::string("\0", 1) + train + "\r\n";
        for (size_t pieces : {2, 3, 8, 33}) {
            EXPECT_EQ(ReadTimetable(bytes, ReadOptions{0, pieces}).Trains.size(), before + 1)
                << before << " trains before it, " << pieces << " pieces";
        }
        ExpectSameInParallel(bytes, std::to_string(before) + " trains before it");
    }
}

// A file of megabytes refused in the middle: every record of the document is built, also those
// of the stretches after the fault and of the one it is in, so that letting the document go
// destroys only records. The records are put where an earlier document of the same size was,
// whose long texts were freed: a record left unbuilt would free them again.
TEST(ParallelReader, RefusedLargeTextLeavesNoRecordUnbuilt) {
    auto trainLine = [](const std::string& integer) {
        std::string line = "a";
        for (int i = 1; i < 49; ++i)
            line +=
                " " + (i == 11 || i == 28 ? integer : std::string("tekst_dluzszy_niz_miesci_sie_w_napisie"));
        return line + "\r\n";
    };
    const size_t trains = 1500;
    std::string bytes;
    std::string refused;
    for (size_t i = 0; i < trains; ++i) {
        bytes += trainLine("1");
        refused += trainLine(i == trains / 2 ? "x" : "1");
    }
    for (size_t pieces : {2, 7, 32}) {
        EXPECT_EQ(ReadTimetable(bytes, ReadOptions{0, pieces}).Trains.size(), trains);
        try {
            ReadTimetable(refused, ReadOptions{0, pieces});
            ADD_FAILURE() << pieces << " pieces: no error";
        } catch (const TimetableFormatError& error) {
            EXPECT_STREQ(error.what(), "'x' is not a valid integer value") << pieces << " pieces";
            EXPECT_EQ(error.Line(), trains / 2 + 1) << pieces << " pieces";
        }
    }
}

// A document read from a file, on one thread or on several, keeps room for trains to be added:
// the first trains an author adds right after opening it stay where the others are, instead of
// every record moving into new memory (0.6 s at 100 000 trains).
TEST(ParallelReader, ReadTrainsKeepRoomForTrainsAdded) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        bytes += "a";
        for (int token = 1; token < 49; ++token)
            bytes += token == 11 || token == 28 ? " 1" : " x";
        bytes += "\r\n";
    }
    for (const ReadOptions& options : {kSequential, ReadOptions{0, 4}}) {
        Timetable timetable = ReadTimetable(bytes, options);
        TrainVector& trains = timetable.Trains;
        ASSERT_EQ(trains.size(), 1000u) << options.Pieces << " pieces";
        const TTrain* const records = trains.data();
        for (int added = 0; added < 50; ++added)
            InsertTrain(trains, 500, trains.front());
        EXPECT_EQ(trains.data(), records) << options.Pieces << " pieces: the records moved";
    }
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Short lines are refused at the first one; no room is made for the lines after it (2 MiB of
// them would otherwise ask for over a gigabyte of records).
TEST(ParallelReader, ShortLinesAreRefusedWithoutRoomForEveryLine) {
    std::string bytes;
    for (int i = 0; i < 1 << 20; ++i)
        bytes += "a\n";
    const long peakBefore = PeakKiB();
    for (size_t pieces : {2, 8}) {
        try {
            ReadTimetable(bytes, ReadOptions{0, pieces});
            ADD_FAILURE() << pieces << " pieces: no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "List index out of bounds (1)") << pieces << " pieces";
        }
    }
    EXPECT_LT(PeakKiB() - peakBefore, 256 * 1024) << "KiB more at the peak";
}

} // namespace
} // namespace roz
