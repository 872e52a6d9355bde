// Reading a .roz file into a timetable document.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "file/file_identity.h"
#include "model/train.h"

namespace roz {

// A malformed line: what() is the reader's exact message ("List index out of bounds (%d)",
// "'%s' is not a valid integer value", the value shortened by QuotedValue); Line() is the
// number of the line, counted from 1 as the reader cuts lines (CR LF, CR or LF).
class TimetableFormatError : public std::runtime_error {
  public:
    TimetableFormatError(const std::string& message, size_t line)
        : std::runtime_error(message), line_(line) {}
    size_t Line() const { return line_; }

  private:
    size_t line_;
};

// Reads the bytes of a .roz file, up to the first NUL byte if any. The header starts from the
// reader's reset values (Station "Tw", Year empty, WeekStartDate "dd.mm.rrrr", Author and
// Description empty). A malformed line refuses the whole text: throws TimetableFormatError.
// HeaderStations, when given, receives the station of every header line in file order (a
// repeat of the one before left out): the route box looks each one up as the editor reads.
struct ReadOptions {
    std::vector<std::string>* HeaderStations = nullptr;
};
Timetable ReadTimetable(std::string_view bytes, const ReadOptions& options = {});

// Reads the file; a file that cannot be opened or read throws a message naming the file
// and the system's reason. A malformed line throws std::runtime_error of two lines: the
// reader's message as the error box shows it, then where the file is broken
// ("Plik: rozklad.roz, wiersz 1734.").
Timetable LoadTimetableFile(const std::filesystem::path& path,
                            std::vector<std::string>* headerStations = nullptr);

// The same, and the identity of the file as read, to notice later changes by other programs.
Timetable LoadTimetableFile(const std::filesystem::path& path, FileIdentity& identity,
                            std::vector<std::string>* headerStations = nullptr);

} // namespace roz
