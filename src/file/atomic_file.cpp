// Reading whole files and writing them atomically (POSIX), with Polish error texts.
#include "file/atomic_file.h"

#include "model/cp1250.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace roz {

namespace fs = std::filesystem;

namespace {

// Texts in code page 1250.
constexpr const char* kCannotOpen = "Nie mo\xBFna otworzy\xE6 pliku";
constexpr const char* kCannotRead = "Nie mo\xBFna odczyta\xE6 pliku";
constexpr const char* kCannotWrite = "Nie mo\xBFna zapisa\xE6 pliku";
constexpr const char* kNotRegular = "to nie jest zwyk\xB3y plik";
constexpr const char* kFolderNotWritable = "brak dost\xEApu do zapisu w folderze";
constexpr const char* kPartlyWritten = ". Plik m\xF3g\xB3 zosta\xE6 zapisany tylko w cz\xEA\x9C"
                                       "ci; ca\xB3\x61 nowa tre\x9C\xE6 jest w pliku";

constexpr const char* kAccessAcl = "system.posix_acl_access";

std::string Quoted(const fs::path& path) {
    return "\"" + Utf8ToCp1250ForMessage(path.string()) + "\"";
}

[[noreturn]] void ThrowFileError(const char* what, const fs::path& path, const std::string& reason) {
    throw std::runtime_error(std::string(what) + " " + Quoted(path) + ": " + reason);
}

// Closes the descriptor at the end of the scope.
struct Descriptor {
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
};

// ---- Ending signals during a save ----
//
// A temporary name is recorded here for as long as it exists, so that SIGINT, SIGTERM and
// SIGHUP remove it before the process ends. Everything the handler touches is a lock-free
// atomic, and it calls only unlink, sigaction and raise.

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<const char*> gTemporaryNames[8];
// Threads between a system call that creates, names, renames or removes a temporary file and
// the record of its effect above. They block the signals meanwhile; a handler running on
// another thread waits for them, so that it never misses a name nor removes one twice.
std::atomic<int> gRecording{0};
// Saves writing into their target in place: a signal then waits for the write to be synced,
// since stopping it would leave the target half old, half new.
std::atomic<int> gInPlace{0};
std::atomic<int> gPendingSignal{0};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void EndBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal); // inside the handler it is delivered as soon as the handler returns
}

void OnEndingSignal(int signal) {
    const int savedErrno = errno;
    if (gInPlace.load() > 0) {
        gPendingSignal.store(signal);
        // Checked again after the store: either the writer sees the signal when it finishes,
        // or it has finished already and the process ends here.
        if (gInPlace.load() > 0) {
            errno = savedErrno;
            return;
        }
    }
    while (gRecording.load() > 0) {
    }
    for (std::atomic<const char*>& slot : gTemporaryNames)
        if (const char* name = slot.exchange(nullptr)) ::unlink(name);
    EndBySignal(signal);
    errno = savedErrno;
}

// Blocks the ending signals on this thread for one system call and the record of its effect.
class Recording {
  public:
    Recording() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : kEndingSignals)
            sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
        gRecording.fetch_add(1);
    }
    ~Recording() {
        gRecording.fetch_sub(1);
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

  private:
    sigset_t previous_;
};

// A temporary file of a save: closed, and removed unless renamed or kept, at the end of the
// scope. Its name, once it has one, is recorded for the signal handler.
struct TemporaryFile {
    ~TemporaryFile() {
        if (fd >= 0) ::close(fd);
        Remove();
    }
    // Called inside a Recording, right after the name came into being.
    void Record() {
        for (size_t i = 0; i < std::size(gTemporaryNames); ++i) {
            const char* expected = nullptr;
            if (gTemporaryNames[i].compare_exchange_strong(expected, name.c_str())) {
                slot = static_cast<int>(i);
                return;
            }
        }
    }
    // The name is no longer this save's to remove (renamed, or kept for the user).
    void Forget() {
        if (slot >= 0) gTemporaryNames[slot].store(nullptr);
        slot = -1;
        name.clear();
    }
    void Remove() {
        if (name.empty()) return;
        Recording recording;
        ::unlink(name.c_str());
        Forget();
    }
    int fd = -1;
    std::string name;
    int slot = -1;
};

constexpr char kSuffixDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kSuffixLength = 8;
// What a temporary name adds to the target's: "." before it, "." and the suffix after it.
constexpr size_t kTemporaryExtra = kSuffixLength + 2;

