// Shared by the fuzz targets: a check that stops the run with a report, and walks over every
// text a read document holds.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "file/tokens.h"
#include "model/train.h"

// A broken property is a finding: libFuzzer saves the input when the process aborts.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

namespace roz::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Calls visit(text) for the five header values and every text field of every train.
template <typename Visit> void ForEachText(const Timetable& timetable, Visit visit) {
    const TimetableHeader& h = timetable.Header;
    for (const std::string* text : {&h.Station, &h.Year, &h.WeekStartDate, &h.Author, &h.Description})
        visit(*text);
    for (const TTrain& train : timetable.Trains)
        for (const TrainToken& token : TrainLineTable())
            if (token.Text) visit(train.*token.Text);
}

// The reader's two refusals, exactly as the user sees them.
inline bool IsReaderMessage(std::string_view message) {
    constexpr std::string_view index = "List index out of bounds (";
    constexpr std::string_view integer = "' is not a valid integer value";
    if (message.starts_with(index)) {
        std::string_view number = message.substr(index.size());
        if (!number.ends_with(')')) return false;
        number.remove_suffix(1);
        if (number.empty() || number.size() > 2) return false;
        for (char c : number)
            if (c < '0' || c > '9') return false;
        const int position = std::atoi(std::string(number).c_str());
        // Header lines ask for 1..4, train lines for 0..46 except the unread constants.
        return position <= 46 && position != 14 && position != 19 && position != 20 && position != 22;
    }
    return message.size() > integer.size() + 1 && message.front() == '\'' && message.ends_with(integer);
}

} // namespace roz::fuzz
