// A warning about the timetable together with the positions of the trains it concerns, so that
// a window can lead the author to the train at fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace roz {

inline constexpr int32_t kNoTrain = -1;

struct Warning {
    std::string Text;          // code page 1250 bytes
    int32_t First = kNoTrain;  // the train concerned, or the first of a pair
    int32_t Second = kNoTrain; // the other train of a pair
    bool operator==(const Warning&) const = default;
};

// The texts alone, in the same order.
inline std::vector<std::string> WarningTexts(std::vector<Warning> warnings) {
    std::vector<std::string> texts;
    texts.reserve(warnings.size());
    for (Warning& warning : warnings)
        texts.push_back(std::move(warning.Text));
    return texts;
}

} // namespace roz
