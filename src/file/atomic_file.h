// File system access with Polish error texts: reading a whole file, and atomic writing
// (a temporary file in the same folder, checked writes, flush, rename).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace roz {

// Replaces (or creates) the file with the bytes. On any failure the former file stays byte
// for byte as it was, no temporary file is left, and std::runtime_error is thrown with a
// Polish message naming the file and the system's reason.
//
// The replacement keeps what the former file had: its permission bits, owner and group
// (where the process may set them), extended attributes and ACL. A symbolic link stays a
// link and the file it names is written, created when missing. A file with several hard
// links is written in place, so that every name sees the new content, after the whole new
// content has been written and synced in a temporary file beside it; that file is removed
// once the in-place write is synced and named in the message when anything fails in between.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Receives a file's content piece by piece, in order; throws what writing a piece met.
using ContentSink = std::function<void(std::string_view piece)>;
// Gives the whole content to the sink, piece by piece.
using ContentProducer = std::function<void(const ContentSink& sink)>;

// The same replacement, of the content that `produce` hands over while it is written: a large
// file never has to be whole in memory (but for a file with several hard links, whose content
// is gathered for the in-place write). What `produce` throws leaves the former file as it was
// and no temporary file, and goes on to the caller.
void WriteFileAtomically(const std::filesystem::path& path, const ContentProducer& produce);

// Replaces the name's entry in its folder by a new file of mode 0600 holding the bytes, as
// WriteFileAtomically does otherwise: a file private to the user. Never follows a symbolic link
// nor writes into a file that is there, so that whatever was put under the name (a link to
// another file, a second name of one) is replaced, never written through; keeps nothing of it.
void ReplaceWithPrivateFile(const std::filesystem::path& path, std::string_view bytes);

// A save named ".NAME.XXXXXXXX" beside its target holds a lock on that temporary file for as
// long as the file has the name. A save killed before its rename leaves the file behind; the
// next save of the same target removes it. These remove such left-over files in `folder`: of
// the target `fileName`, or of every target whose name `ofTarget` accepts (the name, or its
// start where the temporary name had to be shortened). A temporary file whose save still runs
// is never touched, nor any link, file of several names or file of another form of name.
void RemoveLeftTemporaryFiles(const std::filesystem::path& folder, const std::string& fileName);
void RemoveLeftTemporaryFiles(const std::filesystem::path& folder,
                              const std::function<bool(std::string_view target)>& ofTarget);

// Makes SIGINT, SIGTERM and SIGHUP remove a temporary file of a save in progress before the
// process ends as the signal asks (an in-place write is finished first), and makes a write
// over the file-size limit fail with EFBIG instead of ending the process by SIGXFSZ. Only
// signals left at their default action are taken over. Idempotent; the first atomic write
// calls it too, and the programs call it at start-up.
void InstallSaveSignalHandlers();

// The whole content of a file; throws a Polish message naming the file and the system's
// reason when it cannot be opened or read (a folder included).
std::string ReadWholeFile(const std::filesystem::path& path);

// The same, of a file that is never reached through a symbolic link: a link as the last part
// of the name is refused.
std::string ReadWholeFileNotLinked(const std::filesystem::path& path);

// The system's reason for an errno value, in Polish for every value.
std::string SystemErrorText(int errorNumber);

// Throws the message of a failed write of the file with the system's reason.
[[noreturn]] void ThrowWriteError(const std::filesystem::path& path, int errorNumber);

// True when the last part of the name can only name a folder: empty (a name ending in a
// slash), "." or "..".
bool NamesAFolder(const std::filesystem::path& path);

namespace detail {

// One raw write as write(2) does it: the count written (possibly fewer than asked) or -1
// with errno set. Tests pass a failing or short-writing step.
using WriteStep = std::function<ssize_t(int fd, const char* data, size_t size)>;

// What tests may change in an atomic write.
struct WriteSeams {
    WriteStep Write;                     // every write of the data, temporary file and in place
    bool WithoutUnnamedFiles = false;    // acts as a file system without O_TMPFILE
    std::function<void()> BeforeRename;  // runs when the temporary file is named, before the rename
    std::function<void()> BeforeInPlace; // runs when the temporary copy is synced, before the in-place write
    // Runs when an in-place write finds the target locked by another save, before it waits.
    std::function<void()> WaitingForLock;
    // The errno that a system call named here ("fallocate", "fchmod") fails with instead of
    // running; 0 runs it.
    std::function<int(std::string_view call)> InjectedError;
};

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const WriteStep& writeStep);
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, const WriteSeams& seams);
void WriteFileAtomically(const std::filesystem::path& path, const ContentProducer& produce,
                         const WriteSeams& seams);

} // namespace detail

} // namespace roz
