// File system access with Polish error texts: reading a whole file, and atomic writing
// (a temporary file in the same folder, checked writes, flush, rename).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace roz {

// Replaces (or creates) the file with the bytes. On any failure the former file stays byte
// for byte as it was, no temporary file is left, and std::runtime_error is thrown with a
// Polish message naming the file and the system's reason.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a file; throws a Polish message naming the file and the system's
// reason when it cannot be opened or read (a folder included).
std::string ReadWholeFile(const std::filesystem::path& path);

// The system's reason for an errno value, in Polish where known.
std::string SystemErrorText(int errorNumber);

namespace detail {

// One raw write as write(2) does it: the count written (possibly fewer than asked) or -1
// with errno set. Tests pass a failing or short-writing step.
using WriteStep = std::function<ssize_t(int fd, const char* data, size_t size)>;

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const WriteStep& writeStep);

} // namespace detail

} // namespace roz
