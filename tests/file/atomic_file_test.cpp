// Reading whole files and atomic writing: failures at every step leave the former file whole
// and nothing stray in the folder; the messages name the file and the reason in Polish.
#include "file/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <future>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "file/timetable_reader.h"
#include "test_support.h"

namespace roz {
namespace {

using test::Cp;

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

// Runs the action as an unprivileged user, so that permissions count even when the tests
// run as root, and gives back what it returned.
std::string AsUnprivilegedUser(const std::function<std::string()>& action) {
    if (::geteuid() != 0) return action();
    int channel[2];
    if (::pipe(channel) != 0) return "(no pipe)";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            result = "(cannot drop privileges)";
        } else {
            result = action();
        }
        [[maybe_unused]] ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

struct ChildEnd {
    int Signal = 0;     // the signal that ended the child, 0 when it returned
    std::string Result; // what the body returned
};

// Runs the body in a child process (signals sent there end only the child) and tells how it
// ended: by a signal, or returning its text.
ChildEnd RunInChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return {0, "(no pipe)"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::string result = body();
        [[maybe_unused]] ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildEnd end;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        end.Result.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) end.Signal = WTERMSIG(status);
    return end;
}

std::string Attribute(const std::filesystem::path& path, const char* name) {
    char value[4096];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<size_t>(n));
}

// An access ACL in the kernel's form: entries of (tag, permissions, id) after a version word.
std::string Acl(std::initializer_list<std::tuple<uint16_t, uint16_t, uint32_t>> entries) {
    std::string acl("\x02\0\0\0", 4);
    for (auto [tag, permissions, id] : entries) {
        char entry[8];
        std::memcpy(entry, &tag, 2);
        std::memcpy(entry + 2, &permissions, 2);
        std::memcpy(entry + 4, &id, 4);
        acl.append(entry, 8);
    }
    return acl;
}
constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr uint32_t kNoId = 0xFFFFFFFF;

TEST(SystemErrorText, PolishReasons) {
    struct Row {
        int Error;
        const char* Text;
    } rows[] = {
        {ENOENT, "nie ma takiego pliku ani folderu"},
        {EACCES, "brak dostępu"},
        {ENOSPC, "brak miejsca na dysku"},
        {EDQUOT, "przekroczono przydział miejsca na dysku"},
        {EROFS, "system plików tylko do odczytu"},
        {EISDIR, "to jest folder, a nie plik"},
        {ENOTDIR, "część ścieżki nie jest folderem"},
        {ENAMETOOLONG, "zbyt długa nazwa pliku"},
        {EEXIST, "plik już istnieje"},
        {EIO, "błąd wejścia/wyjścia"},
        {EMFILE, "zbyt wiele otwartych plików"},
        {EBUSY, "plik lub urządzenie jest zajęte"},
        {ETXTBSY, "plik jest w użyciu"},
        {EFBIG, "plik jest zbyt duży"},
        {ENOMEM, "brak pamięci"},
        {ELOOP, "zbyt wiele dowiązań symbolicznych"},
        {EINVAL, "nieprawidłowy argument"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SystemErrorText(row.Error), Cp(row.Text)) << row.Text;
}

// Every error the system may give reads in Polish: none falls back to the system's English.
TEST(SystemErrorText, NoEnglishForAnyError) {
    EXPECT_EQ(SystemErrorText(EXDEV), Cp("nie można przenieść pliku na inny system plików"));
    for (int error = 1; error < 134; ++error) {
        SCOPED_TRACE(std::strerror(error));
        const std::string text = SystemErrorText(error);
        EXPECT_NE(text, std::strerror(error));
        EXPECT_FALSE(text.empty());
    }
    EXPECT_EQ(SystemErrorText(ENOTSOCK), Cp("błąd systemu ENOTSOCK (88)"));
}

class AtomicFile : public test::ScratchFolder {
  protected:
    std::string WriteError(const std::filesystem::path& path, const std::string& bytes,
                           const detail::WriteStep& step) {
        return ErrorOf([&] { detail::WriteFileAtomically(path, bytes, step); });
    }
};

TEST_F(AtomicFile, CreatesAndReplaces) {
    const mode_t previous = ::umask(022);
    const auto file = dir_ / "a.roz";
    WriteFileAtomically(file, "first");
    EXPECT_EQ(test::ReadBytes(file), "first");
    EXPECT_EQ(ModeOf(file), 0644u);

    std::filesystem::permissions(file, std::filesystem::perms(0640));
    const std::string big(3 << 20, 'x');
    WriteFileAtomically(file, big);
    EXPECT_EQ(test::ReadBytes(file), big);
    EXPECT_EQ(ModeOf(file), 0640u); // the former file's bits are kept
    WriteFileAtomically(file, "");
    EXPECT_EQ(test::ReadBytes(file), "");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"});
    ::umask(previous);
}

// A raw write that accepts `budget` bytes in pieces of at most `piece`, then fails with `error`.
detail::WriteStep FailAfter(size_t budget, size_t piece, int error) {
    auto left = std::make_shared<size_t>(budget);
    return [=](int fd, const char* data, size_t size) -> ssize_t {
        if (*left == 0) {
            errno = error;
            return -1;
        }
        size_t n = std::min({size, piece, *left});
        ssize_t written = ::write(fd, data, n);
        if (written > 0) *left -= static_cast<size_t>(written);
        return written;
    };
}

// A link stays a link, whether the file it names exists or not; the file is written (or
// created) where the chain of links ends.
TEST_F(AtomicFile, SymbolicLinkStaysALink) {
    std::filesystem::create_directory(dir_ / "sub");
    struct Row {
        const char* Name;
        std::vector<std::pair<const char*, std::string>> Links; // link name, what it points to
        const char* Written;                                    // where the content lands
    } rows[] = {
        {"live link", {{"link.roz", "real.roz"}}, "real.roz"},
        {"link to a missing file", {{"link.roz", "real.roz"}}, "real.roz"},
        {"absolute link to a missing file", {{"link.roz", (dir_ / "real.roz").string()}}, "real.roz"},
        {"link into a folder", {{"link.roz", "sub/real.roz"}}, "sub/real.roz"},
        {"chain ending nowhere",
         {{"link.roz", "middle.roz"}, {"middle.roz", "sub/real.roz"}},
         "sub/real.roz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        for (const auto& [name, to] : row.Links)
            std::filesystem::create_symlink(to, dir_ / name);
        if (std::string(row.Name) == "live link") test::WriteBytes(dir_ / row.Written, "old");
        WriteFileAtomically(dir_ / "link.roz", "new");
        for (const auto& [name, to] : row.Links)
            EXPECT_TRUE(std::filesystem::is_symlink(dir_ / name)) << name;
        EXPECT_EQ(test::ReadBytes(dir_ / row.Written), "new");
        EXPECT_FALSE(std::filesystem::is_symlink(dir_ / row.Written));
        for (const auto& [name, to] : row.Links)
            std::filesystem::remove(dir_ / name);
        std::filesystem::remove(dir_ / row.Written);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"sub"});
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "sub"));
    }

    // Links that lead nowhere writable are refused with the reason.
    std::filesystem::create_symlink("loop.roz", dir_ / "loop.roz");
    std::filesystem::create_symlink("missing/real.roz", dir_ / "lost.roz");
    const auto loop = dir_ / "loop.roz", lost = dir_ / "lost.roz";
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(loop, "x"); }),
              Cp("Nie można zapisać pliku \"" + loop.string() + "\": zbyt wiele dowiązań symbolicznych"));
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(lost, "x"); }),
              Cp("Nie można zapisać pliku \"" + lost.string() + "\": nie ma takiego pliku ani folderu"));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"loop.roz", "lost.roz", "sub"}));
}

