// Token encoding and the table of the 49 positions of a train line.
#include "file/tokens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace roz {

namespace {

// Per byte: what the token holds in its place, and whether it may keep the line from reading
// back as written. Table look-ups: most tokens are a few bytes, too short for wide compares.
struct ByteTables {
    std::array<char, 256> Encoded{};
    std::array<bool, 256> Risky{};
};

constexpr ByteTables kBytes = [] {
    ByteTables tables;
    for (int c = 0; c < 256; ++c)
        tables.Encoded[c] = static_cast<char>(c == ' ' ? '_' : c);
    for (const unsigned char c : {'\'', '"', '\r', '\n', '\0'})
        tables.Risky[c] = true;
    return tables;
}();

} // namespace

std::string EncodeToken(std::string_view text) {
    std::string token(std::max<size_t>(4, text.size()), '\0');
    bool risky = false;
    token.resize(static_cast<size_t>(EncodeTokenAt(token.data(), text, risky) - token.data()));
    return token;
}

char* EncodeTokenAt(char* at, std::string_view text, bool& risky) {
    if (text.empty()) {
        std::memcpy(at, "none", 4);
        return at + 4;
    }
    bool any = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        any |= kBytes.Risky[byte];
        *at++ = kBytes.Encoded[byte];
    }
    risky |= any;
    return at;
}

std::string DecodeToken(std::string_view token) {
    std::string text;
    DecodeTokenInto(token, text);
    return text;
}

void DecodeTokenInto(std::string_view token, std::string& text) {
    if (token == "none") {
        text.clear();
        return;
    }
    text.assign(token.data(), token.size());
    std::replace(text.begin(), text.end(), '_', ' ');
}

const std::array<TrainToken, kTrainLineTokens>& TrainLineTable() {
    return kTrainLine;
}

namespace {

// Bit i set where byte i of a 64-byte window is a space, or a quote mark.
struct WindowMarks {
    uint64_t Spaces = 0;
    uint64_t Quotes = 0;
};

WindowMarks MarksOf64(const char* bytes) {
    WindowMarks marks;
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i apostrophe = _mm_set1_epi8('\'');
    const __m128i quote = _mm_set1_epi8('"');
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
        const auto spaces = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)));
        const auto quotes = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, apostrophe), _mm_cmpeq_epi8(v, quote))));
        marks.Spaces |= uint64_t{spaces} << (16 * i);
        marks.Quotes |= uint64_t{quotes} << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        marks.Spaces |= uint64_t{bytes[i] == ' '} << i;
        marks.Quotes |= uint64_t{bytes[i] == '\'' || bytes[i] == '"'} << i;
    }
#endif
    return marks;
}

// The window of `size` bytes (fewer than 64 at the end of a line): what lies past the line
// counts as spaces, so that the last token ends where the line does. Never reads past it.
WindowMarks MarksOf(const char* bytes, size_t size) {
    if (size >= 64) return MarksOf64(bytes);
    char padded[64];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, bytes, size);
    return MarksOf64(padded);
}

// The general splitter, for the rare line with a quote mark among its tokens.
void SplitQuotedLine(std::string_view line, LineTokens& tokens) {
    std::vector<std::string_view> views;
    SplitTokenViews(line, ' ', views, kTrainLineTokens);
    tokens.Count = views.size();
    for (size_t i = 0; i < views.size(); ++i) {
        tokens.Starts[i] = static_cast<size_t>(views[i].data() - line.data());
        tokens.Ends[i] = tokens.Starts[i] + views[i].size();
    }
}

// Writes base + the position of every set bit, lowest first, from `out`; returns the end.
size_t* AppendBitPositions(uint64_t bits, size_t base, size_t* out) {
    for (; bits; bits &= bits - 1)
        *out++ = base + static_cast<unsigned>(std::countr_zero(bits));
    return out;
}

// A line whose tokens are parted by single spaces, the form every written file has: only the
// starts of its tokens are read off, each token ending just before the next one starts, which
// halves the work per token. The line starts with a token. Returns false, with nothing cut for
// good, where two spaces meet; cuts the line with the general splitter where a quote is met.
bool SplitSingleSpacedLine(std::string_view line, LineTokens& tokens) {
    const char* const data = line.data();
    const size_t n = line.size();
    size_t count = 0;
    uint64_t before = 1; // 1 when the byte before the window is a space; the line's start counts as one
    // The start of one more token than is kept bounds the last kept one.
    for (size_t base = 0; base < n && count <= kTrainLineTokens; base += 64) {
        const WindowMarks marks = MarksOf(data + base, n - base);
        if (marks.Quotes) {
            SplitQuotedLine(line, tokens);
            return true;
        }
        const uint64_t inLine = n - base >= 64 ? ~uint64_t{0} : (uint64_t{1} << (n - base)) - 1;
        const uint64_t spaces = marks.Spaces & inLine;
        const uint64_t afterSpace = (spaces << 1) | before;
        if (spaces & afterSpace) return false;
        before = spaces >> 63;
        count = AppendBitPositions(~spaces & inLine & afterSpace, base, tokens.Starts.data() + count) -
                tokens.Starts.data();
    }
    const size_t kept = std::min<size_t>(count, kTrainLineTokens);
    for (size_t i = 0; i + 1 < kept; ++i)
        tokens.Ends[i] = tokens.Starts[i + 1] - 1;
    if (kept > 0) tokens.Ends[kept - 1] = count > kept ? tokens.Starts[kept] - 1 : n - (data[n - 1] == ' ');
    tokens.Count = kept;
    return true;
}

} // namespace

// The spaces of the line are found 64 bytes at a time, and the starts and ends of its tokens
// read off from them, without a branch per byte or per token: comparing byte by byte, and
// then stepping from token to token, cost more than the rest of reading the line. Before a
// window is read, fewer than kTrainLineTokens tokens have ended, and at most one has begun
// without ending; a window adds at most 32 of each.
void SplitLineTokens(std::string_view line, LineTokens& tokens) {
    tokens.Line = line.data();
    tokens.Count = 0;
    if (!line.empty() && line[0] != ' ' && SplitSingleSpacedLine(line, tokens)) return;
    const char* const data = line.data();
    const size_t n = line.size();
    size_t startCount = 0;
    size_t endCount = 0;
    uint64_t before = 0; // 1 when the byte before the window is part of a token
    for (size_t base = 0; base < n && endCount < kTrainLineTokens; base += 64) {
        const WindowMarks marks = MarksOf(data + base, n - base);
        if (marks.Quotes) return SplitQuotedLine(line, tokens);
        const uint64_t inToken = ~marks.Spaces;
        const uint64_t previous = (inToken << 1) | before;
        before = inToken >> 63;
        startCount = AppendBitPositions(inToken & ~previous, base, tokens.Starts.data() + startCount) -
                     tokens.Starts.data();
        endCount =
            AppendBitPositions(~inToken & previous, base, tokens.Ends.data() + endCount) - tokens.Ends.data();
    }
    if (endCount < startCount && endCount < kTrainLineTokens)
        tokens.Ends[endCount++] = n; // ends with the line
    tokens.Count = std::min<size_t>(endCount, kTrainLineTokens);
}

} // namespace roz
