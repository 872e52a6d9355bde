// Reading whole files and atomic writing: failures at every step leave the former file whole
// and nothing stray in the folder; the messages name the file and the reason in Polish.
#include "file/atomic_file.h"

#include <cerrno>
#include <stdexcept>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    EXPECT_FALSE(SystemErrorText(EXDEV).empty());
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

TEST_F(AtomicFile, SymbolicLinkStaysALink) {
    const auto real = dir_ / "real.roz";
    const auto link = dir_ / "link.roz";
    test::WriteBytes(real, "old");
    std::filesystem::create_symlink(real, link);
    WriteFileAtomically(link, "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::ReadBytes(real), "new");
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"link.roz", "real.roz"}));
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
    EXPECT_EQ(error, Cp("Nie można zapisać pliku \"" + file.string() + "\": brak dostępu"));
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
    std::filesystem::permissions(locked, std::filesystem::perms(0600));
    const std::string open = Cp("Nie można otworzyć pliku \"");

    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(missing); }),
              open + missing.string() + Cp("\": nie ma takiego pliku ani folderu"));
    EXPECT_EQ(ErrorOf([&] { LoadTimetableFile(missing); }),
              open + missing.string() + Cp("\": nie ma takiego pliku ani folderu"));
    EXPECT_EQ(ErrorOf([&] { LoadTimetableFile(dir_); }),
              open + dir_.string() + Cp("\": to jest folder, a nie plik"));
    EXPECT_EQ(AsUnprivilegedUser([&] { return ErrorOf([&] { ReadWholeFile(locked); }); }),
              open + locked.string() + Cp("\": brak dostępu"));
    EXPECT_EQ(LoadTimetableFile(locked).Header.Description, "b");
}

} // namespace
} // namespace roz
