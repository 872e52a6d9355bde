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
// The same on one line: a line break in it (a file's name quoted by the core) is escaped too.
std::string OneLineErrorText(const std::exception& error);

// Where a line of output concerns a file: its name as given (as DisplayText shows it), and the
// number of the line of the file when one is known, each followed by ":", then a space:
// "rozklad.roz: ", "rozklad.roz:3: ", the form compilers and CI annotators read.
std::string FilePrefix(std::string_view name, std::size_t line = 0);

// Called first of all: descriptors 0 to 2 that the program was started without are opened on
// /dev/null, so that nothing opened later (Qt's event descriptor, a file being written) takes
// their numbers and gets what is meant for the terminal. Standard output opened so cannot be
// written, and FinishOutput says that it was closed. A reader that goes away (`roz list x |
// head -1`) ends the output quietly: what is left goes nowhere, and the run ends as it would
// have ended (SIGPIPE is ignored).
void KeepStandardStreams();

// Makes standard output go out 64 KiB at a time where it is no terminal (a file, a pipe), and
// not in a system call every 4 KiB; a terminal still sees every line as soon as it is printed.
// Called before anything is printed.
void StartOutput();

// True once the reader of standard output has gone away: lines are no longer made.
bool OutputGone();

// Flushes standard output; false (and "Nie można pisać na standardowe wyjście: ...") when it
// could not be written, true when its reader went away.
bool FinishOutput();

// An argument as messages show it: its UTF-8 as it is, but control characters (C0, DEL and C1),
// the backslash and each byte that is no UTF-8 (a name in code page 1250 copied from Windows)
// written as \t, \n, \r, \\ or \xNN, as EscapeField writes a field: no name can drive the
// terminal or end a line.
std::string DisplayText(std::string_view bytes);

// An argument as a message quotes it: its first 60 characters (a character beyond the first
// plane counts as two) and "…" when longer, shown as DisplayText shows it.
std::string Quoted(std::string_view argument);

// A file name from the command line as the system's path: exactly the bytes of its argument.
inline std::filesystem::path ToPath(const std::string& name) {
    return std::filesystem::path(name);
}

} // namespace roz::cli
