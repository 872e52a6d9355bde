// The texts of the train list: the ten cells of a train's row and the column headers.
#pragma once

#include <array>
#include <string>

#include "model/train.h"

namespace roz {

inline constexpr int kTrainListColumns = 10;
using TrainRow = std::array<std::string, kTrainListColumns>;

// The header texts of the ten columns ("rodzaj", "nieparz.", ...), cp1250 bytes.
const TrainRow& TrainListHeaders();

// The widths of the ten columns at start-up, in pixels.
const std::array<int, kTrainListColumns>& TrainListColumnWidths();

// The planned or computed stop in minutes ("5", "2,30", empty).
std::string StopText(const TTrain& train);

// " (name; extra; remarks; ładunek: cargo)" or empty.
std::string RemarksText(const TTrain& train);

// The ten cells of a train's row.
TrainRow TrainRowTexts(const TTrain& train);

// One cell, without building the others (what the list's view asks for).
std::string TrainCellText(const TTrain& train, int column);

} // namespace roz
