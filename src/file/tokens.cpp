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

namespace {

constexpr TrainToken T(std::string TTrain::*field, const char* label, const char* group = "") {
    return {TokenKind::Text, field, nullptr, nullptr, nullptr, label, group};
}
constexpr TrainToken B(bool TTrain::*field, const char* label, const char* group = "") {
    return {TokenKind::Bool, nullptr, field, nullptr, nullptr, label, group};
}
constexpr TrainToken I(int32_t TTrain::*field, const char* label) {
    return {TokenKind::Int, nullptr, nullptr, field, nullptr, label, ""};
}
constexpr TrainToken C(const char* constant) {
    return {TokenKind::Constant, nullptr, nullptr, nullptr, constant, "", ""};
}

// Captions in code page 1250; the escapes are the Polish letters (split literals keep a hex
// escape from swallowing the letter after it).
#define PROBABILITY "prawdopodobie\xF1stwo [%]"
#define MAX_EARLY_DELAY "max. wyp./op. [min]"
#define STOCK_FROM                                                                                           \
    "sk\xB3"                                                                                                 \
    "ad przechodzi z"

const std::array<TrainToken, kTrainLineTokens> kTable = {{
    T(&TTrain::LineTracks, "tory szl.:"),
    B(&TTrain::FromPostToKm, "z s.post. do km"),
    T(&TTrain::DispatchDays, "dni wypr.:"),
    T(&TTrain::FromPostDeparture, "odj.post.z.:"),
    T(&TTrain::ExitSpeed, "Vwyj:"),
    T(&TTrain::ArrivalChance, "przyjazdu:", PROBABILITY),
    T(&TTrain::EarlyChance, "wyprzedzenia:", PROBABILITY),
    T(&TTrain::DelayChance, "op\xF3\x9Fnienia:", PROBABILITY),
    {TokenKind::MaxEarly, &TTrain::MaxEarly, nullptr, nullptr, nullptr, "wyprzedzenia:", MAX_EARLY_DELAY},
    T(&TTrain::MaxDelay, "op\xF3\x9Fnienia:", MAX_EARLY_DELAY),
    T(&TTrain::Number, "numer:"),
    I(&TTrain::ChartCategory, "kategoria wykresu"),
    T(&TTrain::StockFromNumber, "numer:", STOCK_FROM),
    T(&TTrain::StockFromDelay, "zw\xB3oka [min]:", STOCK_FROM),
    C("0"),
    T(&TTrain::Consist, "sk\xB3"
                        "ad:"),
    T(&TTrain::W4Ident, "ident. W4:"),
    T(&TTrain::ExitSignal, "sem. wyj.:"),
    T(&TTrain::Departure, "odj.:"),
    C("none"),
    C("none"),
    T(&TTrain::AnnouncementText, "opis przy zapowiad.:"),
    C("none"),
    T(&TTrain::TrainName, "nazwa:"),
    T(&TTrain::FromPost, "jazda z:"),
    T(&TTrain::ToPost, "jazda do:"),
    T(&TTrain::NumberChange, "zmiana nr:"),
    T(&TTrain::EntrySignal, "sygna\xB3 wj.:"),
    I(&TTrain::Color, "kolor"),
    T(&TTrain::Category, "rodzaj:"),
    T(&TTrain::PrevStationDeparture, "odj. s.:"),
    T(&TTrain::Arrival, "przyj.:"),
    T(&TTrain::StationTrack, "tor stc.:"),
    T(&TTrain::NextStationArrival, "przyj. s.:"),
    T(&TTrain::RelationFrom, "relacja:"),
    T(&TTrain::RelationTo, "-",
      "relacja, stacja ko\xF1"
      "cowa"),
    T(&TTrain::RunningDaysCode, "kursuje:"),
    T(&TTrain::ExtraInfo, "info. dod.:"),
    B(&TTrain::ShowInExtract, "wyci\xB9gu", "poka\xBF w:"),
    B(&TTrain::ShowInSwdr, "SWDR", "poka\xBF w:"),
    T(&TTrain::Cargo, "\xB3"
                      "adunek:"),
    T(&TTrain::OperatingRemarks, "uwagi eksploat.:"),
    T(&TTrain::TrainType, "typ poci\xB9gu:"),
    T(&TTrain::TimetableKind, "rodzaj rozk\xB3"
                              "adu jazdy:"),
    T(&TTrain::OutOfGaugeChance, "prz. skrajnia:", PROBABILITY),
    T(&TTrain::DangerousGoodsChance, "TWR:", PROBABILITY),
    B(&TTrain::Accounted, "obj\xEAty rozlicz."),
    T(&TTrain::PlannedStop, "post\xF3j zam.:"),
    T(&TTrain::StopType, "typ p.:"),
}};

#undef PROBABILITY
#undef MAX_EARLY_DELAY
#undef STOCK_FROM

} // namespace

const std::array<TrainToken, kTrainLineTokens>& TrainLineTable() {
    return kTable;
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

} // namespace

// The spaces of the line are found 64 bytes at a time, and the starts and ends of its tokens
// read off from them, without a branch per byte or per token: comparing byte by byte, and
// then stepping from token to token, cost more than the rest of reading the line. Before a
// window is read, fewer than kTrainLineTokens tokens have ended, and at most one has begun
// without ending; a window adds at most 32 of each.
void SplitLineTokens(std::string_view line, LineTokens& tokens) {
    tokens.Line = line.data();
    tokens.Count = 0;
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
        for (uint64_t bits = inToken & ~previous; bits; bits &= bits - 1)
            tokens.Starts[startCount++] = base + static_cast<size_t>(std::countr_zero(bits));
        for (uint64_t bits = ~inToken & previous; bits; bits &= bits - 1)
            tokens.Ends[endCount++] = base + static_cast<size_t>(std::countr_zero(bits));
    }
    if (endCount < startCount && endCount < kTrainLineTokens)
        tokens.Ends[endCount++] = n; // ends with the line
    tokens.Count = std::min<size_t>(endCount, kTrainLineTokens);
}

} // namespace roz
