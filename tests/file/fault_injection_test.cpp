// Failing disks and folders against every writer (.roz, szlaki.tmp, chart bitmap) and roz resave
// killed midway: the former file stays byte for byte, nothing stray is left, the error says why.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cctype>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>

#include "chart/chart_bitmap.h"
#include "file/route_file.h"
#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "hostile_support.h"

namespace roz {
namespace {

using namespace roz::testing;

Timetable LargeTimetable(int trains) {
    Timetable timetable;
    timetable.Header.Station = "Tw";
    for (int i = 0; i < trains; ++i) {
        TTrain train;
        train.Number = std::to_string(10000 + i);
        train.Category = "ROPJr";
        train.Departure = std::to_string(i % 24) + ":" + std::to_string(10 + i % 50);
        train.ToPost = "Sl";
        train.TrainName = "poci\xB9g numer " + std::to_string(i);
        train.ChartCategory = i % 7;
        train.Color = i * 977;
        timetable.Trains.push_back(train);
    }
    return timetable;
}

// One writer of the program: writes its content to `path`; the result is the error text, or
// empty when the writer reports success. The szlaki.tmp writer fails silently by design and
// shows it only by clearing RouteFileWritable.
struct Writer {
    std::string Name;
    std::string FileName;
    bool Silent;
    std::function<std::string(const fs::path&)> Write;
};

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"timetable", "rozklad.roz", false,
         [](const fs::path& path) {
             try {
                 WriteTimetableFile(path, LargeTimetable(2000)); // about 300 KB
                 return std::string();
             } catch (const std::runtime_error& error) {
                 return std::string(error.what());
             }
         }},
        {"route_definitions", "szlaki.tmp", true,
         [](const fs::path& path) {
             RouteDefinitions routes;
             for (int i = 0; i < 5000; ++i) // about 100 KB
                 routes.Entries.push_back({"S" + std::to_string(i), "Tw,3;Xy," + std::to_string(i)});
             SaveRouteDefinitions(routes, path, "Ab", "Tw,3;Xy,7");
             return routes.RouteFileWritable ? std::string() : std::string("(silent failure)");
         }},
        {"chart_bitmap", "wykres.bmp", false,
         [](const fs::path& path) {
             QImage image(400, 300, QImage::Format_RGB32); // about 360 KB as a bitmap
             image.fill(Qt::white);
             try {
                 SaveChartBitmap(image, QString::fromStdString(path.string()));
                 return std::string();
             } catch (const std::runtime_error& error) {
                 return std::string(error.what());
             }
         }},
    };
    return writers;
}

const std::string kFormer = "former content, kept byte for byte\r\n";