// Names up to the file system's limit of 255 bytes are saved: the temporary name is never
// longer than the target's own, with or without unnamed files, also where the name is cut
// inside a two-byte letter.
TEST_F(AtomicFile, LongestNamesAreSaved) {
    std::vector<std::string> names;
    for (size_t length = 245; length <= 255; ++length)
        names.push_back(std::string(length - 4, 'n') + ".roz");
    std::string letters;
    for (int i = 0; i < 125; ++i)
        letters += "\xC5\x82"; // "ł" in UTF-8
    names.push_back(letters + "a.roz");
    for (const std::string& name : names) {
        for (bool withoutUnnamedFiles : {false, true}) {
            SCOPED_TRACE(std::to_string(name.size()) + (withoutUnnamedFiles ? " bytes, named" : " bytes"));
            detail::WriteSeams seams;
            seams.Write = [](int fd, const char* data, size_t size) { return ::write(fd, data, size); };
            seams.WithoutUnnamedFiles = withoutUnnamedFiles;
            EXPECT_EQ(ErrorOf([&] { detail::WriteFileAtomically(dir_ / name, "first", seams); }),
                      "(no error)");
            EXPECT_EQ(ErrorOf([&] { detail::WriteFileAtomically(dir_ / name, "second", seams); }),
                      "(no error)");
            EXPECT_EQ(test::ReadBytes(dir_ / name), "second");
            EXPECT_EQ(FolderNames(), std::vector<std::string>{name});
            std::filesystem::remove(dir_ / name);
        }
    }
    const auto tooLong = dir_ / (std::string(252, 'n') + ".roz");
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(tooLong, "x"); }),
              Cp("Nie można zapisać pliku \"" + tooLong.string() + "\": zbyt długa nazwa pliku"));
}

detail::WriteSeams PlainWrites() {
    detail::WriteSeams seams;
    seams.Write = [](int fd, const char* data, size_t size) { return ::write(fd, data, size); };
    return seams;
}

ino_t InodeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

// A file with several hard links is written in place: every name sees the new content, and
// the temporary copy beside it is gone afterwards.
TEST_F(AtomicFile, HardLinksAllSeeTheNewContent) {
    const auto a = dir_ / "a.roz", b = dir_ / "b.roz";
    std::filesystem::create_directory(dir_ / "sub");
    const auto c = dir_ / "sub" / "c.roz";
    test::WriteBytes(a, std::string(100000, 'o'));
    std::filesystem::create_hard_link(a, b);
    std::filesystem::create_hard_link(a, c);
    std::filesystem::permissions(a, std::filesystem::perms(0640));
    const ino_t inode = InodeOf(a);
    for (const std::string& bytes : {std::string(200000, 'n'), std::string("short")}) {
        WriteFileAtomically(b, bytes);
        for (const auto& name : {a, b, c})
            EXPECT_EQ(test::ReadBytes(name), bytes) << name;
        EXPECT_EQ(InodeOf(a), inode);
        EXPECT_EQ(ModeOf(a), 0640u);
        EXPECT_EQ(FolderNames(), (std::vector<std::string>{"a.roz", "b.roz", "sub"}));
    }
}

