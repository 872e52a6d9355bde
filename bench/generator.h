// A seeded generator of realistic timetables for the benchmarks: times across the day, a few
// neighbouring posts, consists, Polish names and remarks in code page 1250.
#pragma once

#include "model/train.h"

#include <cstdint>
#include <string>
#include <vector>

namespace roz::bench {

// The route definitions the benchmarks draw: 4 and 10 sections around the station.
inline constexpr const char* kRoute4 = "Sl,5,Kr,6;Ls,4,Bk,5";
inline constexpr const char* kRoute10 = "Sl,5,Kr,6,Wo,4,Pa,7,Zd,3;Ls,4,Bk,5,Mi,6,Gr,3,Ch,5";

// The post abbreviations of a route definition, in order (lengths dropped).
std::vector<std::string> PostsOf(const std::string& routeDefinition);

// `count` trains over the given posts; the same seed always gives the same timetable.
// About one train in fifty names a post outside the route, as real timetables do.
Timetable GenerateTimetable(int count, const std::vector<std::string>& posts, uint64_t seed = 20140106);

// The timetable with the posts of kRoute4.
Timetable GenerateTimetable(int count);

// UTF-8 text with Polish letters as code page 1250 bytes (other letters are ASCII).
std::string Cp1250(const char* utf8);

} // namespace roz::bench