std::string TempSuffix() {
    thread_local std::mt19937_64 generator{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    std::string suffix(kSuffixLength, '0');
    for (char& c : suffix)
        c = kSuffixDigits[generator() % (sizeof kSuffixDigits - 1)];
    return suffix;
}

// The target's name as a temporary name holds it: whole, or in the short form only its start,
// so that the temporary name is never longer than the target's own and fits wherever the
// target's name does.
std::string TemporaryBase(const std::string& fileName, bool shortForm, size_t extra = kTemporaryExtra) {
    std::string base = fileName;
    if (shortForm && base.size() > extra) {
        size_t keep = base.size() - extra;
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
            --keep; // never cuts a UTF-8 letter in two
        base.resize(keep);
    }
    return base;
}

// ".NAME.XXXXXXXX" beside the target, and the tail after it.
std::string TemporaryName(const fs::path& folder, const std::string& fileName, bool shortForm,
                          std::string_view tail) {
    const std::string base = TemporaryBase(fileName, shortForm, kTemporaryExtra + tail.size());
    return (folder / ("." + base + "." + TempSuffix() + std::string(tail))).string();
}

// What the copy of a file written in place is named once the in-place write begins: no save
// takes a name with this tail for a left-over temporary file.
constexpr std::string_view kKeptCopyTail = ".kopia";

// The target's part of a temporary name (".NAME.XXXXXXXX" gives NAME), or nothing when the name
// is not of that form.
std::optional<std::string_view> TargetOfTemporaryName(std::string_view name) {
    if (name.size() < kTemporaryExtra + 1 || name.front() != '.' ||
        name[name.size() - kSuffixLength - 1] != '.')
        return std::nullopt;
    const std::string_view digits(kSuffixDigits, sizeof kSuffixDigits - 1);
    for (const char c : name.substr(name.size() - kSuffixLength))
        if (digits.find(c) == std::string_view::npos) return std::nullopt;
    return name.substr(1, name.size() - kTemporaryExtra);
}

// Takes the lock that a save holds on its temporary file for as long as the file has a name.
// Returns 0, EWOULDBLOCK when another save holds it, or the errno of a file system without
// such locks (where no temporary file is ever taken for a left-over one).
int LockTemporaryFile(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

// The temporary name of a killed save, if nobody holds its lock, is removed. Whatever else the
// name may be stays: a link, a file of several names, a file of another kind, or one whose save
// still runs (a save that named its file a moment ago and has not locked it yet finds its name
// gone, and names the file anew).
void RemoveIfLeftOver(int folderFd, const char* name) {
    struct stat seen {};
    if (::fstatat(folderFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_nlink != 1)
        return;
    Descriptor file{::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat held {};
    if (file.fd < 0 || LockTemporaryFile(file.fd) != 0 || ::fstat(file.fd, &held) != 0) return;
    if (::fstatat(folderFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || seen.st_dev != held.st_dev ||
        seen.st_ino != held.st_ino || held.st_nlink != 1)
        return;
    ::unlinkat(folderFd, name, 0);
}

// Gives the temporary file a fresh name beside the target: `make` creates the name (a new
// file, or a link to the unnamed one) and returns false with errno set when it cannot.
// Returns 0, or the errno of the failure.
int NameTemporaryFile(TemporaryFile& temp, const fs::path& folder, const std::string& fileName,
                      const std::function<bool(const char* name)>& make, std::string_view tail = {}) {
    bool shortForm = false;
    for (int attempt = 0;; ++attempt) {
        std::string name = TemporaryName(folder, fileName, shortForm, tail);
        Recording recording;
        if (make(name.c_str())) {
            temp.name = std::move(name);
            temp.Record();
            return 0;
        }
        const int error = errno;
        if (error == ENAMETOOLONG && !shortForm) {
            shortForm = true;
        } else if (error != EEXIST || attempt >= 100) {
            return error;
        }
    }
}

// Creates the temporary file under a fresh name, open for writing and locked. Returns 0, or the
// errno of the failure.
int CreateNamedTemporaryFile(TemporaryFile& temp, const fs::path& folder, const std::string& fileName,
                             mode_t mode) {
    return NameTemporaryFile(temp, folder, fileName, [&](const char* name) {
        temp.fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (temp.fd < 0) return false;
        // Between the creation and the lock, a save cleaning up may have taken the file for a
        // left-over one: then its name is gone (or going), and another name is tried.
        struct stat held {
        }, seen{};
        if (LockTemporaryFile(temp.fd) != EWOULDBLOCK && ::fstat(temp.fd, &held) == 0 &&
            ::lstat(name, &seen) == 0 && seen.st_dev == held.st_dev && seen.st_ino == held.st_ino)
            return true;
        ::close(std::exchange(temp.fd, -1));
        errno = EEXIST;
        return false;
    });
}

// Writes every byte through the step; 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes, const detail::WriteStep& writeStep) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = writeStep(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO; // no progress and no reason: never spin
        data += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// Makes the names in the folder durable; the files are in place whatever this gives.
void SyncFolder(const fs::path& folder) {
    Descriptor folderFd{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folderFd.fd >= 0) {
        [[maybe_unused]] int ignored = ::fsync(folderFd.fd);
    }
}

// Reads an extended attribute's value; false when it cannot be read.
bool ReadAttribute(const fs::path& file, const char* name, std::string& value) {
    value.resize(4096);
    for (;;) {
        const ssize_t n = ::getxattr(file.c_str(), name, value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<size_t>(n));
            return true;
        }
        if (errno != ERANGE) return false;
        const ssize_t size = ::getxattr(file.c_str(), name, nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<size_t>(size) + 1);
    }
}

// The group bits that an access ACL really grants the owning group: its entry limited by the
// mask. Used when the ACL itself cannot be carried over, so that the mask (which is what the
// group bits show while an ACL exists) never becomes the group's own access.
mode_t GroupBitsOfAcl(std::string_view acl, mode_t mode) {
    constexpr uint16_t kGroupObject = 0x04, kMask = 0x10;
    unsigned group = 0, mask = 7;
    for (size_t at = 4; at + 8 <= acl.size(); at += 8) {
        const auto tag = static_cast<uint16_t>(static_cast<unsigned char>(acl[at]) |
                                               static_cast<unsigned char>(acl[at + 1]) << 8);
        const unsigned permissions = static_cast<unsigned char>(acl[at + 2]) & 7;
        if (tag == kGroupObject) group = permissions;
        if (tag == kMask) mask = permissions;
    }
    return static_cast<mode_t>((mode & ~mode_t{070}) | ((group & mask) << 3));
}

// Carries the former file's extended attributes (its access ACL among them) over to the new
// file; where the ACL cannot be carried, narrows `mode` so that nobody gains access. An ACL the
// new file inherited from the folder's default ACL, which the former file did not have, is
// removed: it could open the file to users the former one kept out.
void CopyExtendedAttributes(int fd, const fs::path& from, mode_t& mode) {
    std::string names(1024, '\0');
    ssize_t length;
    while ((length = ::listxattr(from.c_str(), names.data(), names.size())) < 0 && errno == ERANGE) {
        const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
        if (size < 0) break;
        names.resize(static_cast<size_t>(size) + 1);
    }
    bool hadAcl = false;
    std::string value;
    for (size_t at = 0; length > 0 && at < static_cast<size_t>(length);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const bool isAcl = std::strcmp(name, kAccessAcl) == 0;
        hadAcl = hadAcl || isAcl;
        const bool read = ReadAttribute(from, name, value);
        const bool copied = read && ::fsetxattr(fd, name, value.data(), value.size(), 0) == 0;
        if (isAcl && !copied) {
            mode = read ? GroupBitsOfAcl(value, mode) : mode & ~mode_t{070};
            ::fremovexattr(fd, kAccessAcl);
        }
    }
    if (!hadAcl) ::fremovexattr(fd, kAccessAcl);
}

// The errno that the seams make the named system call fail with, or 0.
int Injected(const detail::WriteSeams& seams, std::string_view call) {
    return seams.InjectedError ? seams.InjectedError(call) : 0;
}

// A mode as chmod takes it and as ls shows it: "664 (rw-rw-r--)".
std::string ModeText(mode_t mode) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode & 07777));
    std::string letters = "---------";
    for (int bit = 0; bit < 9; ++bit)
        if (mode & (0400 >> bit)) letters[static_cast<size_t>(bit)] = "rwx"[bit % 3];
    return std::string(octal) + " (" + letters + ")";
}

// Gives the new file what the former one had: owner and group where the process may set them
// (a user who may not give a file away may still keep its group), extended attributes and
// ACL, then the permission bits (last, since a change of owner clears set-user-ID). Where the
// group cannot be kept, the saving user's group gets no more than everybody had: the group
// bits were meant for the former group. Permission bits that cannot be given fail the save
// (the new file would open or close the file to others unseen): a message names them.
void KeepAttributes(int fd, const fs::path& path, const fs::path& former, const struct stat& info,
                    const detail::WriteSeams& seams) {
    mode_t mode = info.st_mode & 07777;
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
        struct stat now {};
        if (::fstat(fd, &now) != 0 || now.st_gid != info.st_gid)
            mode = (mode & ~mode_t{070}) | (mode & 070 & ((mode & 07) << 3));
    }
    CopyExtendedAttributes(fd, former, mode);
    int error = Injected(seams, "fchmod");
    if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
    struct stat now {};
    // Bits the file has already need no change.
    if (error != 0 && (::fstat(fd, &now) != 0 || (now.st_mode & 07777) != mode))
        ThrowFileError(kCannotWrite, path,
                       "nie mo\xBFna zachowa\xE6 uprawnie\xF1 " + ModeText(mode) + ": " +
                           SystemErrorText(error));
}

