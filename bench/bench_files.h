// Where the benchmarks keep their files, and the timetables they share, generated once per size.
#pragma once

#include "model/train.h"

#include <filesystem>
#include <string>

namespace roz::bench {

// A folder on the same disk as a user's documents: ROZ_BENCH_DIR when set (scripts/bench sets it
// inside the build folder), else a folder in the system's temporary folder. Created on first use.
const std::filesystem::path& BenchFolder();

// The generated timetable of `count` trains over kRoute4; the same object for every caller.
const Timetable& SharedTimetable(int count);

// Its .roz bytes and a file in BenchFolder() holding them, written on first use.
const std::string& SharedTimetableText(int count);
const std::filesystem::path& SharedTimetableFile(int count);

} // namespace roz::bench
