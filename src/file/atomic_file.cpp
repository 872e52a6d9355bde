// Reading whole files and writing them atomically (POSIX), with Polish error texts.
#include "file/atomic_file.h"

#include "model/cp1250.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace roz {

namespace {

// Texts in code page 1250.
constexpr const char* kCannotOpen = "Nie mo\xBFna otworzy\xE6 pliku";
constexpr const char* kCannotRead = "Nie mo\xBFna odczyta\xE6 pliku";
constexpr const char* kCannotWrite = "Nie mo\xBFna zapisa\xE6 pliku";
constexpr const char* kNotRegular = "to nie jest zwyk\xB3y plik";

[[noreturn]] void ThrowFileError(const char* what, const std::filesystem::path& path,
                                 const std::string& reason) {
    throw std::runtime_error(std::string(what) + " \"" + Utf8ToCp1250ForMessage(path.string()) +
                             "\": " + reason);
}

// Closes the descriptor, and removes the temporary file unless the rename has taken place.
struct OpenFile {
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
        if (!tempName.empty()) ::unlink(tempName.c_str());
    }
    int fd = -1;
    std::string tempName;
};

std::string TempSuffix() {
    static std::mt19937_64 generator{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix(8, '0');
    for (char& c : suffix)
        c = digits[generator() % 36];
    return suffix;
}

} // namespace

std::string SystemErrorText(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return "nie ma takiego pliku ani folderu";
    case EACCES:
        return "brak dost\xEApu";
    case EPERM:
        return "operacja niedozwolona";
    case ENOSPC:
        return "brak miejsca na dysku";
    case EDQUOT:
        return "przekroczono przydzia\xB3 miejsca na dysku";
    case EROFS:
        return "system plik\xF3w tylko do odczytu";
    case EISDIR:
        return "to jest folder, a nie plik";
    case ENOTDIR:
        return "cz\xEA\x9C\xE6 \x9C"
               "cie\xBFki nie jest folderem";
    case ENAMETOOLONG:
        return "zbyt d\xB3uga nazwa pliku";
    case EEXIST:
        return "plik ju\xBF istnieje";
    case EIO:
        return "b\xB3\xB9"
               "d wej\x9C"
               "cia/wyj\x9C"
               "cia";
    case EMFILE:
    case ENFILE:
        return "zbyt wiele otwartych plik\xF3w";
    case EBUSY:
        return "plik lub urz\xB9"
               "dzenie jest zaj\xEAte";
    case ETXTBSY:
        return "plik jest w u\xBFyciu";
    case EFBIG:
        return "plik jest zbyt du\xBFy";
    case ENOMEM:
        return "brak pami\xEA"
               "ci";
    case ELOOP:
        return "zbyt wiele dowi\xB9za\xF1 symbolicznych";
    case EINVAL:
        return "nieprawid\xB3owy argument";
    default:
        return std::strerror(errorNumber);
    }
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below anyway.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) ThrowFileError(kCannotOpen, path, SystemErrorText(errno));
    OpenFile closer;
    closer.fd = fd;

    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowFileError(kCannotOpen, path, SystemErrorText(errno));
    if (S_ISDIR(info.st_mode)) ThrowFileError(kCannotOpen, path, SystemErrorText(EISDIR));
    if (!S_ISREG(info.st_mode)) ThrowFileError(kCannotOpen, path, kNotRegular);

    std::string bytes;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + 65536); // the file may have grown
        ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(kCannotRead, path, SystemErrorText(errno));
        }
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

void detail::WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 const WriteStep& writeStep) {
    namespace fs = std::filesystem;
    auto fail = [&](int errorNumber) { ThrowFileError(kCannotWrite, path, SystemErrorText(errorNumber)); };

    if (path.filename().empty()) fail(EISDIR);
    fs::path target = path;
    struct stat info {};
    // A symbolic link stays a link: the file it names is the one replaced.
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::error_code error;
        fs::path resolved = fs::canonical(target, error);
        if (!error) target = resolved;
    }
    bool exists = false;
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) fail(EISDIR);
        if (!S_ISREG(info.st_mode)) ThrowFileError(kCannotWrite, path, kNotRegular);
        // The rename would replace a file that the user may not write; refuse as writing
        // into it would.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
        exists = true;
    } else if (errno != ENOENT) {
        fail(errno);
    }

    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = (folder / ("." + target.filename().string() + ".")).string();

    OpenFile temp;
    // An unnamed file first: a process killed while writing then leaves nothing in the folder.
    // It is given its temporary name only once complete, right before the rename. Naming it
    // goes through /proc; without /proc, or on a file system without unnamed files, the file
    // is named from the start.
    const bool unnamed = ::access("/proc/self/fd", X_OK) == 0 &&
                         (temp.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)) >= 0;
    for (int attempt = 0; temp.fd < 0; ++attempt) {
        std::string name = prefix + TempSuffix();
        // 0666 lets the umask decide the bits of a new file, as for any newly created file.
        temp.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temp.fd >= 0) {
            temp.tempName = std::move(name);
        } else if (errno != EEXIST || attempt >= 100) {
            fail(errno);
        }
    }
    if (exists) {
        // Best effort: a file system without owners or modes keeps its own.
        [[maybe_unused]] int ignored = ::fchown(temp.fd, info.st_uid, info.st_gid);
        ignored = ::fchmod(temp.fd, info.st_mode & 07777);
    }

    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = writeStep(temp.fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) fail(EIO); // no progress and no reason: never spin
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(temp.fd) != 0) fail(errno);
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(temp.fd);
        for (int attempt = 0; temp.tempName.empty(); ++attempt) {
            std::string name = prefix + TempSuffix();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temp.tempName = std::move(name);
            } else if (errno != EEXIST || attempt >= 100) {
                fail(errno);
            }
        }
    }
    int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(temp.tempName.c_str(), target.c_str()) != 0) fail(errno);
    temp.tempName.clear();

    // Makes the rename itself durable; the new file is in place whatever this gives.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        [[maybe_unused]] int ignored = ::fsync(folderFd);
        ::close(folderFd);
    }
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    detail::WriteFileAtomically(
        path, bytes, [](int fd, const char* data, size_t size) { return ::write(fd, data, size); });
}

} // namespace roz