// A failure before the in-place write leaves every name as it was and nothing stray; one during
// it keeps the complete new content in the temporary file, which the message names.
TEST_F(AtomicFile, HardLinksFailingMidwayNameTheTemporaryCopy) {
    const auto a = dir_ / "a.roz", b = dir_ / "b.roz";
    const std::string former = "former content\r\n", bytes(100000, 'n');
    test::WriteBytes(a, former);
    std::filesystem::create_hard_link(a, b);

    detail::WriteSeams seams;
    seams.Write = FailAfter(5000, 4096, ENOSPC);
    EXPECT_EQ(ErrorOf([&] { detail::WriteFileAtomically(a, bytes, seams); }),
              Cp("Nie można zapisać pliku \"" + a.string() + "\": brak miejsca na dysku"));
    EXPECT_EQ(test::ReadBytes(a), former);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"a.roz", "b.roz"}));

    seams.Write = FailAfter(bytes.size() + 10, 4096, EIO); // the copy is whole, the target is not
    const std::string error = ErrorOf([&] { detail::WriteFileAtomically(a, bytes, seams); });
    const std::vector<std::string> names = FolderNames();
    ASSERT_EQ(names.size(), 3u);
    const auto copy = dir_ / names[0];
    EXPECT_TRUE(names[0].starts_with(".a.roz.") && names[0].ends_with(".kopia")) << names[0];
    EXPECT_EQ(error, Cp("Nie można zapisać pliku \"" + a.string() +
                        "\": błąd wejścia/wyjścia. Plik mógł zostać zapisany tylko w części; cała nowa treść "
                        "jest w pliku \"" +
                        copy.string() + "\""));
    EXPECT_EQ(test::ReadBytes(copy), bytes);
    EXPECT_EQ(test::ReadBytes(b), test::ReadBytes(a));
}

// A save removes the temporary files that killed saves of the same file left (no save holds
// their lock), and nothing else: not a temporary file whose save still runs, nor a name of
// another form, of another file, a link, a file of several names, a folder or a kept copy.
TEST_F(AtomicFile, LeftTemporaryFilesOfTheTargetAloneAreRemoved) {
    const std::string longName = std::string(246, 'n') + ".roz"; // its temporary name is shortened
    const std::string left[] = {".a.roz.0123wxyz", ".a.roz.abcdefgh",
                                "." + std::string(240, 'n') + ".0123wxyz"};
    const std::string kept[] = {
        ".a.roz.heldbyme", // its save still runs
        ".a.roz.twonames",
        "two.roz",
        ".a.roz.alinkxyz",
        "victim",
        ".a.roz.afolderx",
        ".a.roz.ABCDEFGH",
        ".a.roz.0123wxy",
        ".a.roz.0123wxyz.kopia",
        "a.roz.0123wxyz",
        ".b.roz.0123wxyz",
        ".a.roz.0123wxyz0",
        ".a.roz.0123_xyz",
        "." + std::string(241, 'n') + ".0123wxyz",
    };
    for (bool withoutUnnamedFiles : {false, true}) {
        SCOPED_TRACE(withoutUnnamedFiles ? "named temporary file" : "unnamed temporary file");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        for (const std::string& name : left)
            test::WriteBytes(dir_ / name, "left by a killed save");
        for (const std::string& name : kept)
            test::WriteBytes(dir_ / name, "kept");
        std::filesystem::remove(dir_ / ".a.roz.twonames");
        std::filesystem::create_hard_link(dir_ / "two.roz", dir_ / ".a.roz.twonames");
        std::filesystem::remove(dir_ / ".a.roz.alinkxyz");
        std::filesystem::create_symlink("victim", dir_ / ".a.roz.alinkxyz");
        std::filesystem::remove(dir_ / ".a.roz.afolderx");
        std::filesystem::create_directory(dir_ / ".a.roz.afolderx");
        const int held = ::open((dir_ / ".a.roz.heldbyme").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

        detail::WriteSeams seams = PlainWrites();
        seams.WithoutUnnamedFiles = withoutUnnamedFiles;
        detail::WriteFileAtomically(dir_ / "a.roz", "new", seams);
        detail::WriteFileAtomically(dir_ / longName, "new", seams);
        ::close(held);
        std::vector<std::string> expected(std::begin(kept), std::end(kept));
        expected.insert(expected.end(), {"a.roz", longName});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(), expected);
        EXPECT_EQ(test::ReadBytes(dir_ / "victim"), "kept");
    }
}

