// roz's output: UTF-8 lines with LF on the standard streams, and error texts of the core.
#pragma once

#include <QString>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace roz::cli {

// One line of text on standard output or standard error, UTF-8, ended by LF.
void PrintLine(const QString& line);
void PrintError(const QString& line);

// The prefix and the line of code page 1250 bytes (from the core), on standard output.
void PrintCp1250Line(const QString& prefix, std::string_view bytes);

// A field of the timetable (code page 1250) as roz prints it: control characters (below 32, and
// 127) and the backslash become \t, \n, \r, \\ or \xNN, so that no name can drive the terminal,
// end a line or add a cell.
std::string EscapeField(std::string_view bytes);
// The same escapes in a line that is text already (roz diff's).
QString EscapeText(const QString& text);

// The text the editor's error box shows for an exception thrown by the core, its control
// characters but the line break escaped as in EscapeField.
QString ErrorText(const std::exception& error);

// Flushes standard output; false (and a message on standard error) when it could not be written.
bool FinishOutput();

// An argument as the system gave it, as text. Bytes that are no UTF-8 (a name in code page
// 1250 copied from Windows) become the characters U+DC80 to U+DCFF, so that ToPath gives
// back exactly those bytes.
QString DecodeArgument(const char* bytes);

// A file name from the command line as the system's path, the bytes of its argument.
std::filesystem::path ToPath(const QString& name);

} // namespace roz::cli
