// The rules of what may become a train, the start-up record and the route box after a load.
#include "model/train_entry.h"

#include <unordered_map>

namespace roz {

const TTrain& StartUpTrain() {
    static const TTrain train = [] {
        // Assigned as string literals ("0"s moves a string in): GCC 12 at -O3 reports the
        // assignment of a one-character C string as an overlapping copy of 2^63 bytes
        // (-Wrestrict), which breaks a Release build with warnings as errors.
        using namespace std::string_literals;
        TTrain start;
        start.Category = "ROPJr"s;
        start.TrainType = "Sta\xb3"
                          "ego kursowania"; // "Stałego kursowania" in code page 1250
        start.TimetableKind = "Roczny"s;
        start.OutOfGaugeChance = "0"s;
        start.DangerousGoodsChance = "0"s;
        start.LineTracks = "1"s;
        start.DispatchDays = "1-5"s;
        start.RunningDaysCode = "D"s;
        start.StopType = "ph"s;
        start.ArrivalChance = "100"s;
        start.EarlyChance = "2"s;
        start.DelayChance = "10"s;
        start.MaxEarly = "5"s;
        start.MaxDelay = "120"s;
        start.ChartCategory = 4; // "osobowy"
        start.Consist = "EN57,13,2"s;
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