// A save running beside another save of the same file keeps its temporary file, named from the
// start or only before its rename, and completes.
TEST_F(AtomicFile, TemporaryFileOfASaveInProgressIsKept) {
    const auto file = dir_ / "a.roz";
    for (bool withoutUnnamedFiles : {false, true}) {
        SCOPED_TRACE(withoutUnnamedFiles ? "paused while it writes its named file"
                                         : "paused before its rename");
        test::WriteBytes(file, "former");
        std::promise<void> paused, resume;
        std::string firstError;
        std::thread first([&] {
            detail::WriteSeams seams = PlainWrites();
            seams.WithoutUnnamedFiles = withoutUnnamedFiles;
            auto pause = [&] {
                paused.set_value();
                resume.get_future().wait();
            };
            if (withoutUnnamedFiles) {
                seams.Write = [&, done = false](int fd, const char* data, size_t size) mutable {
                    if (!std::exchange(done, true)) pause();
                    return ::write(fd, data, size);
                };
            } else {
                seams.BeforeRename = pause;
            }
            firstError = ErrorOf([&] { detail::WriteFileAtomically(file, "first", seams); });
        });
        paused.get_future().wait();
        WriteFileAtomically(file, "second");
        EXPECT_EQ(test::ReadBytes(file), "second");
        EXPECT_EQ(FolderNames().size(), 2u); // the first save's temporary file is still there
        resume.set_value();
        first.join();
        EXPECT_EQ(firstError, "(no error)");
        EXPECT_EQ(test::ReadBytes(file), "first");
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"});
    }
}

// Two in-place saves of one file of several names at once: the second waits until the first
// has written and cut the file, so that the file is always one save's whole content.
TEST_F(AtomicFile, InPlaceSavesOfOneFileTakeTurns) {
    const auto a = dir_ / "a.roz", b = dir_ / "b.roz";
    test::WriteBytes(a, "former");
    std::filesystem::create_hard_link(a, b);
    const std::string longer(300000, 'l'), shorter(1000, 's');

    std::mutex mutex;
    std::condition_variable changed;
    bool firstInside = false, resumeFirst = false, secondWaitsOrDone = false;
    auto until = [&](const bool& flag) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return flag; });
    };
    auto set = [&](bool& flag) {
        std::lock_guard<std::mutex> lock(mutex);
        flag = true;
        changed.notify_all();
    };
    std::string firstError, secondError;
    // The first save stops halfway through its in-place write.
    std::thread first([&] {
        detail::WriteSeams seams = PlainWrites();
        auto inPlace = std::make_shared<bool>(false), paused = std::make_shared<bool>(false);
        seams.BeforeInPlace = [inPlace] { *inPlace = true; };
        seams.Write = [&, inPlace, paused](int fd, const char* data, size_t size) -> ssize_t {
            if (!*inPlace || std::exchange(*paused, true)) return ::write(fd, data, size);
            const ssize_t written = ::write(fd, data, size / 2);
            set(firstInside);
            until(resumeFirst);
            return written;
        };
        firstError = ErrorOf([&] { detail::WriteFileAtomically(a, longer, seams); });
    });
    until(firstInside);
    std::thread second([&] {
        detail::WriteSeams seams = PlainWrites();
        seams.WaitingForLock = [&] { set(secondWaitsOrDone); };
        secondError = ErrorOf([&] { detail::WriteFileAtomically(b, shorter, seams); });
        set(secondWaitsOrDone);
    });
    until(secondWaitsOrDone);
    set(resumeFirst);
    first.join();
    second.join();
    EXPECT_EQ(firstError, "(no error)");
    EXPECT_EQ(secondError, "(no error)");
    EXPECT_TRUE(test::ReadBytes(a) == shorter) << "the file mixes the two saves";
    EXPECT_TRUE(test::ReadBytes(b) == shorter);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"a.roz", "b.roz"}));
}

