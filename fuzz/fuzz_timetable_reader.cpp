// Fuzz target: the .roz reader on whole files; a document or one of its two messages,
// never a crash, hang or sanitizer report.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "file/timetable_reader.h"
#include "fuzz_check.h"
#include "model/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace roz;
    const std::string_view bytes = fuzz::AsText(data, size);
    try {
        const Timetable timetable = ReadTimetable(bytes);
        // Tokens are cut at line ends and decoded: no line end, NUL or "_" can survive.
        fuzz::ForEachText(timetable, [](std::string_view text) {
            FUZZ_CHECK(text.find_first_of(std::string_view("\r\n\0_", 4)) == std::string_view::npos);
        });
        for (const TTrain& train : timetable.Trains) {
            // The reader keeps MaxEarly's integer value as its absolute value.
            if (auto value = ParseInteger(train.MaxEarly)) FUZZ_CHECK(*value >= 0);
        }
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(fuzz::IsReaderMessage(error.what()));
    }
    return 0;
}