bool ProcIsMounted() {
    static const bool mounted = ::access("/proc/self/fd", X_OK) == 0;
    return mounted;
}

} // namespace

void InstallSaveSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto isDefault = [](int signal) {
            struct sigaction current {};
            return ::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
                   current.sa_handler == SIG_DFL;
        };
        for (int signal : kEndingSignals) {
            if (!isDefault(signal)) continue; // ignored (nohup) or the program's own: left alone
            struct sigaction action {};
            action.sa_handler = OnEndingSignal;
            sigemptyset(&action.sa_mask);
            for (int other : kEndingSignals)
                sigaddset(&action.sa_mask, other);
            action.sa_flags = SA_RESTART;
            ::sigaction(signal, &action, nullptr);
        }
        if (isDefault(SIGXFSZ)) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
    });
}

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
    case EXDEV:
        return "nie mo\xBFna przenie\x9C\xE6 pliku na inny system plik\xF3w";
    case EMLINK:
        return "zbyt wiele dowi\xB9za\xF1";
    case ENOTEMPTY:
        return "folder nie jest pusty";
    case ENODEV:
    case ENXIO:
        return "nie ma takiego urz\xB9"
               "dzenia";
    case EOPNOTSUPP:
        return "operacja nie jest obs\xB3ugiwana";
    case EAGAIN:
        return "zas\xF3"
               "b chwilowo niedost\xEApny";
    case EINTR:
        return "przerwane wywo\xB3"
               "anie systemowe";
    case EPIPE:
        return "przerwany potok";
    case EBADF:
        return "nieprawid\xB3owy deskryptor pliku";
    case ESTALE:
        return "nieaktualny uchwyt pliku sieciowego";
    case ETIMEDOUT:
        return "przekroczono czas oczekiwania";
    case ENOTCONN:
    case ECONNRESET:
    case ECONNREFUSED:
    case ECONNABORTED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
        return "brak po\xB3\xB9"
               "czenia sieciowego";
    case EOVERFLOW:
        return "warto\x9C\xE6 jest zbyt du\xBF"
               "a";
    case ENOLCK:
        return "brak wolnych blokad plik\xF3w";
    case ECANCELED:
        return "operacja zosta\xB3"
               "a anulowana";
    default: {
        // The system's name of the error stays readable to whoever looks it up.
        const char* name = ::strerrorname_np(errorNumber);
        return "b\xB3\xB9"
               "d systemu " +
               (name ? std::string(name) + " (" + std::to_string(errorNumber) + ")"
                     : std::to_string(errorNumber));
    }
    }
}

