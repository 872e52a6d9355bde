// The document's one computation of its own: the time by which trains are ordered.
#include "model/train.h"

#include "model/numbers.h"

namespace roz {

double TrainSortTime(const TTrain& train) {
    for (const TrainText* text :
         {&train.Arrival, &train.Departure, &train.PrevStationDeparture, &train.NextStationArrival}) {
        if (const auto value = ParseTime(*text)) return *value;
    }
    return 0.0;
}

} // namespace roz
