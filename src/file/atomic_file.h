// Atomic file writing: a temporary file in the same folder, checked writes, flush, rename.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace roz {

// Replaces (or creates) the file with the bytes. On any failure the former file stays byte
// for byte as it was, no temporary file is left, and std::runtime_error is thrown with a
// Polish message naming the file and the system's reason.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The system's reason for an errno value, in Polish where known.
std::string SystemErrorText(int errorNumber);

} // namespace roz