void ThrowWriteError(const fs::path& path, int errorNumber) {
    ThrowFileError(kCannotWrite, path, SystemErrorText(errorNumber));
}

bool NamesAFolder(const fs::path& path) {
    const fs::path name = path.filename();
    return name.empty() || name == "." || name == "..";
}

namespace {

// Opens a file to be read whole; throws unless it is a regular file.
void OpenToRead(const fs::path& path, Descriptor& file, struct stat& info, int moreFlags = 0) {
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below anyway.
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | moreFlags);
    if (file.fd < 0) ThrowFileError(kCannotOpen, path, SystemErrorText(errno));
    if (::fstat(file.fd, &info) != 0) ThrowFileError(kCannotOpen, path, SystemErrorText(errno));
    if (S_ISDIR(info.st_mode)) ThrowFileError(kCannotOpen, path, SystemErrorText(EISDIR));
    if (!S_ISREG(info.st_mode)) ThrowFileError(kCannotOpen, path, kNotRegular);
}

// One read from the file's position: the count read, 0 at its end.
size_t ReadSome(int fd, const fs::path& path, char* data, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, data, size);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) ThrowFileError(kCannotRead, path, SystemErrorText(errno));
    }
}

// What the file holds from its position on, appended to `bytes`: the file may have grown since
// its size was taken (or tells no size, as in /proc). Nearly always nothing comes, which a few
// bytes on the stack find out without fresh memory.
void AppendRest(int fd, const fs::path& path, std::string& bytes) {
    char probe[256];
    if (const size_t n = ReadSome(fd, path, probe, sizeof probe)) {
        bytes.append(probe, n);
        std::string more(65536, '\0');
        while (const size_t m = ReadSome(fd, path, more.data(), more.size()))
            bytes.append(more, 0, m);
    }
}