// Runs the body in a child process with the folder made a file system of 64 KiB (in a mount
// namespace of the child alone, a user namespace too when not root). Returns the child's exit
// code, or 77 where the system gives no such namespace.
int OnSmallFileSystem(const std::filesystem::path& folder, const std::function<bool()>& body) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t child = ::fork();
    if (child == 0) {
        const auto writeFile = [](const char* path, const std::string& text) {
            const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
            const bool done = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            if (fd >= 0) ::close(fd);
            return done;
        };
        if (uid != 0 &&
            (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeFile("/proc/self/setgroups", "deny") ||
             !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
             !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
            ::_exit(77);
        if ((uid == 0 && ::unshare(CLONE_NEWNS) != 0) ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// A disk without room for the new content of a file of several names fails the save before the
// first byte of the file changes: the room is reserved first. Each name keeps the former
// content, nothing stray is left, the message says why.
TEST_F(AtomicFile, FullDiskFailsAnInPlaceWriteBeforeItBegins) {
    const auto folder = dir_ / "disk";
    std::filesystem::create_directory(folder);
    const auto a = folder / "a.roz", b = folder / "b.roz";
    // The copy beside the file fits; the file grown to the new size does not.
    const std::string former(8192, 'o'), bytes(40000, 'n');
    const auto save = [&](int injected) {
        test::WriteBytes(a, former);
        std::filesystem::create_hard_link(a, b);
        detail::WriteSeams seams = PlainWrites();
        seams.InjectedError = [injected](std::string_view call) {
            return call == "fallocate" ? injected : 0;
        };
        const std::string error = ErrorOf([&] { detail::WriteFileAtomically(a, bytes, seams); });
        const std::string reason =
            injected == EDQUOT ? "przekroczono przydział miejsca na dysku" : "brak miejsca na dysku";
        EXPECT_EQ(error, Cp("Nie można zapisać pliku \"" + a.string() + "\": " + reason));
        EXPECT_TRUE(test::ReadBytes(a) == former && test::ReadBytes(b) == former) << "the file changed";
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a.roz", "b.roz"}));
        std::filesystem::remove(a);
        std::filesystem::remove(b);
        return !::testing::Test::HasFailure();
    };
    for (const int injected : {ENOSPC, EDQUOT}) {
        SCOPED_TRACE(std::strerror(injected));
        save(injected);
    }
    const int status = OnSmallFileSystem(folder, [&] { return save(0); });
    if (status == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 0) << "see the failures printed above";
}

// Permission bits that cannot be given to the new file fail the save with a message naming
// them, and the former file stays; bits the new file has already need nothing.
TEST_F(AtomicFile, ModeThatCannotBeKeptFailsTheSave) {
    const auto file = dir_ / "a.roz";
    for (bool withoutUnnamedFiles : {false, true}) {
        for (const mode_t mode : {mode_t{0664}, mode_t{0600}}) {
            SCOPED_TRACE((withoutUnnamedFiles ? "named, " : "unnamed, ") + std::to_string(mode));
            test::WriteBytes(file, "former");
            ASSERT_EQ(::chmod(file.c_str(), mode), 0);
            detail::WriteSeams seams = PlainWrites();
            seams.WithoutUnnamedFiles = withoutUnnamedFiles;
            seams.InjectedError = [](std::string_view call) { return call == "fchmod" ? EPERM : 0; };
            const std::string error = ErrorOf([&] { detail::WriteFileAtomically(file, "new", seams); });
            if (mode == 0664) {
                EXPECT_EQ(error,
                          Cp("Nie można zapisać pliku \"" + file.string() +
                             "\": nie można zachować uprawnień 664 (rw-rw-r--): operacja niedozwolona"));
                EXPECT_EQ(test::ReadBytes(file), "former");
            } else {
                EXPECT_EQ(error, "(no error)");
                EXPECT_EQ(test::ReadBytes(file), "new");
            }
            EXPECT_EQ(ModeOf(file), mode);
            EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"});
        }
    }
}

// Content handed over piece by piece is written as the pieces one after another, into a file
// of one name or of several hard links. A producer that throws, before or between its pieces,
// or a write that fails between them, leaves every name as it was and nothing stray, and the
// producer's own exception reaches the caller unchanged.
TEST_F(AtomicFile, ProducedContent) {
    const std::vector<std::string> pieces = {"info x\r\n", "", std::string(100000, 'n'), "end\r\n"};
    std::string whole;
    for (const std::string& piece : pieces)
        whole += piece;
    const std::string former = "former content\r\n";
    // Hands over the first `count` pieces, then throws unless all were handed over.
    const auto producer = [&](size_t count) -> ContentProducer {
        return [&, count](const ContentSink& sink) {
            for (size_t i = 0; i < count; ++i)
                sink(pieces[i]);
            if (count < pieces.size()) throw std::runtime_error("stopped at " + std::to_string(count));
        };
    };
    const auto a = dir_ / "a.roz", b = dir_ / "b.roz";
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "hard links" : "one name");
        const std::vector<std::string> names =
            linked ? std::vector<std::string>{"a.roz", "b.roz"} : std::vector<std::string>{"a.roz"};
        std::filesystem::remove(b);
        test::WriteBytes(a, former);
        if (linked) std::filesystem::create_hard_link(a, b);

        struct Row {
            size_t Pieces;
            detail::WriteStep Step;
            std::string Error;
        } rows[] = {
            {0, FailAfter(SIZE_MAX, SIZE_MAX, 0), "stopped at 0"},
            {3, FailAfter(SIZE_MAX, SIZE_MAX, 0), "stopped at 3"},
            {4, FailAfter(50000, 4096, ENOSPC),
             Cp("Nie można zapisać pliku \"" + a.string() + "\": brak miejsca na dysku")},
        };
        for (const Row& row : rows) {
            detail::WriteSeams seams;
            seams.Write = row.Step;
            EXPECT_EQ(ErrorOf([&] { detail::WriteFileAtomically(a, producer(row.Pieces), seams); }),
                      row.Error);
            EXPECT_EQ(test::ReadBytes(a), former);
            EXPECT_EQ(FolderNames(), names);
        }
        WriteFileAtomically(a, producer(pieces.size()));
        EXPECT_EQ(test::ReadBytes(a), whole);
        if (linked) {
            EXPECT_EQ(test::ReadBytes(b), whole);
        }
        EXPECT_EQ(FolderNames(), names);
    }
}

// Extended attributes and the access ACL reach the new file; the ACL's mask never becomes the
// owning group's access, and a folder's default ACL never opens a file its former self kept
// closed.
TEST_F(AtomicFile, ExtendedAttributesAndAclAreKept) {
    const auto file = dir_ / "a.roz";
    test::WriteBytes(file, "former");
    std::filesystem::permissions(file, std::filesystem::perms(0600));
    // Owner rw, user nobody rw through the mask, owning group only r.
    const std::string acl = Acl({{kUserObj, 6, kNoId},
                                 {kUser, 6, 65534},
                                 {kGroupObj, 4, kNoId},
                                 {kMask, 6, kNoId},
                                 {kOther, 0, kNoId}});
    const bool userAttributes = ::setxattr(file.c_str(), "user.roz.note", "value", 5, 0) == 0;
    const bool acls = ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    if (!userAttributes && !acls) GTEST_SKIP() << "the temporary folder's file system has neither";
    const mode_t mode = ModeOf(file);
    if (acls) {
        EXPECT_EQ(mode, 0660u); // the group bits show the mask
    }

    for (bool withoutUnnamedFiles : {false, true}) {
        SCOPED_TRACE(withoutUnnamedFiles ? "named temporary file" : "unnamed temporary file");
        detail::WriteSeams seams = PlainWrites();
        seams.WithoutUnnamedFiles = withoutUnnamedFiles;
        detail::WriteFileAtomically(file, "new", seams);
        EXPECT_EQ(test::ReadBytes(file), "new");
        if (userAttributes) {
            EXPECT_EQ(Attribute(file, "user.roz.note"), "value");
        }
        if (acls) {
            EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
        }
        EXPECT_EQ(ModeOf(file), mode);
    }

    if (!acls) return;
    // A folder whose default ACL gives nobody write access, and a private file in it.
    const auto folder = dir_ / "shared";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
    const auto inside = folder / "a.roz";
    test::WriteBytes(inside, "former");
    ::removexattr(inside.c_str(), "system.posix_acl_access");
    std::filesystem::permissions(inside, std::filesystem::perms(0600));
    for (bool withoutUnnamedFiles : {false, true}) {
        detail::WriteSeams seams = PlainWrites();
        seams.WithoutUnnamedFiles = withoutUnnamedFiles;
        detail::WriteFileAtomically(inside, "new", seams);
        EXPECT_EQ(Attribute(inside, "system.posix_acl_access"), "(none)");
        EXPECT_EQ(ModeOf(inside), 0600u);
    }
}

// Root saving a user's file keeps its owner and group; a member of the file's group saving a
// file of somebody else keeps the group (the owner is not the saver's to give away).
TEST_F(AtomicFile, OwnerAndGroupAreKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other users need root to be made";
    std::filesystem::permissions(dir_, std::filesystem::perms(0777));
    const auto file = dir_ / "a.roz";
    test::WriteBytes(file, "former");
    ASSERT_EQ(::chown(file.c_str(), 1234, 4321), 0);
    std::filesystem::permissions(file, std::filesystem::perms(0664));
    WriteFileAtomically(file, "by root");
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 4321u);

    // The user nobody saves the file of user 1234. A member of the file's group keeps the
    // group; somebody outside it, who may write the file through its other bits, gives it
    // the saver's group, which then gets no more than everybody had (rw, not rwx).
    const struct {
        const char* Who;
        std::vector<gid_t> Groups;
        mode_t Before;
        gid_t Group;
        mode_t After;
    } rows[] = {
        {"a member of the group", {4321}, 0664, 4321, 0664},
        {"somebody outside the group", {}, 0676, 65534, 0666},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Who);
        ASSERT_EQ(::chown(file.c_str(), 1234, 4321), 0);
        ASSERT_EQ(::chmod(file.c_str(), row.Before), 0);
        const ChildEnd end = RunInChild([&] {
            if (::setgroups(row.Groups.size(), row.Groups.data()) != 0 ||
                ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
                return std::string("(cannot become nobody)");
            return ErrorOf([&] { WriteFileAtomically(file, row.Who); });
        });
        EXPECT_EQ(end.Result, "(no error)");
        ::stat(file.c_str(), &info);
        EXPECT_EQ(test::ReadBytes(file), row.Who);
        EXPECT_EQ(info.st_gid, row.Group);
        EXPECT_EQ(info.st_mode & 07777, row.After);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"});
    }
}

// A write over the file-size limit fails with the message of a too large file; the process
// is not ended by SIGXFSZ and the former file stays.
TEST_F(AtomicFile, FileSizeLimitGivesAMessage) {
    const auto file = dir_ / "a.roz";
    test::WriteBytes(file, "former");
    const ChildEnd end = RunInChild([&] {
        const struct rlimit limit = {65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return ErrorOf([&] { WriteFileAtomically(file, std::string(200000, 'n')); });
    });
    EXPECT_EQ(end.Signal, 0) << strsignal(end.Signal);
    EXPECT_EQ(end.Result, Cp("Nie można zapisać pliku \"" + file.string() + "\": plik jest zbyt duży"));
    EXPECT_EQ(test::ReadBytes(file), "former");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"});
}

// SIGINT, SIGTERM and SIGHUP while a temporary file has a name: the name is removed, the
// target stays as it was, and the process ends by the signal. A file written in place is
// finished first, so that the signal never leaves it half written.
TEST_F(AtomicFile, EndingSignalsLeaveNothingBehind) {
    const auto file = dir_ / "a.roz";
    const std::string former = "former", bytes(300000, 'n');
    enum class Moment { MidWriteNamed, BeforeRenameUnnamed, BeforeRenameNamed, MidCopyOfHardLink, InPlace };
    const struct Row {
        const char* Name;
        Moment At;
    } rows[] = {
        {"while a named file is written", Moment::MidWriteNamed},
        {"between naming an unnamed file and the rename", Moment::BeforeRenameUnnamed},
        {"between the named file's last write and the rename", Moment::BeforeRenameNamed},
        {"while the copy of a linked file is written", Moment::MidCopyOfHardLink},
        {"while a linked file is written in place", Moment::InPlace},
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ", " + row.Name);
            std::filesystem::remove(dir_ / "b.roz");
            test::WriteBytes(file, former);
            const bool linked = row.At == Moment::MidCopyOfHardLink || row.At == Moment::InPlace;
            if (linked) std::filesystem::create_hard_link(file, dir_ / "b.roz");
            const ChildEnd end = RunInChild([&] {
                detail::WriteSeams seams = PlainWrites();
                seams.WithoutUnnamedFiles = row.At != Moment::BeforeRenameUnnamed;
                auto inPlace = std::make_shared<bool>(false);
                seams.BeforeInPlace = [inPlace] { *inPlace = true; };
                auto writes = std::make_shared<int>(0);
                seams.Write = [&, writes, inPlace](int fd, const char* data, size_t size) -> ssize_t {
                    const bool now =
                        (row.At == Moment::MidWriteNamed || row.At == Moment::MidCopyOfHardLink ||
                         (row.At == Moment::InPlace && *inPlace));
                    if (now && (*writes)++ == 1) ::raise(signal);
                    return ::write(fd, data, std::min<size_t>(size, 65536));
                };
                if (row.At == Moment::BeforeRenameNamed || row.At == Moment::BeforeRenameUnnamed)
                    seams.BeforeRename = [signal] { ::raise(signal); };
                return ErrorOf([&] { detail::WriteFileAtomically(file, bytes, seams); });
            });
            EXPECT_EQ(end.Signal, signal) << end.Result;
            EXPECT_EQ(test::ReadBytes(file), row.At == Moment::InPlace ? bytes : former);
            const std::vector<std::string> names =
                linked ? std::vector<std::string>{"a.roz", "b.roz"} : std::vector<std::string>{"a.roz"};
            EXPECT_EQ(FolderNames(), names);
        }
    }

    // A signal the program ignores (as under nohup) stays ignored: the save goes on.
    const ChildEnd end = RunInChild([&] {
        ::signal(SIGHUP, SIG_IGN);
        detail::WriteSeams seams = PlainWrites();
        seams.BeforeRename = [] { ::raise(SIGHUP); };
        return ErrorOf([&] { detail::WriteFileAtomically(file, bytes, seams); });
    });
    EXPECT_EQ(end.Signal, 0);
    EXPECT_EQ(end.Result, "(no error)");
    EXPECT_EQ(test::ReadBytes(file), bytes);
}

