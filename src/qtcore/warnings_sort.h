// Ordering the pre-save warnings for display: by the user's language, ignoring case.
#pragma once

#include <string>
#include <vector>

namespace roz {

// Ascending, case-insensitive, by the system locale; equal texts are kept (stable).
// The texts are code page 1250 bytes.
std::vector<std::string> SortWarnings(std::vector<std::string> warnings);

} // namespace roz
