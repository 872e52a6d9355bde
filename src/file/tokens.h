// Token encoding of the timetable file and the one table of a train line's 49 tokens.
#pragma once

#include <string>
#include <string_view>

namespace roz {

// Every space becomes "_", then an empty result becomes "none".
std::string EncodeToken(std::string_view text);

// "none" becomes empty, then every "_" becomes a space.
std::string DecodeToken(std::string_view token);

} // namespace roz
