// Reading a .roz file into a timetable document.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "file/file_identity.h"
#include "model/train.h"

namespace roz {

// Reads the bytes of a .roz file. The header starts from the reader's reset values
// (Station "Tw", Year empty, WeekStartDate "dd.mm.rrrr", Author and Description empty).
// A malformed line refuses the whole text: throws std::runtime_error with the exact message
// ("List index out of bounds (%d)", "'%s' is not a valid integer value").
// Texts from ParallelFromBytes on are read in Pieces stretches of whole lines at once (0: one
// per processor, at most 8); the document or the error is the same as a reading from the start.
// HeaderStations, when given, receives the station of every header line in file order (a
// repeat of the one before left out): the route box looks each one up as the editor reads.
struct ReadOptions {
    size_t ParallelFromBytes = size_t{1} << 20;
    size_t Pieces = 0;
    std::vector<std::string>* HeaderStations = nullptr;
};
Timetable ReadTimetable(std::string_view bytes, const ReadOptions& options = {});

// Reads the file; a file that cannot be opened or read throws a message naming the file
// and the system's reason.
Timetable LoadTimetableFile(const std::filesystem::path& path,
                            std::vector<std::string>* headerStations = nullptr);

// The same, and the identity of the file as read, to notice later changes by other programs.
Timetable LoadTimetableFile(const std::filesystem::path& path, FileIdentity& identity,
                            std::vector<std::string>* headerStations = nullptr);

} // namespace roz
