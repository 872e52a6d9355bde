// Token encoding and the table of the 49 positions of a train line.
#include "file/tokens.h"

#include <algorithm>
#include <array>
#include <cstring>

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

} // namespace roz
