// Fuzz target: whatever the reader accepts, the writer writes and the reader reads back as the
// same document (and the same bytes again), or the writer refuses with its message.
#include <stdexcept>

#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace roz;
    Timetable first;
    try {
        first = ReadTimetable(fuzz::AsText(data, size));
    } catch (const std::runtime_error&) {
        return 0; // the reader target checks the refusals
    }

    std::string written;
    try {
        written = BuildTimetableText(first);
    } catch (const std::runtime_error& error) {
        // Only a value the format cannot carry is refused, and the message says which.
        const std::string_view message = error.what();
        FUZZ_CHECK(message.starts_with("Poci\xB9g ") || message.starts_with("Nag\xB3\xF3wek"));
        return 0;
    }
    FUZZ_CHECK(written.ends_with("\r\n"));
    FUZZ_CHECK(written.starts_with("info "));

    Timetable second;
    try {
        second = ReadTimetable(written);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "written file refused: %s\n", error.what());
        FUZZ_CHECK(false);
    }
    // A header in the date form carries no year of its own: a later header line in the year
    // form may have changed Year alone, and the file then says the date's year.
    Timetable expected = first;
    const std::string& date = expected.Header.WeekStartDate;
    if (date != kUnsetWeekStartDate && date.size() == 10) expected.Header.Year = date.substr(6, 4);
    FUZZ_CHECK(second == expected);
    FUZZ_CHECK(BuildTimetableText(second) == written);
    return 0;
}
