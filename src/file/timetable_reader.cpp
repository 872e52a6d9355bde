// Reading a .roz file: line splitting, the header line and the train lines.
#include "file/timetable_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "file/atomic_file.h"
#include "file/tokens.h"
#include "model/cp1250.h"
#include "model/numbers.h"
#include "model/text.h"

namespace roz {

namespace {

[[noreturn]] void ThrowMissingToken(size_t position) {
    throw std::runtime_error("List index out of bounds (" + std::to_string(position) + ")");
}

using Tokens = LineTokens;

int32_t ReadInteger(std::string_view token) {
    if (auto value = ParseInteger(token)) return *value;
    throw std::runtime_error("'" + QuotedValue(token) + "' is not a valid integer value");
}

// Underscores read as spaces, 16 bytes at a time.
#ifdef __SSE2__
inline __m128i DecodeSixteen(const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i underscores = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
    return _mm_or_si128(_mm_andnot_si128(underscores, bytes), _mm_and_si128(underscores, _mm_set1_epi8(' ')));
}
#endif

// The rare long token, or one at the very end of the text: kept apart from ReadText, so that
// the short path stays small enough to sit in the loop over a line's tokens.
[[gnu::noinline]] void ReadTextByBytes(std::string_view token, TrainText& text) {
    text.assign(token);
    char* const bytes = text.data();
    const size_t size = text.size();
#ifdef __SSE2__
    // Names, relations and remarks: 16 bytes at a time, the last 16 taken again where the size is
    // no multiple of 16 (decoding a byte twice changes nothing).
    if (size >= 16) {
        auto decode16 = [](char* at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), DecodeSixteen(at)); };
        for (size_t at = 0; at + 16 <= size; at += 16)
            decode16(bytes + at);
        if (size % 16 != 0) decode16(bytes + size - 16);
        return;
    }
#endif
    std::replace(bytes, bytes + size, '_', ' ');
}

// DecodeTokenInto for a text of a fresh record, which "none" leaves empty as it is. The text
// read ends at `end`; with `Roomy`, the caller knows 16 bytes can be read from the token's start.
// A short token is decoded 16 bytes at once where that many can be read, since a loop over its few
// bytes cost a mispredicted branch for every token.
template <bool Roomy = false> inline void ReadText(std::string_view token, const char* end, TrainText& text) {
    if (token.size() == 4 && std::memcmp(token.data(), "none", 4) == 0) return;
#ifdef __SSE2__
    if (token.size() <= TrainText::kShortBytes && (Roomy || end - token.data() >= 16)) {
        alignas(16) char decoded[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(decoded), DecodeSixteen(token.data()));
        text.AssignShort(decoded, token.size());
        return;
    }
#else
    static_cast<void>(end);
#endif
    ReadTextByBytes(token, text);
}

// The last header line sets four values; the last one in the date form, the week's start.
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