// The file opened, read as ReadWholeFile does.
std::string ReadOpenFile(const fs::path& path, int fd, const struct stat& info) {
    // Read into room of exactly the file's size: growing the text as it fills would double
    // its room at the end, and a file of gigabytes would need twice its size in memory.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    while (filled < bytes.size()) {
        const size_t n = ReadSome(fd, path, bytes.data() + filled, bytes.size() - filled);
        if (n == 0) break; // the file has shrunk
        filled += n;
    }
    bytes.resize(filled);
    if (filled == static_cast<size_t>(info.st_size)) AppendRest(fd, path, bytes);
    return bytes;
}

} // namespace

std::string ReadWholeFile(const fs::path& path) {
    Descriptor file;
    struct stat info {};
    OpenToRead(path, file, info);
    return ReadOpenFile(path, file.fd, info);
}

std::string ReadWholeFileNotLinked(const fs::path& path) {
    Descriptor file;
    struct stat info {};
    OpenToRead(path, file, info, O_NOFOLLOW);
    return ReadOpenFile(path, file.fd, info);
}

namespace {

// What one save works on: the name the user gave, and the file that is really written.
struct SaveTarget {
    explicit SaveTarget(const fs::path& path) : Path(path), File(path) {}
    const fs::path& Path; // for messages
    fs::path File;        // the end of any chain of symbolic links
    fs::path Folder;
    std::string FileName;
    struct stat Info {};
    bool Exists = false;
};

[[noreturn]] void ThrowCannotCreateTemporary(const SaveTarget& target, int errorNumber) {
    // The file itself may be writable: the folder is what keeps the new one from being made.
    if (errorNumber == EACCES)
        ThrowFileError(kCannotWrite, target.Path,
                       std::string(kFolderNotWritable) + " " + Quoted(fs::absolute(target.Folder)));
    ThrowWriteError(target.Path, errorNumber);
}

// Concurrent in-place saves of one file take turns: each writes and cuts the file while it
// holds this lock, so that the file is always one save's whole content. Held until the
// descriptor is closed; a file system without such locks is written as before.
void LockForInPlaceWrite(int fd, const detail::WriteSeams& seams) {
    int result;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0 || errno != EWOULDBLOCK) return;
    if (seams.WaitingForLock) seams.WaitingForLock();
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Reserves the room of the new content in the target before its first byte changes, so that a
// full disk fails the save while the file is still whole. Returns 0, or the errno of a disk
// without that room; a file system that cannot reserve room is written as before.
int ReserveRoom(int fd, size_t size, const detail::WriteSeams& seams) {
    if (size == 0) return 0;
    int error = Injected(seams, "fallocate");
    if (error == 0) {
        while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) {
            if (errno != EINTR) {
                error = errno;
                break;
            }
        }
    }
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? error : 0;
}

