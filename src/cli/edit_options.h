// The options of roz's commands that change a timetable and write it anew: shift (moves the
// times of trains) and series (copies of a train every so many minutes). Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roz::cli {

enum class EditCommand { Shift, Series };

// What the command line gave; the numbers are filled by FinishEditOptions from their texts.
struct EditOptions {
    std::optional<std::string> Output; // -o
    // shift
    std::optional<std::string> MinutesText; // --minutes as given
    std::optional<std::string> TrainsText;  // --trains as given
    int32_t Minutes = 0;
    std::vector<std::string> Trains; // the numbers of --trains; empty without it
    // series
    std::optional<std::string> Train;                                // --train
    std::optional<std::string> CountText, EveryText, NumberStepText; // as given
    int32_t Count = 1;
    int32_t Every = 0;
    int32_t NumberStep = 0;
};

// Whether the option is one of these commands' own (-o is shared with the pictures).
bool IsEditOption(std::string_view option);
// Whether the command takes the option (its own options and -o); every one takes a value.
bool EditCommandAccepts(EditCommand command, std::string_view option);
// Keeps the value of an option the command accepts.
void SetEditOption(EditOptions& options, std::string_view option, std::string value);

// Checks that every option the command needs is there and reads the numbers; the UTF-8 message
// naming the option and its value when one is missing or wrong.
std::optional<std::string> FinishEditOptions(EditCommand command, EditOptions& options);

std::string EditCommandHelp(EditCommand command);

} // namespace roz::cli