TEST_F(AtomicFile, FailedWritesLeaveTheFormerFile) {
    const std::string former = "former content\r\n";
    const std::string bytes(100000, 'n');
    struct Row {
        const char* Name;
        detail::WriteStep Step;
        const char* Reason;
    } rows[] = {
        {"at once", FailAfter(0, SIZE_MAX, ENOSPC), "brak miejsca na dysku"},
        {"after one large write", FailAfter(65536, SIZE_MAX, EIO), "błąd wejścia/wyjścia"},
        {"after many small writes", FailAfter(5000, 1, EDQUOT), "przekroczono przydział miejsca na dysku"},
        {"one byte short", FailAfter(bytes.size() - 1, 4096, EFBIG), "plik jest zbyt duży"},
        {"without progress", [](int, const char*, size_t) -> ssize_t { return 0; }, "błąd wejścia/wyjścia"},
    };
    for (bool existing : {true, false}) {
        for (const Row& row : rows) {
            const auto file = dir_ / "a.roz";
            std::filesystem::remove(file);
            if (existing) test::WriteBytes(file, former);
            EXPECT_EQ(WriteError(file, bytes, row.Step),
                      Cp("Nie można zapisać pliku \"" + file.string() + "\": " + row.Reason))
                << row.Name;
            if (existing) {
                EXPECT_EQ(test::ReadBytes(file), former) << row.Name;
                EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"}) << row.Name;
            } else {
                EXPECT_TRUE(FolderNames().empty()) << row.Name;
            }
        }
    }
}

