// File names between the system's bytes and Qt's text, so that every name a user gives (on the
// command line or in a file dialog) is used by its exact bytes, also when they are no UTF-8.
#pragma once

#include <QString>
#include <filesystem>
#include <string_view>

namespace roz {

// The bytes of a name as text. Bytes that are no UTF-8 (a name in code page 1250 copied from
// Windows), and the bytes of a U+FFFD the name holds itself, become the characters U+DC80 to
// U+DCFF, which FileNamePath turns back into them: a name given by its bytes (on a command
// line) is never looked up in its folder as a dialog's name is.
QString FileNameFromBytes(std::string_view bytes);

// The system's path for a name: UTF-8, with U+DC80 to U+DCFF standing alone as the bytes they
// hold. A file dialog shows a name that is no UTF-8 with U+FFFD in place of its bad bytes; each
// part of the path holding U+FFFD is looked up in its folder, and the one entry that shows the
// same is the one the user picked (several or none: the part stays as it is).
std::filesystem::path FileNamePath(const QString& name);

// A name a file dialog returned, as FileNameFromBytes makes it: U+FFFD, which the dialog shows
// for bytes that are no UTF-8, is matched against the folder, and the one entry it fits gives
// its bytes. Throws std::runtime_error with the message for the user when no entry or several
// fit, so that no other file is opened or overwritten.
QString FileNameFromDialog(const QString& shown);

// Whether the name, taken as FileNamePath takes it, names something that exists (a link
// counts by what it points to).
bool FileNameExists(const QString& name);

} // namespace roz