// Digits alone, without a needless leading zero: their own absolute value.
bool IsAbsoluteIntegerText(std::string_view text) {
    return !text.empty() && text.size() <= 9 && (text[0] != '0' || text.size() == 1) &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text that reads as an integer becomes the digits of its absolute value; any other stays.
[[gnu::noinline]] void MakeAbsoluteInteger(TrainText& text) {
    if (text.empty() || IsAbsoluteIntegerText(text)) return;
    if (auto value = ParseInteger(text))
        // Widened first: the absolute value of the smallest 32-bit integer does not fit in 32 bits.
        text = std::to_string(std::llabs(static_cast<long long>(*value)));
}

// One token of a train line into its field of a fresh record.
[[gnu::always_inline]] inline void ReadTrainToken(const TrainToken& entry, std::string_view token,
                                                  const char* end, TTrain& train) {
    switch (entry.Kind) {
    case TokenKind::Text:
        ReadText(token, end, train.*entry.Text);
        break;
    case TokenKind::MaxEarly:
        ReadText(token, end, train.*entry.Text);
        // The token of a written file is its text already.
        if (!IsAbsoluteIntegerText(token)) MakeAbsoluteInteger(train.*entry.Text);
        break;
    case TokenKind::Bool:
        train.*entry.Flag = token.size() == 1 && token[0] == '1';
        break;
    case TokenKind::Int:
        train.*entry.Integer = ReadInteger(token);
        break;
    case TokenKind::Constant:
        break;
    }
}

// The positions of a line's plain texts in order, each with its field: most of a line, read in
// one loop with no test of kinds. The few other tokens are read first, each with its kind known
// when compiled; of all of them only an integer can refuse a line that has every required token,
// so the order in which the rest are read changes nothing.
struct TextPosition {
    size_t Position;
    TrainText TTrain::*Field;
};

constexpr size_t CountTokens(bool texts) {
    size_t count = 0;
    for (size_t position = 0; position < kTrainLine.size(); ++position) {
        const TokenKind kind = kTrainLine[position].Kind;
        if (texts ? kind == TokenKind::Text
                  : kind != TokenKind::Text && kind != TokenKind::Constant && position < kRequiredTrainTokens)
            ++count;
    }
    return count;
}

constexpr auto kTextPositions = [] {
    std::array<TextPosition, CountTokens(true)> positions{};
    size_t next = 0;
    for (size_t position = 0; position < kTrainLine.size(); ++position)
        if (kTrainLine[position].Kind == TokenKind::Text)
            positions[next++] = {position, kTrainLine[position].Text};
    return positions;
}();

constexpr auto kOtherPositions = [] {
    std::array<size_t, CountTokens(false)> positions{};
    size_t next = 0;
    for (size_t position = 0; position < kRequiredTrainTokens; ++position) {
        const TokenKind kind = kTrainLine[position].Kind;
        if (kind != TokenKind::Text && kind != TokenKind::Constant) positions[next++] = position;
    }
    return positions;
}();

// The optional tail is texts alone: the texts a line holds are then a count of the first.
static_assert(kTextPositions[kTextPositions.size() - 2].Position == kRequiredTrainTokens &&
              kTextPositions.back().Position == kRequiredTrainTokens + 1);

template <size_t... I>
void ReadOtherTokens(const Tokens& tokens, const char* end, TTrain& train, std::index_sequence<I...>) {
    (ReadTrainToken(kTrainLine[kOtherPositions[I]], tokens[kOtherPositions[I]], end, train), ...);
}

// A line short of the required tokens: read in order up to the first position missing, which
// refuses it (a token before it may refuse it first).
[[gnu::noinline]] void ReadShortTrainLine(const Tokens& tokens, const char* end, TTrain& train) {
    for (size_t position = 0; position < kTrainLine.size(); ++position) {
        const TrainToken& entry = kTrainLine[position];
        if (entry.Kind == TokenKind::Constant) continue;
        if (position >= tokens.size()) ThrowMissingToken(position);
        ReadTrainToken(entry, tokens[position], end, train);
    }
}

// Fills a default record from a line of the text that ends at `end`.
void ReadTrainLine(const Tokens& tokens, const char* end, TTrain& train) {
    if (tokens.size() < static_cast<size_t>(kRequiredTrainTokens))
        return ReadShortTrainLine(tokens, end, train);
    ReadOtherTokens(tokens, end, train, std::make_index_sequence<kOtherPositions.size()>());
    // Texts of the optional tail the line ends before stay empty.
    const size_t texts = kTextPositions.size() - (kTrainLineTokens - tokens.size());
    // Every token starts at or before the last one's end: when 16 bytes follow that, each short
    // token can be read 16 bytes at once without a test of its own.
    if (end - (tokens.Line + tokens.Ends[tokens.size() - 1]) >= 16) {
        for (size_t i = 0; i < texts; ++i)
            ReadText<true>(tokens[kTextPositions[i].Position], end, train.*kTextPositions[i].Field);
    } else {
        for (size_t i = 0; i < texts; ++i)
            ReadText(tokens[kTextPositions[i].Position], end, train.*kTextPositions[i].Field);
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

// Calls line(text) for every line of the bytes, line end excluded. CR LF is one line end; a
// lone CR or LF is one too.
template <typename Line> void ForEachLine(std::string_view bytes, Line line) {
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
        line(bytes.substr(start, end - start));
        start = end + 1;
        if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
}

// A line the reader refuses, and where it starts; its number is counted only then.
struct MalformedLine {
    std::string Message;
    const char* At;
};

// The number of the line that starts at `at`, from 1: the line ends before it, a CR LF
// counting once.
size_t LineNumberAt(std::string_view bytes, const char* at) {
    const std::string_view before = bytes.substr(0, static_cast<size_t>(at - bytes.data()));
    size_t line = 1 + CountByte(before, '\n');
    for (size_t cr = before.find('\r'); cr != std::string_view::npos; cr = before.find('\r', cr + 1))
        if (cr + 1 >= before.size() || before[cr + 1] != '\n') ++line;
    return line;
}

// Reads every line into the document; throws MalformedLine at the first line refused.
// `stations`, when given, receives the station of every header line (a repeat of the one before
// left out).
void ReadLines(std::string_view bytes, Timetable& timetable, std::vector<std::string>* stations) {
    Tokens tokens;
    const char* const end = bytes.data() + bytes.size();
    ForEachLine(bytes, [&](std::string_view line) {
        // Nothing past the last token a line can use is cut: a line of a million tokens costs
        // no more than one of fifty.
        SplitLineTokens(line, tokens);
        if (tokens.empty()) return;
        try {
            if (tokens[0] == "info") {
                ReadHeaderLine(tokens, timetable.Header);
                if (stations && (stations->empty() || stations->back() != timetable.Header.Station))
                    stations->push_back(timetable.Header.Station);
            } else {
                ReadTrainLine(tokens, end, timetable.Trains.emplace_back());
            }
        } catch (const std::runtime_error& error) {
            throw MalformedLine{error.what(), line.data()};
        }
    });
}

} // namespace

Timetable ReadTimetable(std::string_view bytes, const ReadOptions& options) {
    // A NUL byte ends the text. A view without bytes has a null pointer, which memchr must not get.
    if (const void* nul = bytes.empty() ? nullptr : std::memchr(bytes.data(), '\0', bytes.size()))
        bytes = bytes.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()));
    Timetable timetable;
    timetable.Header = TimetableHeader{};
    timetable.Header.Year.clear();
    timetable.Trains.reserve(WithRoomToAdd(TrainCountEstimate(bytes)));
    std::vector<std::string> stations;
    try {
        ReadLines(bytes, timetable, options.HeaderStations ? &stations : nullptr);
    } catch (const MalformedLine& malformed) {
        throw TimetableFormatError(malformed.Message, LineNumberAt(bytes, malformed.At));
    }
    if (options.HeaderStations) *options.HeaderStations = std::move(stations);
    return timetable;
}

