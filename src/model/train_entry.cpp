// The rules of what may become a train, the start-up record and the route box after a load.
#include "model/train_entry.h"

#include <unordered_map>

namespace roz {

const TTrain& StartUpTrain() {
    static const TTrain train = [] {
        TTrain start;
        start.Category = "ROPJr";
        start.TrainType = "Sta\xb3"
                          "ego kursowania"; // "Stałego kursowania" in code page 1250
        start.TimetableKind = "Roczny";
        start.OutOfGaugeChance = "0";
        start.DangerousGoodsChance = "0";
        start.LineTracks = "1";
        start.DispatchDays = "1-5";
        start.RunningDaysCode = "D";
        start.StopType = "ph";
        start.ArrivalChance = "100";
        start.EarlyChance = "2";
        start.DelayChance = "10";
        start.MaxEarly = "5";
        start.MaxDelay = "120";
        start.ChartCategory = 4; // "osobowy"
        start.Consist = "EN57,13,2";
        return start;
    }();
    return train;
}

std::optional<std::string> MissingEntryMessage(const TTrain& train) {
    // "ź" is byte 0x9F in code page 1250.
    if (train.Number.empty()) return "Wprowad\x9f numer.";
    if (train.PrevStationDeparture.empty() && train.Arrival.empty() && train.NextStationArrival.empty() &&
        train.Departure.empty() && train.FromPostDeparture.empty())
        return "Wprowad\x9f godzin\xea."; // "ę" is 0xEA
    if (!train.FromPostDeparture.empty() && train.FromPost.empty())
        return "Wprowad\x9f oznaczenie posterunku.";
    return std::nullopt;
}

char UnpairedQuote(std::string_view value) {
    char open = 0;
    for (const char c : value) {
        if (open != 0) {
            if (c == open) open = 0;
        } else if (c == '\'' || c == '"') {
            open = c;
        }
    }
    return open;
}

bool LineTracksReadAsHeader(const TTrain& train) {
    return train.LineTracks == "info";
}

std::optional<std::string> RouteDefinitionAfterLoad(std::string_view stationBefore,
                                                    const std::vector<std::string>& headerStations,
                                                    const StationLookup& lookup) {
    std::unordered_map<std::string_view, std::optional<std::string>> found;
    std::optional<std::string> route;
    std::string_view shown = stationBefore;
    auto setStation = [&](std::string_view station) {
        if (station == shown) return; // the same text raises no change
        shown = station;
        auto known = found.find(station);
        if (known == found.end()) known = found.emplace(station, lookup(station)).first;
        if (known->second) route = known->second;
    };
    static const TimetableHeader reset;
    setStation(reset.Station);
    for (const std::string& station : headerStations)
        setStation(station);
    return route;
}

std::optional<std::string> RouteDefinitionAfterLoad(std::string_view stationBefore,
                                                    const std::vector<std::string>& headerStations,
                                                    const std::vector<RouteDefinition>& entries) {
    // An ordinary file has one header line: the reset station and the file's are looked up, and
    // walking the entries twice costs less than making the index (a tenth of it at 100 000
    // entries). From the fifth distinct station on, the index.
    constexpr size_t kWalks = 4;
    size_t walks = 0;
    std::optional<RouteDefinitionIndex> index;
    return RouteDefinitionAfterLoad(stationBefore, headerStations, [&](std::string_view station) {
        if (!index && walks < kWalks) {
            ++walks;
            return LookupRouteDefinition(station, entries);
        }
        if (!index) index.emplace(entries);
        return index->Lookup(station);
    });
}

} // namespace roz
