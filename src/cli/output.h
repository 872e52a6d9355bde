// roz's output: UTF-8 lines with LF on the standard streams, and error texts of the core.
#pragma once

#include <QString>
#include <exception>
#include <filesystem>
#include <string_view>

namespace roz::cli {

// One line of text on standard output or standard error, UTF-8, ended by LF.
void PrintLine(const QString& line);
void PrintError(const QString& line);

// The prefix and the line of code page 1250 bytes (from the core), on standard output.
void PrintCp1250Line(const QString& prefix, std::string_view bytes);

// The text the editor's error box shows for an exception thrown by the core.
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
