// Failing disks and folders against every writer (.roz, szlaki.tmp, chart bitmap) and roz resave
// killed midway: the former file stays byte for byte, nothing stray is left, the error says why.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <thread>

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
                 // Not "S" + a temporary string: GCC 12 at -O3 reports it as an overlapping copy
                 // (-Wrestrict) that cannot happen.
                 routes.Entries.push_back(
                     {std::to_string(i).insert(0, 1, 'S'), std::string("Tw,3;Xy,") += std::to_string(i)});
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

// roz resave killed at random moments while it writes a large file: the target is always
// either the former file or the complete new one, and no temporary file survives.
TEST(KilledWhileWriting, TargetIsWholeAndFolderClean) {
    ScratchFolder scratch;
    const fs::path in = scratch / "in.roz", out = scratch / "out.roz";
    std::string bytes = BuildTimetableText(LargeTimetable(60000)); // about 9 MB
    WriteBytes(in, bytes);
    WriteBytes(out, kFormer);

    std::vector<std::string> arguments = {ROZ_EXECUTABLE, "resave", in.string(), out.string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    auto start = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return child;
    };

    // One undisturbed run sets the span in which the kills fall.
    const auto began = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(start(), &status, 0);
    const auto span = std::chrono::steady_clock::now() - began;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(ReadBytes(out) == bytes);

    // Whether the child holds a file of the folder open for writing other than in.roz and out.roz:
    // its temporary file, unnamed ("#inode (deleted)") or hidden. That is the write in progress.
    const fs::path folder = fs::canonical(scratch.Path());
    auto writing = [&](pid_t child) {
        std::error_code error;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
            const fs::path target = fs::read_symlink(fd.path(), error);
            if (error) continue;
            const std::string name = target.filename().string();
            if (target.parent_path() == folder && name != "in.roz" && name != "out.roz") return true;
        }
        return false;
    };

    // Even runs kill at a random moment of the span; odd runs as soon as the temporary file is
    // open, so that kills certainly land during the write and not only before or after it.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int64_t> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(span).count());
    int killedMidway = 0;
    const int runs = 24;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        WriteBytes(out, kFormer);
        const pid_t child = start();
        bool duringWrite = false;
        if (run % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            duringWrite = writing(child);
        } else {
            // Polled without a pause: writing and syncing megabytes takes far longer than a look.
            const auto deadline = std::chrono::steady_clock::now() + 10 * span + std::chrono::seconds(5);
            while (!(duringWrite = writing(child)) && ::waitpid(child, &status, WNOHANG) == 0 &&
                   std::chrono::steady_clock::now() < deadline) {
            }
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        const std::string now = ReadBytes(out);
        if (now == kFormer) {
            if (duringWrite) ++killedMidway;
        } else {
            EXPECT_TRUE(now == bytes) << "the target is neither the former file nor the new one";
        }
        EXPECT_EQ(FolderNames(scratch.Path()), (std::vector<std::string>{"in.roz", "out.roz"}));
    }
    // A test whose kills all fell before or after the write would prove nothing.
    EXPECT_GT(killedMidway, 0) << "no kill landed while the new file was being written";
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
            std::vector<std::string> environment = {
                "LD_PRELOAD=" ROZ_SIGNAL_PRELOAD, "ROZ_TEST_SIGNAL=" + std::to_string(signal),
                std::string("ROZ_TEST_SIGNAL_AT=") + row.At,
                // A sanitized roz would refuse a library loaded before the sanitizer's own.
                std::string("ASAN_OPTIONS=") +
                    (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                    ":verify_asan_link_order=0"};
            if (row.WithoutUnnamedFiles) environment.push_back("ROZ_TEST_NO_TMPFILE=1");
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
                char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                                arguments[3].data(), nullptr};
                ::execve(argv[0], argv, variables.data());
                ::_exit(127);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
            EXPECT_TRUE(ReadBytes(out) == kFormer) << "the target changed";
            EXPECT_EQ(FolderNames(scratch.Path()), (std::vector<std::string>{"in.roz", "out.roz"}));
        }
    }
}

} // namespace
} // namespace roz
