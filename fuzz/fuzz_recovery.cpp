// Fuzz target: a recovery file, however damaged, is read as a document or refused with the one
// message; what is read is written back as the same bytes, and a diff of it against itself is
// empty. Also the differences between two read timetables never fail.
#include <stdexcept>

#include "file/recovery_format.h"
#include "file/timetable_diff.h"
#include "file/timetable_reader.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace roz;
    const std::string_view text = fuzz::AsText(data, size);
    try {
        const RecoveredDocument recovered = ParseRecoveryText(text);
        FUZZ_CHECK(BuildRecoveryText(recovered) == text);
        FUZZ_CHECK(DiffTimetables(recovered.Document, recovered.Document).empty());
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string_view(error.what()) == "Plik odzyskiwania jest uszkodzony");
    }
    // The same bytes as two timetables cut at the middle line: the diff takes anything read.
    const size_t middle = text.find('\n', size / 2);
    try {
        const Timetable a = ReadTimetable(text.substr(0, middle == std::string_view::npos ? size : middle));
        const Timetable b =
            ReadTimetable(middle == std::string_view::npos ? std::string_view() : text.substr(middle));
        const auto forward = DiffTimetables(a, b);
        const auto backward = DiffTimetables(b, a);
        FUZZ_CHECK(forward.empty() == backward.empty());
        FUZZ_CHECK(forward.empty() == (a == b));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