TEST_F(AtomicFile, ShortAndInterruptedWritesComplete) {
    const auto file = dir_ / "a.roz";
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += static_cast<char>(i * 7);
    EXPECT_EQ(WriteError(file, bytes, FailAfter(SIZE_MAX, 7, EIO)), "(no error)");
    EXPECT_EQ(test::ReadBytes(file), bytes);

    bool interrupted = false;
    auto interruptOnce = [&](int fd, const char* data, size_t size) -> ssize_t {
        if (!interrupted) {
            interrupted = true;
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, size);
    };
    EXPECT_EQ(WriteError(file, "again", interruptOnce), "(no error)");
    EXPECT_EQ(test::ReadBytes(file), "again");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.roz"});
}

TEST_F(AtomicFile, TargetsThatCannotBeWritten) {
    std::filesystem::create_directory(dir_ / "folder");
    test::WriteBytes(dir_ / "folder" / "inside", "kept");
    const auto missing = dir_ / "missing" / "a.roz";
    const auto throughFile = dir_ / "plain" / "a.roz";
    test::WriteBytes(dir_ / "plain", "plain");
    struct Row {
        std::filesystem::path Path;
        const char* Reason;
    } rows[] = {
        {dir_ / "folder", "to jest folder, a nie plik"},
        {dir_ / "folder" / "", "to jest folder, a nie plik"},
        {missing, "nie ma takiego pliku ani folderu"},
        {throughFile, "część ścieżki nie jest folderem"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Path.string());
        EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(row.Path, "x"); }),
                  Cp("Nie można zapisać pliku \"" + row.Path.string() + "\": " + row.Reason));
    }
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_EQ(test::ReadBytes(dir_ / "folder" / "inside"), "kept");
    EXPECT_EQ(test::ReadBytes(dir_ / "plain"), "plain");
}