// Every case expects the write to fail, the folder's listing to be unchanged, the former file
// (when there is one) untouched, and a message with the file's name and the reason.
void ExpectFailedCleanly(const Writer& writer, const std::string& error, const fs::path& target,
                         const std::vector<std::string>& before, const std::string& reason) {
    ASSERT_FALSE(error.empty()) << "the write was reported as done";
    if (!writer.Silent) {
        EXPECT_NE(error.find(target.string()), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    if (fs::is_directory(target.parent_path())) {
        EXPECT_EQ(FolderNames(target.parent_path()), before);
    }
    if (fs::is_regular_file(target)) {
        EXPECT_TRUE(ReadBytes(target) == kFormer) << "the former file changed";
    }
}

class EveryWriter : public ::testing::TestWithParam<size_t> {
  protected:
    const Writer& W() const { return Writers()[GetParam()]; }
};

TEST_P(EveryWriter, TargetIsAFolder) {
    ScratchFolder scratch;
    const fs::path target = scratch / W().FileName;
    fs::create_directory(target);
    WriteBytes(target / "inside", kFormer);
    const auto before = FolderNames(scratch.Path());
    ExpectFailedCleanly(W(), W().Write(target), target, before, "to jest folder, a nie plik");
    EXPECT_TRUE(ReadBytes(target / "inside") == kFormer);
}

TEST_P(EveryWriter, FolderDoesNotExist) {
    ScratchFolder scratch;
    const fs::path target = scratch / "no such folder" / W().FileName;
    ExpectFailedCleanly(W(), W().Write(target), target, {}, "nie ma takiego pliku ani folderu");
    EXPECT_TRUE(FolderNames(scratch.Path()).empty());
}

// Root ignores permission bits, so these run as nobody.
TEST_P(EveryWriter, FolderThatCannotBeWritten) {
    ScratchFolder scratch;
    OpenToEveryone(scratch.Path());
    const fs::path target = scratch / W().FileName;
    WriteBytes(target, kFormer);
    fs::permissions(target, fs::perms::all);
    fs::permissions(scratch.Path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto before = FolderNames(scratch.Path());
    const std::string error = RunUnprivileged([&] { return W().Write(target); });
    // The file could be written; the folder is the reason, and the message names it.
    ExpectFailedCleanly(W(), error, target, before,
                        "brak dost\xEApu do zapisu w folderze \"" + scratch.Path().string() + "\"");
}

TEST_P(EveryWriter, ReadOnlyTarget) {
    ScratchFolder scratch;
    OpenToEveryone(scratch.Path());
    fs::permissions(scratch.Path(), fs::perms::all);
    const fs::path target = scratch / W().FileName;
    WriteBytes(target, kFormer);
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ::chown(target.c_str(), kNobody, kNobody); // its owner may not write it either
    const auto before = FolderNames(scratch.Path());
    const std::string error = RunUnprivileged([&] { return W().Write(target); });
    ExpectFailedCleanly(W(), error, target, before, "brak dost\xEApu");
}

// A real file system of 64 KiB, in a mount namespace of this process only, so that nothing is
// left mounted whatever happens to the test.
TEST_P(EveryWriter, DiskFillsUpMidway) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    ScratchFolder scratch;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", scratch.Path().c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        const fs::path target = scratch / W().FileName;
        WriteBytes(target, kFormer);
        const auto before = FolderNames(scratch.Path());
        ExpectFailedCleanly(W(), W().Write(target), target, before, "brak miejsca na dysku");
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the failures printed above";
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryWriter, ::testing::Range(size_t{0}, Writers().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return Writers()[info.param].Name;
                         });

// Runs roz resave from `in` to `out` with the preloaded library and these variables; its
// status as waitpid gives it.
int RunResave(const fs::path& in, const fs::path& out, std::vector<std::string> environment) {
    environment.push_back("LD_PRELOAD=" ROZ_SIGNAL_PRELOAD);
    // A sanitized roz would refuse a library loaded before the sanitizer's own.
    environment.push_back(std::string("ASAN_OPTIONS=") +
                          (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                          ":verify_asan_link_order=0");
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> variables;
        for (std::string& variable : environment)
            variables.push_back(variable.data());
        variables.push_back(nullptr);
        std::string arguments[] = {ROZ_EXECUTABLE, "resave", in.string(), out.string()};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                        nullptr};
        ::execve(argv[0], argv, variables.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Whether the folder's names fit the patterns one to one, in order; "?" stands for one letter
// or digit of a temporary name.
bool NamesFit(const std::vector<std::string>& names, const std::vector<std::string>& patterns) {
    if (names.size() != patterns.size()) return false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() != patterns[i].size()) return false;
        for (size_t c = 0; c < names[i].size(); ++c) {
            const char n = names[i][c], p = patterns[i][c];
            if (p == '?' ? !std::isdigit(static_cast<unsigned char>(n)) &&
                               !std::islower(static_cast<unsigned char>(n))
                         : n != p)
                return false;
        }
    }
    return true;
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += " " + name;
    return text;
}

// roz resave killed (SIGKILL, which nothing can catch) at each step of a save: the target stays
// the former file, or with a file written in place its whole new content stays in a copy; what
// the kill leaves is named below. The next save of the same file removes the temporary file of
// the killed one, writes the target whole, and never touches the kept copy.
TEST(KilledWhileWriting, NextSaveRemovesWhatTheKilledOneLeft) {
    ScratchFolder scratch;
    const fs::path in = scratch / "in.roz", out = scratch / "out.roz", link = scratch / "two.roz";
    const std::string bytes = BuildTimetableText(LargeTimetable(2000));
    WriteBytes(in, bytes);
    const std::string hidden = ".out.roz.????????", kept = ".out.roz.????????.kopia";
    const struct Row {
        const char* Name;
        const char* At;
        bool WithoutUnnamedFiles;
        bool Linked;
        std::vector<std::string> Left; // besides in.roz, out.roz and two.roz, sorted
    } rows[] = {
        {"halfway through the write of the unnamed file", "write", false, false, {}},
        {"after the unnamed file is synced", "sync", false, false, {}},
        {"after the unnamed file is named", "link", false, false, {hidden}},
        {"right before the rename of the named unnamed file", "rename", false, false, {hidden}},
        {"halfway through the write of the named file", "write", true, false, {hidden}},
        {"after the named file is synced", "sync", true, false, {hidden}},
        {"right before the rename of the named file", "rename", true, false, {hidden}},
        {"halfway through the write of the copy of a linked file", "write", false, true, {hidden}},
        {"halfway through the in-place write of a linked file", "write-linked", false, true, {kept}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        for (const std::string& name : FolderNames(scratch.Path()))
            if (name != "in.roz") fs::remove(scratch / name);
        WriteBytes(out, kFormer);
        if (row.Linked) fs::create_hard_link(out, link);
        std::vector<std::string> names = row.Left;
        names.insert(names.end(), {"in.roz", "out.roz"});
        if (row.Linked) names.push_back("two.roz");
        std::sort(names.begin(), names.end());

        std::vector<std::string> environment = {"ROZ_TEST_SIGNAL=" + std::to_string(SIGKILL),
                                                std::string("ROZ_TEST_SIGNAL_AT=") + row.At};
        if (row.WithoutUnnamedFiles) environment.push_back("ROZ_TEST_NO_TMPFILE=1");
        const int status = RunResave(in, out, environment);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        const std::vector<std::string> afterKill = FolderNames(scratch.Path());
        EXPECT_TRUE(NamesFit(afterKill, names)) << Listed(afterKill);
        if (row.Left.empty() || row.Left.front() != kept) {
            EXPECT_TRUE(ReadBytes(out) == kFormer) << "the target changed";
        } else {
            EXPECT_TRUE(ReadBytes(scratch / afterKill.front()) == bytes) << "the copy is not whole";
        }

        ASSERT_EQ(RunResave(in, out, {}), 0);
        EXPECT_TRUE(ReadBytes(out) == bytes) << "the next save did not write the target whole";
        if (row.Linked) {
            EXPECT_TRUE(ReadBytes(link) == bytes);
        }
        std::erase(names, hidden);
        const std::vector<std::string> afterSave = FolderNames(scratch.Path());
        EXPECT_TRUE(NamesFit(afterSave, names)) << Listed(afterSave);
    }
}

// roz ended by SIGINT, SIGTERM or SIGHUP while its temporary file has a name (the whole write
// on a file system without unnamed files, or the moment between naming the file and the
// rename): the name is removed, the target stays the former file, and roz ends by the signal.
TEST(SignalWhileSaving, RozLeavesNothingBehind) {
    ScratchFolder scratch;
    const fs::path in = scratch / "in.roz", out = scratch / "out.roz";
    WriteBytes(in, BuildTimetableText(LargeTimetable(2000)));
    const struct {
        const char* Name;
        const char* At;
        bool WithoutUnnamedFiles;
    } rows[] = {
        {"halfway through the write, without unnamed files", "write", true},
        {"after the last write, without unnamed files", "close", true},
        {"between naming the unnamed file and the rename", "close", false},
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ", " + row.Name);
            WriteBytes(out, kFormer);
            std::vector<std::string> environment = {"ROZ_TEST_SIGNAL=" + std::to_string(signal),
                                                    std::string("ROZ_TEST_SIGNAL_AT=") + row.At};
            if (row.WithoutUnnamedFiles) environment.push_back("ROZ_TEST_NO_TMPFILE=1");
            const int status = RunResave(in, out, environment);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
            EXPECT_TRUE(ReadBytes(out) == kFormer) << "the target changed";
            EXPECT_EQ(FolderNames(scratch.Path()), (std::vector<std::string>{"in.roz", "out.roz"}));
        }
    }
}

} // namespace
} // namespace roz
