// What may become a train: the editor's start-up record, the entries "Dodaj" and "Aktualizuj"
// require, the values a timetable file cannot give back, and the route definition the route
// box holds after a load. The editor and roz both decide by these.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/route_definitions.h"
#include "model/train.h"

namespace roz {

// The record the train editor holds at start-up; "Dodaj" stores it when nothing is changed.
const TTrain& StartUpTrain();

// The route definition box's start-up text; the station box starts with TimetableHeader{}.Station.
inline constexpr std::string_view kStartRouteDefinition = "Sl,5;Ls,4,Bk,5";

// The first entry "Dodaj" and "Aktualizuj" miss ("Wprowadź numer.", "Wprowadź godzinę.",
// "Wprowadź oznaczenie posterunku."), in code page 1250; nothing when the record may be stored.
std::optional<std::string> MissingEntryMessage(const TTrain& train);

// The quote (' or ") that a value leaves open, 0 when none: the reader would run on to the
// next such quote of the line, so the file could not give the value back.
char UnpairedQuote(std::string_view value);

// A line that opens with "info" is read as the header, and LineTracks opens a train's line.
bool LineTracksReadAsHeader(const TTrain& train);

// The definition a load puts into the route definition box; nothing when the box keeps its
// text. The station box goes from `stationBefore` through the reader's reset value and each
// header line's station in file order; every change of it looks the station up, and the last
// definition found is the one the box holds. Each distinct station is looked up once, through
// one index of the entries: a file of many header lines and a long szlaki.tmp cost their lines
// plus their entries, not one by the other.
std::optional<std::string> RouteDefinitionAfterLoad(std::string_view stationBefore,
                                                    const std::vector<std::string>& headerStations,
                                                    const std::vector<RouteDefinition>& entries);
// The same with the lookup given: called once for each distinct station the box takes.
using StationLookup = std::function<std::optional<std::string>(std::string_view station)>;
std::optional<std::string> RouteDefinitionAfterLoad(std::string_view stationBefore,
                                                    const std::vector<std::string>& headerStations,
                                                    const StationLookup& lookup);

} // namespace roz
