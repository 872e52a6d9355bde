// Token encoding and the table of the 49 positions of a train line.
#include "file/tokens.h"

#include <algorithm>
#include <array>

namespace roz {

std::string EncodeToken(std::string_view text) {
    std::string token;
    AppendEncodedToken(token, text);
    return token;
}

void AppendEncodedToken(std::string& out, std::string_view text) {
    if (text.empty()) {
        out += "none";
        return;
    }
    const size_t start = out.size();
    out += text;
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), ' ', '_');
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
