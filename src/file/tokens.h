// Token encoding of the timetable file and the one table of a train line's 49 tokens.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/text.h" // SplitTokenViews, the splitter of every line
#include "model/train.h"

namespace roz {

// Every space becomes "_", then an empty result becomes "none".
std::string EncodeToken(std::string_view text);

// EncodeToken written at `at`, which has room for max(4, text.size()) bytes; returns the end.
// Sets `risky` when the text holds a byte after which a line may not read back as written (a
// quote, a line end or a NUL byte), found in the same pass that encodes. The writer writes
// millions of tokens this way, without a temporary or a growing string's checks.
char* EncodeTokenAt(char* at, std::string_view text, bool& risky);

// "none" becomes empty, then every "_" becomes a space.
std::string DecodeToken(std::string_view token);
// The same into an existing text, reusing its storage.
void DecodeTokenInto(std::string_view token, std::string& text);

enum class TokenKind {
    Text,     // encoded text field
    MaxEarly, // encoded text field whose integer value is read as its absolute value
    Bool,     // "1" or "0"; anything but "1" reads as false
    Int,      // decimal integer, not encoded
    Constant, // written as Constant, never read
};

// One position of a train line. Exactly one of Text, Flag and Integer is set, matching Kind,
// except for constants. Label (and Group, where the editor shows the same label twice) are
// the editor's captions of the field in cp1250 bytes, used to name the field in messages.
struct TrainToken {
    TokenKind Kind;
    TrainText TTrain::*Text = nullptr;
    bool TTrain::*Flag = nullptr;
    int32_t TTrain::*Integer = nullptr;
    const char* Constant = nullptr;
    const char* Label = "";
    const char* Group = "";
};

inline constexpr int kTrainLineTokens = 49;
// Tokens 47 and 48 are optional when reading.
inline constexpr int kRequiredTrainTokens = 47;

namespace train_line_detail {

constexpr TrainToken T(TrainText TTrain::*field, const char* label, const char* group = "") {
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

} // namespace train_line_detail

// Captions in code page 1250; the escapes are the Polish letters (split literals keep a hex
// escape from swallowing the letter after it).
#define PROBABILITY "prawdopodobie\xF1stwo [%]"
#define MAX_EARLY_DELAY "max. wyp./op. [min]"
#define STOCK_FROM                                                                                           \
    "sk\xB3"                                                                                                 \
    "ad przechodzi z"

// The train line, position by position; the reader and the writer both walk it. A constant, so
// that the reader can unfold its walk over the positions at compile time.
inline constexpr std::array<TrainToken, kTrainLineTokens> kTrainLine = [] {
    using namespace train_line_detail;
    return std::array<TrainToken, kTrainLineTokens>{{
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
}();

#undef PROBABILITY
#undef MAX_EARLY_DELAY
#undef STOCK_FROM

// kTrainLine, for callers that walk it at run time.
const std::array<TrainToken, kTrainLineTokens>& TrainLineTable();

// The first kTrainLineTokens tokens of one line, cut exactly as SplitTokenViews cuts them at
// spaces (a quoted stretch stays in its token, blanks between tokens are skipped). The line
// holds no line end. Nothing is allocated: a file is millions of such lines.
struct LineTokens {
    const char* Line = nullptr;
    // Where each token starts and ends in the line; room for the 32 a window of 64 bytes can
    // add past the last kept token, as windows are read off whole.
    std::array<size_t, kTrainLineTokens + 32> Starts;
    std::array<size_t, kTrainLineTokens + 32> Ends;
    size_t Count = 0;

    std::string_view operator[](size_t i) const { return {Line + Starts[i], Ends[i] - Starts[i]}; }
    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
};
void SplitLineTokens(std::string_view line, LineTokens& tokens);

} // namespace roz