TEST_F(AtomicFile, ReadOnlyFolderKeepsTheFormerFile) {
    const auto folder = dir_ / "ro";
    std::filesystem::create_directory(folder);
    const auto file = folder / "a.roz";
    test::WriteBytes(file, "former");
    std::filesystem::permissions(file, std::filesystem::perms(0666));
    std::filesystem::permissions(folder, std::filesystem::perms(0555));

    const std::string error =
        AsUnprivilegedUser([&] { return ErrorOf([&] { WriteFileAtomically(file, "new"); }); });
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    EXPECT_EQ(error, Cp("Nie można zapisać pliku \"" + file.string() +
                        "\": brak dostępu do zapisu w folderze \"" + folder.string() + "\""));
    EXPECT_EQ(test::ReadBytes(file), "former");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(AtomicFile, ReadOnlyFileIsNotReplaced) {
    const auto folder = dir_ / "open";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0777));
    const auto locked = folder / "locked.roz";
    const auto open = folder / "open.roz";
    test::WriteBytes(locked, "former");
    test::WriteBytes(open, "former");
    std::filesystem::permissions(locked, std::filesystem::perms(0444));
    std::filesystem::permissions(open, std::filesystem::perms(0666));

    const std::string errors = AsUnprivilegedUser([&] {
        return ErrorOf([&] { WriteFileAtomically(locked, "new"); }) + "|" +
               ErrorOf([&] { WriteFileAtomically(open, "new"); });
    });
    EXPECT_EQ(errors, Cp("Nie można zapisać pliku \"" + locked.string() + "\": brak dostępu|(no error)"));
    EXPECT_EQ(test::ReadBytes(locked), "former");
    EXPECT_EQ(test::ReadBytes(open), "new");
    EXPECT_EQ(ModeOf(open), 0666u);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

TEST_F(AtomicFile, ReadErrorsNameTheFileAndTheReason) {
    const auto missing = dir_ / "missing.roz";
    const auto locked = dir_ / "locked.roz";
    test::WriteBytes(locked, "info Tw 2015 a b\r\n");
    // No one but root may read it: neither the user nobody when the tests run as root, nor its
    // owner when they run as an ordinary user.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const std::string open = Cp("Nie można otworzyć pliku \"");

    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(missing); }),
              open + missing.string() + Cp("\": nie ma takiego pliku ani folderu"));
    EXPECT_EQ(ErrorOf([&] { LoadTimetableFile(missing); }),
              open + missing.string() + Cp("\": nie ma takiego pliku ani folderu"));
    EXPECT_EQ(ErrorOf([&] { LoadTimetableFile(dir_); }),
              open + dir_.string() + Cp("\": to jest folder, a nie plik"));
    EXPECT_EQ(AsUnprivilegedUser([&] { return ErrorOf([&] { ReadWholeFile(locked); }); }),
              open + locked.string() + Cp("\": brak dostępu"));
    std::filesystem::permissions(locked, std::filesystem::perms(0600));
    EXPECT_EQ(LoadTimetableFile(locked).Header.Description, "b");
}

// A file is read into room of its own size: a gigabyte file must not take two gigabytes. The
// room is what the memory of a read is made of, so its size is checked, not a time.
TEST_F(AtomicFile, ReadsAFileIntoRoomOfItsSize) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65536}, size_t{3} << 20}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        std::string content(size, 'x');
        for (size_t i = 0; i < size; i += 4099)
            content[i] = static_cast<char>('a' + i % 26);
        test::WriteBytes(dir_ / "sized.roz", content);
        const std::string bytes = ReadWholeFile(dir_ / "sized.roz");
        EXPECT_TRUE(bytes == content);
        EXPECT_LE(bytes.capacity(), std::max<size_t>(size, 64) + 64);
    }
}

// A file whose size is told as 0 (as /proc's are) is read as far as it goes, also beyond what
// the first small read takes.
TEST_F(AtomicFile, ReadsAFileThatTellsNoSize) {
    for (const char* name : {"/proc/version", "/proc/self/auxv"}) {
        SCOPED_TRACE(name);
        std::ifstream stream(name, std::ios::binary);
        if (!stream) GTEST_SKIP() << "no /proc";
        const std::string expected{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(ReadWholeFile(name), expected);
    }
}

// A named pipe is refused with a message, and never blocks the read.
TEST_F(AtomicFile, RefusesToReadANamedPipe) {
    const auto pipe = dir_ / "pipe.roz";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(pipe); }),
              Cp("Nie można otworzyć pliku \"") + pipe.string() + Cp("\": to nie jest zwykły plik"));
}

} // namespace
} // namespace roz