namespace {

// The file's text read; a malformed line is named by the file and its number as a second line
// after the reader's message as the error box shows it, so that the user can find the line in
// a file of thousands.
Timetable ReadTimetableOfFile(const std::filesystem::path& path, std::string_view bytes,
                              const ReadOptions& options) {
    try {
        return ReadTimetable(bytes, options);
    } catch (const TimetableFormatError& error) {
        throw std::runtime_error(WithFullStop(error.what()) +
                                 "\nPlik: " + Utf8ToCp1250ForMessage(path.filename().string()) + ", wiersz " +
                                 std::to_string(error.Line()) + ".");
    }
}

} // namespace

Timetable LoadTimetableFile(const std::filesystem::path& path, std::vector<std::string>* headerStations) {
    ReadOptions options;
    options.HeaderStations = headerStations;
    return ReadTimetableOfFile(path, ReadWholeFile(path), options);
}

Timetable LoadTimetableFile(const std::filesystem::path& path, FileIdentity& identity,
                            std::vector<std::string>* headerStations) {
    const std::string bytes = ReadWholeFile(path);
    ReadOptions options;
    options.HeaderStations = headerStations;
    Timetable timetable = ReadTimetableOfFile(path, bytes, options);
    identity = IdentityOfContent(path, bytes);
    return timetable;
}

} // namespace roz
