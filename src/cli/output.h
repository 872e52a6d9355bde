// roz's output: UTF-8 lines with LF on the standard streams, and error texts of the core.
// Standard library only: the commands that do not draw run without Qt.
#pragma once

#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace roz::cli {

// One line of UTF-8 text on standard output or standard error, ended by LF.
void PrintLine(std::string_view line);
void PrintError(std::string_view line);

// A field of the timetable (code page 1250) as roz prints it: control characters (below 32, and
// 127) and the backslash become \t, \n, \r, \\ or \xNN, so that no name can drive the terminal,
// end a line or add a cell.
std::string EscapeField(std::string_view bytes);

// Appends the fields (code page 1250, from the core) to `line` as UTF-8, each escaped as
// EscapeField does, with a tab between two fields.
void AppendFieldsLine(std::string& line, std::span<const std::string> fields);
// The UTF-8 prefix and the fields as AppendFieldsLine writes them, one line on standard output.
void PrintFieldsLine(std::string_view prefix, std::span<const std::string> fields);
// The same escapes in a line that is UTF-8 text already (roz diff's).
std::string EscapeText(std::string_view text);

// The text the editor's error box shows for an exception thrown by the core, as UTF-8, its
// control characters but the line break escaped as in EscapeField.
std::string ErrorText(const std::exception& error);

// Makes standard output go out 64 KiB at a time where it is no terminal (a file, a pipe), and
// not in a system call every 4 KiB; a terminal still sees every line as soon as it is printed.
// Called before anything is printed.
void StartOutput();

// Flushes standard output; false (and a message on standard error) when it could not be written.
bool FinishOutput();

// An argument as messages show it: its UTF-8 as it is, each byte that is no UTF-8 (a name in
// code page 1250 copied from Windows) as "?".
std::string DisplayText(std::string_view bytes);

// An argument as a message quotes it: its first 60 characters (a character beyond the first
// plane counts as two) and "…" when longer, shown as DisplayText shows it.
std::string Quoted(std::string_view argument);

// A file name from the command line as the system's path: exactly the bytes of its argument.
inline std::filesystem::path ToPath(const std::string& name) {
    return std::filesystem::path(name);
}

} // namespace roz::cli