// A file with several names: the new content is written and synced in a temporary file
// beside it first, then into the file itself, and the temporary file goes once that is synced.
void WriteInPlace(const SaveTarget& target, std::string_view bytes, const detail::WriteSeams& seams) {
    TemporaryFile temp;
    const int created = CreateNamedTemporaryFile(temp, target.Folder, target.FileName, 0600);
    if (created != 0) ThrowCannotCreateTemporary(target, created);
    if (int error = WriteAll(temp.fd, bytes, seams.Write)) ThrowWriteError(target.Path, error);
    if (::fsync(temp.fd) != 0) ThrowWriteError(target.Path, errno);
    if (seams.BeforeInPlace) seams.BeforeInPlace();
    Descriptor file{::open(target.File.c_str(), O_WRONLY | O_CLOEXEC)};
    if (file.fd < 0) ThrowWriteError(target.Path, errno);
    LockForInPlaceWrite(file.fd, seams);
    if (int error = ReserveRoom(file.fd, bytes.size(), seams)) ThrowWriteError(target.Path, error);

    gInPlace.fetch_add(1);
    // From here on the copy may be all that holds the new content whole: it takes a name that
    // no later save removes as left over, kept when the in-place write fails or is killed.
    TemporaryFile copy;
    int error = NameTemporaryFile(
        copy, target.Folder, target.FileName,
        [&](const char* name) { return ::link(temp.name.c_str(), name) == 0; }, kKeptCopyTail);
    temp.Remove();
    if (error == 0 && ::close(std::exchange(temp.fd, -1)) != 0) error = errno;
    const bool touched = error == 0; // whether the target may have changed
    if (touched && (error = WriteAll(file.fd, bytes, seams.Write)) == 0 &&
        (::ftruncate(file.fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(file.fd) != 0))
        error = errno;
    std::string kept;
    if (error == 0 || !touched) {
        copy.Remove();
    } else {
        kept = copy.name;
        copy.Forget();
    }
    gInPlace.fetch_sub(1);
    if (const int signal = gPendingSignal.exchange(0)) EndBySignal(signal);
    if (error != 0 && !touched) ThrowWriteError(target.Path, error);
    if (error != 0)
        throw std::runtime_error(std::string(kCannotWrite) + " " + Quoted(target.Path) + ": " +
                                 SystemErrorText(error) + kPartlyWritten + " " + Quoted(kept));
    SyncFolder(target.Folder);
}

} // namespace

