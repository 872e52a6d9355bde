// The shared timetables of the benchmarks and their files.
#include "bench/bench_files.h"

#include "bench/generator.h"
#include "file/atomic_file.h"
#include "file/timetable_writer.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <unistd.h>

namespace roz::bench {

namespace {

// A folder of our own in the temporary folder goes when the program ends; a folder that was
// named to us stays, with its files, for the next run.
struct Folder {
    std::filesystem::path Path;
    bool Own = false;
    ~Folder() {
        std::error_code ignored;
        if (Own) std::filesystem::remove_all(Path, ignored);
    }
};

} // namespace

const std::filesystem::path& BenchFolder() {
    static const Folder folder = [] {
        Folder f;
        if (const char* dir = std::getenv("ROZ_BENCH_DIR"); dir && *dir) {
            f.Path = dir;
        } else {
            f.Path = std::filesystem::temp_directory_path() / ("roz-bench-" + std::to_string(::getpid()));
            f.Own = true;
        }
        std::filesystem::create_directories(f.Path);
        return f;
    }();
    return folder.Path;
}

namespace {

struct Shared {
    Timetable Document;
    std::string Text;
    std::filesystem::path File;
};

Shared& SharedFor(int count) {
    static std::map<int, std::unique_ptr<Shared>> cache;
    auto& slot = cache[count];
    if (!slot) {
        slot = std::make_unique<Shared>();
        slot->Document = GenerateTimetable(count);
        slot->Text = BuildTimetableText(slot->Document);
        slot->File = BenchFolder() / ("trains-" + std::to_string(count) + ".roz");
        WriteFileAtomically(slot->File, slot->Text);
    }
    return *slot;
}

} // namespace

const Timetable& SharedTimetable(int count) {
    return SharedFor(count).Document;
}
const std::string& SharedTimetableText(int count) {
    return SharedFor(count).Text;
}
const std::filesystem::path& SharedTimetableFile(int count) {
    return SharedFor(count).File;
}

} // namespace roz::bench
