// The train list's cell texts: the stop column, the remarks and the odd/even number columns.
#include "model/row_texts.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "model/numbers.h"
#include "model/text.h"

namespace roz {

namespace {

// A stop this close to a whole minute is shown as whole minutes; just under one second.
constexpr double kStopTolerance = 0.016;

bool IsOddNumber(std::string_view number) {
    if (number.empty()) return false;
    switch (number.back()) {
    case '1':
    case '3':
    case '5':
    case '7':
    case '9':
        return true;
    default:
        return false;
    }
}

void AppendRemark(std::string& remarks, std::string_view piece) {
    if (piece.empty()) return;
    if (!remarks.empty()) remarks += "; ";
    remarks += piece;
}

} // namespace

const TrainRow& TrainListHeaders() {
    static const TrainRow headers = {"rodzaj", "nieparz.", "parz.", "odj.s.", "prz.",
                                     "tor",    "post.",    "odj.",  "prz.s.", "relacja, uwagi"};
    return headers;
}

const std::array<int, kTrainListColumns>& TrainListColumnWidths() {
    static const std::array<int, kTrainListColumns> widths = {50, 45, 45, 35, 36, 29, 29, 35, 36, 100};
    return widths;
}

std::string StopText(const TTrain& train) {
    // The stop is a 32-bit float at every step; the comparisons and the seconds read its exact
    // value widened to double, so that 2.1 shows "2,6" and not "2,5".
    float s = ParseDecimal(train.PlannedStop, -1.0f);
    if (s == -1.0f && !train.Arrival.empty() && !train.Departure.empty()) {
        const auto arrival = ParseTime(train.Arrival);
        const auto departure = ParseTime(train.Departure);
        if (arrival && departure) s = static_cast<float>((*departure - *arrival) * 1440.0);
    }
    if (s == -1.0f) s = 0.0f;
    // Below -2^24 a float step of 1440 can round back to the same value and the loop would
    // never end; there the day is taken off at once (above it every step is exact anyway).
    if (s < -16777216.0f) s = static_cast<float>(std::fmod(static_cast<double>(s), 1440.0));
    while (s < 0.0f)
        s = s + 1440.0f;

    const double exact = s;
    if (exact <= kStopTolerance) return {};
    // From 2^53 on every float is a whole number too large for int64: its exact digits.
    if (exact >= 9007199254740992.0) {
        char digits[64];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, exact, std::chars_format::fixed, 0).ptr;
        return std::string(digits, end);
    }
    const int64_t nearest = RoundHalfEven(exact);
    if (std::fabs(exact - static_cast<double>(nearest)) <= kStopTolerance) return std::to_string(nearest);
    const double whole = std::floor(exact);
    const int64_t seconds = RoundHalfEven((exact - whole) * 60.0);
    return std::to_string(static_cast<int64_t>(whole)) + "," + std::to_string(seconds);
}

std::string RemarksText(const TTrain& train) {
    std::string remarks = train.TrainName.str();
    AppendRemark(remarks, train.ExtraInfo);
    AppendRemark(remarks, train.OperatingRemarks);
    if (!train.Cargo.empty())
        AppendRemark(remarks, "\xB3"
                              "adunek: " +
                                  train.Cargo);
    if (remarks.empty()) return {};
    return " (" + remarks + ")";
}

std::string TrainCellText(const TTrain& train, int column) {
    switch (column) {
    case 0:
        return train.Category.str();
    case 1:
        return IsOddNumber(train.Number) ? train.Number.str() : std::string();
    case 2:
        return IsOddNumber(train.Number) ? std::string() : train.Number.str();
    case 3:
        return train.PrevStationDeparture.str();
    case 4:
        return train.Arrival.str();
    case 5:
        return train.StationTrack.str();
    case 6:
        return StopText(train);
    case 7:
        return train.Departure.str();
    case 8:
        return train.NextStationArrival.str();
    case 9:
        return train.RelationFrom + " - " + train.RelationTo + RemarksText(train);
    default:
        return {};
    }
}

TrainRow TrainRowTexts(const TTrain& train) {
    TrainRow row;
    for (int column = 0; column < kTrainListColumns; ++column)
        row[static_cast<size_t>(column)] = TrainCellText(train, column);
    return row;
}

} // namespace roz
