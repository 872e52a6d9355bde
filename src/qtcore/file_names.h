// File names between the system's bytes and Qt's text, so that every name a user gives (on the
// command line or in a file dialog) is used by its exact bytes, also when they are no UTF-8.
#pragma once

#include <QString>
#include <filesystem>
#include <string_view>

namespace roz {

// The bytes of a name as text. Bytes that are no UTF-8 (a name in code page 1250 copied from
// Windows) become the characters U+DC80 to U+DCFF, which FileNamePath turns back into them.
QString FileNameFromBytes(std::string_view bytes);

// The system's path for a name: UTF-8, with U+DC80 to U+DCFF standing alone as the bytes they
// hold. A file dialog shows a name that is no UTF-8 with U+FFFD in place of its bad bytes; each
// part of the path holding U+FFFD is looked up in its folder, and the one entry that shows the
// same is the one the user picked (several or none: the part stays as it is).
std::filesystem::path FileNamePath(const QString& name);

// Whether the name, taken as FileNamePath takes it, names something that exists (a link
// counts by what it points to).
bool FileNameExists(const QString& name);

} // namespace roz
