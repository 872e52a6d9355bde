// Preloaded into roz or the editor by the tests: raises a signal at a chosen moment of a save
// and can act as a file system without unnamed files. Does nothing unless asked through
//   ROZ_TEST_SIGNAL       the signal's number (SIGKILL included)
//   ROZ_TEST_SIGNAL_AT    "write": halfway through a write into a regular file being written,
//                         named or not (the temporary file);
//                         "write-linked": halfway through a write into a file of several names
//                         (the target of an in-place write);
//                         "sync": when a file being written has been synced;
//                         "link": when a file has been given a name by linkat (the unnamed
//                         temporary file, named before its rename);
//                         "close": when a named file written to is closed (before the rename);
//                         "rename": right before a rename
//   ROZ_TEST_NO_TMPFILE   when set, opening an unnamed file fails with EOPNOTSUPP
// The signal is raised once, on the thread that reached the moment.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool At(const char* moment) {
    const char* at = std::getenv("ROZ_TEST_SIGNAL_AT");
    return at && std::strcmp(at, moment) == 0 && std::getenv("ROZ_TEST_SIGNAL");
}

void RaiseOnce() {
    static std::atomic<bool> raised{false};
    if (raised.exchange(true)) return;
    ::raise(std::atoi(std::getenv("ROZ_TEST_SIGNAL")));
}

// A regular file open for writing, other than standard output and error, with at least
// `names` names: 0 takes an unnamed file too.
bool FileBeingWritten(int fd, nlink_t names) {
    struct stat info {};
    if (fd <= 2 || ::fstat(fd, &info) != 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    return S_ISREG(info.st_mode) && info.st_nlink >= names && flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int Open(const char* function, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("ROZ_TEST_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return Next<int (*)(const char*, int, ...)>(function)(path, flags, mode);
}

mode_t ModeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return Open("open", path, flags, mode);
}

// The same function under its large-file name.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

ssize_t write(int fd, const void* data, size_t size) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (size > 1 &&
        ((At("write") && FileBeingWritten(fd, 0)) || (At("write-linked") && FileBeingWritten(fd, 2)))) {
        const ssize_t written = next(fd, data, size / 2);
        RaiseOnce();
        return written;
    }
    return next(fd, data, size);
}

int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    const int result = next(fd);
    if (At("sync") && FileBeingWritten(fd, 0)) RaiseOnce();
    return result;
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    const int result = next(fromFolder, from, toFolder, to, flags);
    if (At("link") && result == 0) RaiseOnce();
    return result;
}

int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    if (At("rename")) RaiseOnce();
    return next(from, to);
}

int close(int fd) {
    static const auto next = Next<int (*)(int)>("close");
    if (At("close") && FileBeingWritten(fd, 1)) RaiseOnce();
    return next(fd);
}

} // extern "C"
