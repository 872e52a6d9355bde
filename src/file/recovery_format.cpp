// The recovery file's bytes: a mark line, then every value as its length, ":" and its bytes.
#include "file/recovery_format.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "file/tokens.h"

namespace roz {

namespace {

constexpr std::string_view kMark = "ZEVO-ROZKLAD-ODZYSK 3\n";
// The version before the route definition was kept: still read.
constexpr std::string_view kMarkWithoutRoute = "ZEVO-ROZKLAD-ODZYSK 2\n";

// Writes the length in decimal, a colon, then the raw bytes: "abc" becomes "3:abc" and an empty
// value "0:". Because the reader goes by the length, the bytes may hold colons, newlines or NULs.
void AppendValue(std::string& out, std::string_view value) {
    char digits[24];
    // Twenty-four characters are more than the twenty digits of the largest size_t, so to_chars
    // always has room here.
    const auto result = std::to_chars(digits, digits + sizeof digits, value.size());
    // By pointer and length: the pair of pointers goes through replace(), which GCC 12 at -O3
    // reports as an overlapping copy (-Wrestrict) that cannot happen.
    out.append(digits, static_cast<size_t>(result.ptr - digits));
    out += ':';
    out += value;
}

// A number is stored as a value holding its decimal text, so -5 becomes "2:-5".
void AppendNumber(std::string& out, long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    AppendValue(out, std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

// The five header fields are written in this order, and ParseRecoveryText reads them back in the
// same order.
void AppendHeader(std::string& out, const TimetableHeader& header) {
    for (const std::string* value :
         {&header.Station, &header.Year, &header.WeekStartDate, &header.Author, &header.Description})
        AppendValue(out, *value);
}

[[noreturn]] void Damaged() {
    // Code page 1250.
    throw std::runtime_error("Plik odzyskiwania jest uszkodzony");
}

// Reads the bytes after the mark one value at a time. The views it returns point into the caller's
// bytes and live only as long as those.
class Cursor {
  public:
    explicit Cursor(std::string_view bytes) : rest_(bytes) {}

    // Parses the length digits and requires a colon after them, followed by at least that many
    // bytes. "3:abcX" returns "abc" and leaves "X". A minus sign, missing digits or a length too
    // large for size_t all end in Damaged.
    std::string_view Value() {
        size_t length = 0;
        const auto result = std::from_chars(rest_.data(), rest_.data() + rest_.size(), length);
        if (result.ec != std::errc() || result.ptr == rest_.data()) Damaged();
        const size_t digits = static_cast<size_t>(result.ptr - rest_.data());
        // Only the form the writer gives: no leading zeros.
        if ((digits > 1 && rest_[0] == '0') || digits >= rest_.size() || rest_[digits] != ':' ||
            rest_.size() - digits - 1 < length)
            Damaged();
        const std::string_view value = rest_.substr(digits + 1, length);
        rest_.remove_prefix(digits + 1 + length);
        return value;
    }

    // Accepts only the exact text that to_chars would print for a value within [low, high]. "01"
    // and "-0" reprint differently and are refused.
    long long Number(long long low, long long high) {
        const std::string_view text = Value();
        long long value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < low ||
            value > high)
            Damaged();
        char digits[24];
        const auto canonical = std::to_chars(digits, digits + sizeof digits, value);
        if (std::string_view(digits, static_cast<size_t>(canonical.ptr - digits)) != text) Damaged();
        return value;
    }

    bool AtEnd() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

} // namespace

// Writes the mark, the name, the time, Exists, the five identity numbers, the header, the route
// and the count. ParseRecoveryText reads them in exactly this order.
void AppendRecoveryPreamble(std::string& out, std::string_view fileName, std::string_view savedAt,
                            const TimetableHeader& header, size_t trainCount, const FileIdentity& fileState,
                            std::string_view routeDefinition) {
    out += kMark;
    AppendValue(out, fileName);
    AppendValue(out, savedAt);
    // The unsigned values as the signed numbers of the same bits: one form for every number.
    AppendNumber(out, fileState.Exists ? 1 : 0);
    // Each uint64_t is cast to long long with its bits unchanged, so UINT64_MAX is written as
    // "-1". The reader casts it back.
    for (const uint64_t value : {fileState.Size, static_cast<uint64_t>(fileState.ModifiedNs),
                                 fileState.Device, fileState.Inode, fileState.Hash})
        AppendNumber(out, static_cast<long long>(value));
    AppendHeader(out, header);
    AppendValue(out, routeDefinition);
    // The count is written before any train. The slices passed to AppendRecoveryTrains must add up
    // to exactly this many trains, or the parser finds the file damaged.
    AppendNumber(out, static_cast<long long>(trainCount));
}

// Writes every non-Constant token of each train in table order. The parser skips Constant tokens
// in the same way.
void AppendRecoveryTrains(std::string& out, const TrainVector& trains, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        const TTrain& train = trains[i];
        for (const TrainToken& entry : TrainLineTable()) {
            switch (entry.Kind) {
            case TokenKind::Text:
            case TokenKind::MaxEarly:
                AppendValue(out, train.*entry.Text);
                break;
            case TokenKind::Bool:
                AppendValue(out, train.*entry.Flag ? "1" : "0");
                break;
            case TokenKind::Int:
                AppendNumber(out, train.*entry.Integer);
                break;
            case TokenKind::Constant:
                break;
            }
        }
    }
}

std::string BuildRecoveryText(const RecoveredDocument& recovered) {
    std::string out;
    const TrainVector& trains = recovered.Document.Trains;
    AppendRecoveryPreamble(out, recovered.FileName, recovered.SavedAt, recovered.Document.Header,
                           trains.size(), recovered.FileState, recovered.RouteDefinition.value_or(""));
    AppendRecoveryTrains(out, trains, 0, trains.size());
    return out;
}

RecoveredDocument ParseRecoveryText(std::string_view bytes) {
    // A shorter input gives a shorter substr, which compares unequal to both marks and so is
    // Damaged.
    const bool withRoute = bytes.substr(0, kMark.size()) == kMark;
    if (!withRoute && bytes.substr(0, kMarkWithoutRoute.size()) != kMarkWithoutRoute) Damaged();
    // Both marks have the same length, so the cursor starts at the same offset for either version.
    static_assert(kMark.size() == kMarkWithoutRoute.size());
    Cursor cursor(bytes.substr(kMark.size()));
    RecoveredDocument recovered;
    recovered.FileName = cursor.Value();
    // The name of a file the document is saved to again: a path from wherever the editor
    // happens to start, or one the system cannot even name, is no such file.
    if (!recovered.FileName.empty() &&
        (recovered.FileName.front() != '/' || recovered.FileName.find('\0') != std::string::npos))
        Damaged();
    recovered.SavedAt = cursor.Value();
    FileIdentity& state = recovered.FileState;
    state.Exists = cursor.Number(0, 1) == 1;
    // Reads the full signed range and casts it back to uint64_t, reversing the cast in
    // AppendRecoveryPreamble.
    const auto bits = [&cursor] { return static_cast<uint64_t>(cursor.Number(LLONG_MIN, LLONG_MAX)); };
    state.Size = bits();
    state.ModifiedNs = static_cast<int64_t>(bits());
    state.Device = bits();
    state.Inode = bits();
    state.Hash = bits();
    TimetableHeader& header = recovered.Document.Header;
    for (std::string* value :
         {&header.Station, &header.Year, &header.WeekStartDate, &header.Author, &header.Description})
        *value = cursor.Value();
    // In a version 2 file the optional stays empty.
    if (withRoute) recovered.RouteDefinition = cursor.Value();
    // Every value takes at least two bytes ("0:"): a count the bytes cannot hold is refused
    // before anything is made for it.
    size_t values = 0;
    for (const TrainToken& entry : TrainLineTable())
        values += entry.Kind != TokenKind::Constant;
    // With 40 values per train and 8000 bytes in all, the count can be at most 100.
    const long long count = cursor.Number(0, static_cast<long long>(bytes.size() / (2 * values)));
    TrainVector& trains = recovered.Document.Trains;
    trains.reserve(WithRoomToAdd(static_cast<size_t>(count)));
    // Creates default trains, then overwrites them field by field. If any value fails, the
    // exception discards the whole document.
    trains.resize(static_cast<size_t>(count));
    for (TTrain& train : trains) {
        for (const TrainToken& entry : TrainLineTable()) {
            switch (entry.Kind) {
            case TokenKind::Text:
            case TokenKind::MaxEarly:
                train.*entry.Text = cursor.Value();
                break;
            case TokenKind::Bool:
                train.*entry.Flag = cursor.Number(0, 1) == 1;
                break;
            case TokenKind::Int:
                // The range check keeps the cast to int32_t exact.
                train.*entry.Integer = static_cast<int32_t>(cursor.Number(INT32_MIN, INT32_MAX));
                break;
            case TokenKind::Constant:
                break;
            }
        }
    }
    // Bytes left over after the last train make the file damaged, as a cut-off file already does.
    if (!cursor.AtEnd()) Damaged();
    return recovered;
}

} // namespace roz
