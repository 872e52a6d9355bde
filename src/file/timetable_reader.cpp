// Reading a .roz file: line splitting, the header line and the train lines.
#include "file/timetable_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "file/atomic_file.h"
#include "file/tokens.h"
#include "model/numbers.h"

namespace roz {

namespace {

[[noreturn]] void ThrowMissingToken(size_t position) {
    throw std::runtime_error("List index out of bounds (" + std::to_string(position) + ")");
}

using Tokens = std::vector<std::string_view>;

int32_t ReadInteger(std::string_view token) {
    if (auto value = ParseInteger(token)) return *value;
    throw std::runtime_error("'" + std::string(token) + "' is not a valid integer value");
}

void ReadHeaderLine(const Tokens& tokens, TimetableHeader& header) {
    auto token = [&](size_t position) {
        if (position >= tokens.size()) ThrowMissingToken(position);
        return tokens[position];
    };
    header.Station = DecodeToken(token(1));
    std::string yearOrDate = DecodeToken(token(2));
    if (yearOrDate.size() == 10) {
        header.Year = yearOrDate.substr(6, 4);
        header.WeekStartDate = std::move(yearOrDate);
    } else {
        header.Year = std::move(yearOrDate);
    }
    header.Author = DecodeToken(token(3));
    header.Description = DecodeToken(token(4));
}

std::string AbsoluteIntegerText(std::string text) {
    auto value = ParseInteger(text);
    if (!value) return text;
    // Widened first: the absolute value of the smallest 32-bit integer does not fit in 32 bits.
    return std::to_string(std::llabs(static_cast<long long>(*value)));
}

void ReadTrainLine(const Tokens& tokens, TTrain& train) {
    const auto& table = TrainLineTable();
    for (size_t position = 0; position < table.size(); ++position) {
        const TrainToken& entry = table[position];
        if (entry.Kind == TokenKind::Constant) continue;
        if (position >= tokens.size()) {
            if (position < static_cast<size_t>(kRequiredTrainTokens)) ThrowMissingToken(position);
            return; // the optional tail stays empty
        }
        const std::string_view token = tokens[position];
        switch (entry.Kind) {
        case TokenKind::Text:
            DecodeTokenInto(token, train.*entry.Text);
            break;
        case TokenKind::MaxEarly:
            train.*entry.Text = AbsoluteIntegerText(DecodeToken(token));
            break;
        case TokenKind::Bool:
            train.*entry.Flag = token == "1";
            break;
        case TokenKind::Int:
            train.*entry.Integer = ReadInteger(token);
            break;
        case TokenKind::Constant:
            break;
        }
    }
}

// Room for every line to be a train (lines end in LF, or in CR alone), but never for more
// trains than the bytes can hold: a text of blank lines must not reserve gigabytes.
// memchr compares many bytes at once; counting byte by byte cost a tenth of reading a file.
size_t CountByte(std::string_view bytes, char mark) {
    size_t count = 0;
    for (size_t at = 0; at < bytes.size(); ++count) {
        const void* found = std::memchr(bytes.data() + at, mark, bytes.size() - at);
        if (!found) break;
        at = static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) + 1;
    }
    return count;
}

size_t TrainCountEstimate(std::string_view bytes) {
    size_t lines = CountByte(bytes, '\n');
    if (lines == 0) lines = CountByte(bytes, '\r');
    constexpr size_t shortestTrainLine = 2 * kRequiredTrainTokens - 1; // one-byte tokens
    return std::min(lines + 1, bytes.size() / shortestTrainLine + 1);
}

} // namespace

Timetable ReadTimetable(std::string_view bytes) {
    // A NUL byte ends the text. A view without bytes has a null pointer, which memchr must not get.
    if (const void* nul = bytes.empty() ? nullptr : std::memchr(bytes.data(), '\0', bytes.size())) {
        bytes = bytes.substr(0, static_cast<const char*>(nul) - bytes.data());
    }

    Timetable timetable;
    timetable.Header = TimetableHeader{};
    timetable.Header.Year.clear();

    timetable.Trains.reserve(TrainCountEstimate(bytes));
    Tokens tokens; // reused: one allocation for the whole text
    // The next CR and the next LF, each found by memchr only once it has been passed, so that
    // a text of one kind of line end is not searched again for the other at every line.
    auto next = [&bytes](char mark, size_t from) {
        if (from >= bytes.size()) return bytes.size();
        const void* found = std::memchr(bytes.data() + from, mark, bytes.size() - from);
        return found ? static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) : bytes.size();
    };
    size_t nextCr = next('\r', 0);
    size_t nextLf = next('\n', 0);
    size_t start = 0;
    while (start < bytes.size()) {
        if (nextCr < start) nextCr = next('\r', start);
        if (nextLf < start) nextLf = next('\n', start);
        const size_t end = std::min(nextCr, nextLf);
        std::string_view line = bytes.substr(start, end - start);
        // CR LF is one line end; a lone CR or LF is one too.
        start = end + 1;
        if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }

        SplitTokenViews(line, ' ', tokens, kTrainLineTokens);
        if (tokens.empty()) continue;
        if (tokens[0] == "info") {
            ReadHeaderLine(tokens, timetable.Header);
        } else {
            ReadTrainLine(tokens, timetable.Trains.emplace_back());
        }
    }
    return timetable;
}

Timetable LoadTimetableFile(const std::filesystem::path& path) {
    return ReadTimetable(ReadWholeFile(path));
}

} // namespace roz
