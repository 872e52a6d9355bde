// Writing a timetable document as the bytes of a .roz file.
#pragma once

#include <filesystem>
#include <string>

#include "model/train.h"

namespace roz {

// The header line in the date form or the year form.
std::string BuildHeaderLine(const TimetableHeader& header);

// The 49 tokens of one train line, separated by single spaces.
std::string BuildTrainLine(const TTrain& train);

// The whole file: header line, one line per train, CR LF after every line.
// Throws std::runtime_error (Polish, naming the train's number and the field's label)
// when a line would not read back as the tokens written.
std::string BuildTimetableText(const Timetable& timetable);

// Builds the text and writes it atomically.
void WriteTimetableFile(const std::filesystem::path& path, const Timetable& timetable);

} // namespace roz
