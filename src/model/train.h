// The train record and the timetable document: plain data, held by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/train_text.h"

namespace roz {

// One train of the timetable. Texts hold code page 1250 bytes exactly as typed or read;
// a default record (every text empty, integers 0, booleans false) is the reader's empty record.
struct TTrain {
    int32_t Color = 0; // red in the lowest byte, then green, then blue
    TrainText Category;
    TrainText Number;
    TrainText AnnouncementText;
    TrainText TrainName;
    TrainText PrevStationDeparture;
    TrainText Arrival;
    TrainText StationTrack;
    TrainText Departure;
    TrainText NextStationArrival;
    TrainText RelationFrom;
    TrainText RelationTo;
    TrainText ExtraInfo;
    TrainText Cargo;
    TrainText OperatingRemarks;
    TrainText TrainType;
    TrainText TimetableKind;
    TrainText OutOfGaugeChance;
    TrainText DangerousGoodsChance;
    TrainText FromPost;
    TrainText ToPost;
    TrainText FromPostDeparture;
    TrainText ExitSpeed;
    TrainText LineTracks;
    TrainText DispatchDays;
    TrainText RunningDaysCode;
    TrainText PlannedStop;
    TrainText StopType;
    bool FromPostToKm = false;
    TrainText ArrivalChance;
    TrainText EarlyChance;
    TrainText DelayChance;
    TrainText MaxEarly;
    TrainText MaxDelay;
    TrainText StockFromNumber;
    TrainText StockFromDelay;
    int32_t ChartCategory = 0; // index into the chart category list, -1 when none
    TrainText NumberChange;
    TrainText W4Ident;
    TrainText ExitSignal;
    TrainText EntrySignal;
    TrainText Consist;
    bool ShowInExtract = false;
    bool ShowInSwdr = false;
    bool Accounted = false;

    bool operator==(const TTrain&) const = default;
};

// The list every document, change and copy of trains is held in.
using TrainVector = std::vector<TTrain>;

// How many records a list read from a file reserves for `count` trains: some room beyond them,
// so that the first trains an author adds after opening a file move no record. Without it the
// first "Dodaj" in 100 000 trains moved them all into new memory (0.6 s). Room never used is
// never written, so no page of it is made present.
inline size_t WithRoomToAdd(size_t count) noexcept {
    return count + count / 16 + 64;
}

// The five header values. Defaults are the editor's start-up texts.
struct TimetableHeader {
    std::string Station = "Tw";
    std::string Year = "2014";
    std::string WeekStartDate = "dd.mm.rrrr"; // this text itself means "no date set"
    std::string Author;
    std::string Description;

    bool operator==(const TimetableHeader&) const = default;
};

inline constexpr const char* kUnsetWeekStartDate = "dd.mm.rrrr";

// The document as it is stored in a file: the header and the trains in order.
struct Timetable {
    TimetableHeader Header;
    TrainVector Trains;

    bool operator==(const Timetable&) const = default;
};

// The time by which trains are ordered: the first valid of Arrival, Departure,
// PrevStationDeparture and NextStationArrival, as a fraction of a day; 0 when none is valid.
double TrainSortTime(const TTrain& train);

} // namespace roz