namespace {

detail::WriteSeams SystemWrites() {
    detail::WriteSeams seams;
    seams.Write = [](int fd, const char* data, size_t size) { return ::write(fd, data, size); };
    return seams;
}

// The content either whole (`bytes`) or as `produce` hands it over. A private file replaces
// whatever the name holds by a new file of mode 0600.
void WriteAtomically(const fs::path& path, const std::string_view* bytes, const ContentProducer& produce,
                     const detail::WriteSeams& seams, bool privateFile = false) {
    InstallSaveSignalHandlers();
    if (NamesAFolder(path)) ThrowWriteError(path, EISDIR);

    // A symbolic link stays a link: the file at the end of the chain is written, and created
    // when it is missing.
    SaveTarget target(path);
    for (int hops = 0; !privateFile; ++hops) {
        if (::lstat(target.File.c_str(), &target.Info) != 0) {
            if (errno != ENOENT) ThrowWriteError(path, errno);
            break;
        }
        if (!S_ISLNK(target.Info.st_mode)) {
            target.Exists = true;
            break;
        }
        if (hops == 40) ThrowWriteError(path, ELOOP);
        std::string destination(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.File.c_str(), destination.data(), destination.size());
        if (length < 0) ThrowWriteError(path, errno);
        destination.resize(static_cast<size_t>(length));
        const fs::path next(destination);
        target.File = next.is_absolute() ? next : target.File.parent_path() / next;
    }
    if (NamesAFolder(target.File)) ThrowWriteError(path, EISDIR);
    if (target.Exists) {
        if (S_ISDIR(target.Info.st_mode)) ThrowWriteError(path, EISDIR);
        if (!S_ISREG(target.Info.st_mode)) ThrowFileError(kCannotWrite, path, kNotRegular);
        // The rename would replace a file that the user may not write; refuse as writing
        // into it would.
        if (::faccessat(AT_FDCWD, target.File.c_str(), W_OK, AT_EACCESS) != 0) ThrowWriteError(path, errno);
    }
    if (privateFile && ::lstat(path.c_str(), &target.Info) == 0 && S_ISDIR(target.Info.st_mode))
        ThrowWriteError(path, EISDIR);
    target.Folder = target.File.has_parent_path() ? target.File.parent_path() : fs::path(".");
    target.FileName = target.File.filename().string();
    RemoveLeftTemporaryFiles(target.Folder, target.FileName);

    if (target.Exists && target.Info.st_nlink > 1) {
        if (bytes) {
            WriteInPlace(target, *bytes, seams);
        } else {
            // Written twice, and the target only once the copy beside it is complete: gathered.
            std::string whole;
            produce([&](std::string_view piece) { whole += piece; });
            WriteInPlace(target, whole, seams);
        }
        return;
    }

    TemporaryFile temp;
    // The new file is private until it has the former file's owner, ACL and bits; a new name
    // lets the umask and the folder's default ACL decide, as for any newly created file.
    const mode_t createMode = target.Exists || privateFile ? 0600 : 0666;
    // An unnamed file first: a process killed while writing then leaves nothing in the folder.
    // It is given its temporary name only once complete, right before the rename. Naming it
    // goes through /proc; without /proc, or on a file system without unnamed files, the file
    // is named from the start.
    bool unnamed = false;
    if (!seams.WithoutUnnamedFiles && ProcIsMounted()) {
        temp.fd = ::open(target.Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
        unnamed = temp.fd >= 0;
        // Locked before it has a name, as every temporary file is while it has one.
        if (unnamed) LockTemporaryFile(temp.fd);
    }
    if (!unnamed) {
        const int error = CreateNamedTemporaryFile(temp, target.Folder, target.FileName, createMode);
        if (error != 0) ThrowCannotCreateTemporary(target, error);
    }
    if (target.Exists) KeepAttributes(temp.fd, path, target.File, target.Info, seams);

    const ContentSink write = [&](std::string_view piece) {
        if (int error = WriteAll(temp.fd, piece, seams.Write)) ThrowWriteError(path, error);
    };
    if (bytes)
        write(*bytes);
    else
        produce(write);
    if (::fsync(temp.fd) != 0) ThrowWriteError(path, errno);
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(temp.fd);
        const int error = NameTemporaryFile(temp, target.Folder, target.FileName, [&](const char* name) {
            return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
        });
        if (error != 0) ThrowCannotCreateTemporary(target, error);
    }
    // A second descriptor keeps the lock until the rename; closing the first reports what the
    // file system could not write.
    const Descriptor locked{::fcntl(temp.fd, F_DUPFD_CLOEXEC, 0)};
    if (locked.fd < 0) ThrowWriteError(path, errno);
    if (::close(std::exchange(temp.fd, -1)) != 0) ThrowWriteError(path, errno);
    if (seams.BeforeRename) seams.BeforeRename();
    {
        Recording recording;
        if (::rename(temp.name.c_str(), target.File.c_str()) != 0) ThrowWriteError(path, errno);
        temp.Forget();
    }
    SyncFolder(target.Folder);
}

} // namespace

void RemoveLeftTemporaryFiles(const fs::path& folder,
                              const std::function<bool(std::string_view target)>& ofTarget) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::optional<std::string_view> target = TargetOfTemporaryName(entry->d_name);
        if (target && ofTarget(*target)) RemoveIfLeftOver(::dirfd(listing), entry->d_name);
    }
    ::closedir(listing);
}

void RemoveLeftTemporaryFiles(const fs::path& folder, const std::string& fileName) {
    // The short form is taken only where the whole name is too long for the file system.
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    const std::string base =
        TemporaryBase(fileName, fileName.size() + kTemporaryExtra > static_cast<size_t>(limit));
    RemoveLeftTemporaryFiles(folder, [&](std::string_view target) { return target == base; });
}

void ReplaceWithPrivateFile(const fs::path& path, std::string_view bytes) {
    WriteAtomically(path, &bytes, {}, SystemWrites(), true);
}

void detail::WriteFileAtomically(const fs::path& path, std::string_view bytes, const WriteSeams& seams) {
    WriteAtomically(path, &bytes, {}, seams);
}

void detail::WriteFileAtomically(const fs::path& path, const ContentProducer& produce,
                                 const WriteSeams& seams) {
    WriteAtomically(path, nullptr, produce, seams);
}

void detail::WriteFileAtomically(const fs::path& path, std::string_view bytes, const WriteStep& writeStep) {
    WriteSeams seams;
    seams.Write = writeStep;
    WriteFileAtomically(path, bytes, seams);
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    detail::WriteFileAtomically(path, bytes, SystemWrites());
}

void WriteFileAtomically(const fs::path& path, const ContentProducer& produce) {
    detail::WriteFileAtomically(path, produce, SystemWrites());
}

} // namespace roz
