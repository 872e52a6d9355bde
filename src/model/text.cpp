// Text helpers: Polish case folding, byte order, token splitting, rounding and message texts.
#include "model/text.h"

#include <array>
#include <cmath>

namespace roz {

namespace {

// The nine Polish capitals of code page 1250 and their small letters.
unsigned char FoldPolishByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0xA5:
        return 0xB9; // Ą
    case 0xC6:
        return 0xE6; // Ć
    case 0xCA:
        return 0xEA; // Ę
    case 0xA3:
        return 0xB3; // Ł
    case 0xD1:
        return 0xF1; // Ń
    case 0xD3:
        return 0xF3; // Ó
    case 0x8C:
        return 0x9C; // Ś
    case 0x8F:
        return 0x9F; // Ź
    case 0xAF:
        return 0xBF; // Ż
    default:
        return c;
    }
}

} // namespace

std::string FoldPolish(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = static_cast<char>(FoldPolishByte(static_cast<unsigned char>(c)));
    return folded;
}

int CompareBytes(std::string_view a, std::string_view b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

void SplitTokenViews(std::string_view text, char separator, std::vector<std::string_view>& tokens,
                     size_t limit) {
    tokens.clear();
    // One table look-up per byte: a train line is some fifty short tokens, and comparing every
    // byte with five marks cost more than the rest of reading the line.
    static constexpr std::array<bool, 256> kLineMarks = [] {
        std::array<bool, 256> marks{};
        for (const char c : {'\r', '\n', '\'', '"'})
            marks[static_cast<unsigned char>(c)] = true;
        return marks;
    }();
    std::array<bool, 256> marks = kLineMarks;
    marks[static_cast<unsigned char>(separator)] = true;
    const char* const data = text.data();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && tokens.size() < limit) {
        while (i < n && (data[i] == '\r' || data[i] == '\n'))
            ++i;
        const size_t start = i;
        while (i < n) {
            while (i < n && !marks[static_cast<unsigned char>(data[i])])
                ++i;
            if (i == n) break;
            const char c = data[i];
            if (c == separator || c == '\r' || c == '\n') break;
            // A quoted stretch runs to the next same mark; an unmatched mark takes the rest.
            const size_t close = text.find(c, i + 1);
            i = close == std::string_view::npos ? n : close + 1;
        }
        if (i > start) tokens.push_back(text.substr(start, i - start));
        if (i < n) ++i;
    }
}

std::vector<std::string> SplitTokens(std::string_view text, char separator) {
    std::vector<std::string_view> views;
    SplitTokenViews(text, separator, views);
    return std::vector<std::string>(views.begin(), views.end());
}

int64_t RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which the program never leaves
    // round-to-nearest-even. Values no int64 can hold are clamped instead of wrapping.
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);
    if (rounded >= 9223372036854775807.0) return INT64_MAX;
    if (rounded <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(rounded);
}

std::string RemoveSpaces(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != ' ') result.push_back(c);
    return result;
}

std::string QuotedValue(std::string_view value) {
    std::string text;
    AppendQuotedValue(text, value);
    return text;
}

void AppendQuotedValue(std::string& text, std::string_view value) {
    constexpr size_t kLongest = 60;
    if (value.size() <= kLongest) {
        text += value;
    } else {
        text += value.substr(0, kLongest);
        text += '\x85'; // "…" in code page 1250
    }
}

std::string WithFullStop(std::string_view message) {
    std::string result(message);
    if (!result.empty() && static_cast<unsigned char>(result.back()) > static_cast<unsigned char>('.'))
        result.push_back('.');
    return result;
}

} // namespace roz
