// Writing a timetable: the header line, the train lines and the check that they read back.
#include "file/timetable_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "file/atomic_file.h"
#include "file/tokens.h"
#include "model/header_fields.h"
#include "model/text.h"

namespace roz {

namespace {

bool UsesDateForm(const TimetableHeader& header) {
    return header.WeekStartDate != kUnsetWeekStartDate && header.WeekStartDate.size() == 10;
}

std::vector<std::string> HeaderTokens(const TimetableHeader& header) {
    return {"info", EncodeToken(header.Station),
            EncodeToken(UsesDateForm(header) ? header.WeekStartDate : header.Year),
            EncodeToken(header.Author), EncodeToken(header.Description)};
}

// Room any token but a text's takes: an integer's digits and sign, "1", "0" or a constant.
constexpr size_t kShortTokenRoom = 11;

// The line's positions are walked unfolded when compiled: each position's kind and field are
// constants, and no position asks for its kind at run time.
using TrainLinePositions = std::make_index_sequence<kTrainLineTokens>;

template <size_t... Position> size_t TextBytes(const TTrain& train, std::index_sequence<Position...>) {
    const auto bytes = [&train]<size_t P>() -> size_t {
        if constexpr (constexpr TrainToken entry = kTrainLine[P]; entry.Text != nullptr)
            return (train.*entry.Text).size();
        return 0;
    };
    return (size_t{0} + ... + bytes.template operator()<Position>());
}

// The most bytes the train's line can take, its line end included.
size_t LineRoom(const TTrain& train) {
    return kTrainLineTokens * (kShortTokenRoom + 1) + 2 + TextBytes(train, TrainLinePositions{});
}

// Writes the token of the position at `at`, which has room for it (see LineRoom); returns its
// end. Sets `risky` when the token holds a byte after which the line may not read back as written.
template <size_t Position> char* WriteTrainToken(char* at, const TTrain& train, bool& risky) {
    constexpr TrainToken entry = kTrainLine[Position];
    if constexpr (entry.Kind == TokenKind::Text || entry.Kind == TokenKind::MaxEarly) {
        return EncodeTokenAt(at, train.*entry.Text, risky);
    } else if constexpr (entry.Kind == TokenKind::Bool) {
        *at = train.*entry.Flag ? '1' : '0';
        return at + 1;
    } else if constexpr (entry.Kind == TokenKind::Int) {
        return std::to_chars(at, at + kShortTokenRoom, train.*entry.Integer).ptr;
    } else {
        constexpr std::string_view constant = entry.Constant;
        std::memcpy(at, constant.data(), constant.size());
        return at + constant.size();
    }
}

template <size_t... Position>
char* WriteTrainTokens(char* at, const TTrain& train, bool& risky, std::index_sequence<Position...>) {
    ((at = WriteTrainToken<Position>(at, train, risky), *at++ = ' '), ...);
    return at - 1; // no space after the last token
}

// Writes the train's line (without its line end) at `at`, which has LineRoom bytes; returns its
// end. Sets `risky` when the line may not read back as the tokens written: only the bytes that
// EncodeTokenAt reports, or a first token "info", can make it differ (tokens never hold spaces
// and are never empty).
char* WriteTrainLine(char* at, const TTrain& train, bool& risky) {
    char* const start = at;
    at = WriteTrainTokens(at, train, risky, TrainLinePositions{});
    if (at - start >= 5 && std::memcmp(start, "info ", 5) == 0) risky = true;
    return at;
}

template <size_t... Position>
std::vector<std::string> TrainTokens(const TTrain& train, std::index_sequence<Position...>) {
    std::vector<std::string> tokens;
    tokens.reserve(kTrainLineTokens);
    bool risky = false;
    const auto add = [&]<size_t P>() {
        size_t room = kShortTokenRoom;
        if constexpr (constexpr TrainToken entry = kTrainLine[P]; entry.Text != nullptr)
            room = std::max<size_t>(4, (train.*entry.Text).size());
        std::string& token = tokens.emplace_back(room, '\0');
        token.resize(static_cast<size_t>(WriteTrainToken<P>(token.data(), train, risky) - token.data()));
    };
    (add.template operator()<Position>(), ...);
    return tokens;
}

std::string JoinTokens(const std::vector<std::string>& tokens) {
    std::string line;
    for (const std::string& token : tokens) {
        if (!line.empty()) line += ' ';
        line += token;
    }
    return line;
}

enum class Fault { LineEnd, Info, Quote };

struct LineFault {
    size_t Position;
    Fault Kind;
};

std::optional<LineFault> FindFault(const std::vector<std::string>& tokens, bool trainLine) {
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            return LineFault{i, Fault::LineEnd};
        }
    }
    if (trainLine && tokens[0] == "info") return LineFault{0, Fault::Info};
    std::vector<std::string> readBack = SplitTokens(JoinTokens(tokens), ' ');
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i >= readBack.size() || readBack[i] != tokens[i]) return LineFault{i, Fault::Quote};
    }
    return std::nullopt;
}

// Texts in code page 1250.
[[noreturn]] void ThrowFault(const std::string& subject, const char* label, const char* group, Fault kind) {
    std::string message = subject + ": pole \"" + label + "\"";
    if (*group) message += std::string(" (") + group + ")";
    message += " zawiera warto\x9C\xE6, kt\xF3rej plik rozk\xB3"
               "adu nie mo\xBF"
               "e zapisa\xE6 (";
    switch (kind) {
    case Fault::LineEnd:
        message += "znak ko\xF1"
                   "ca wiersza albo znak o kodzie 0";
        break;
    case Fault::Info:
        message += "tekst \"info\" na pocz\xB9tku wiersza";
        break;
    case Fault::Quote:
        message += "apostrof albo cudzys\xB3\xF3w bez pary";
        break;
    }
    message += ").";
    throw std::runtime_error(message);
}

void CheckHeader(const TimetableHeader& header) {
    const std::vector<std::string> tokens = HeaderTokens(header);
    if (auto fault = FindFault(tokens, false)) {
        // The tokens after "info": the station, the year or the date, the author, the description.
        static const HeaderField fields[] = {HeaderField::Station, HeaderField::Station, HeaderField::Year,
                                             HeaderField::Author, HeaderField::Description};
        HeaderField field = fields[fault->Position];
        if (field == HeaderField::Year && UsesDateForm(header)) field = HeaderField::WeekStartDate;
        const char* label = fault->Position == 0 ? "" : HeaderFieldOf(field).Caption;
        ThrowFault("Nag\xB3\xF3wek rozk\xB3"
                   "adu",
                   label, "", fault->Kind);
    }
}

void CheckTrain(const TTrain& train, size_t index) {
    if (auto fault = FindFault(TrainTokens(train, TrainLinePositions{}), true)) {
        std::string subject = "Poci\xB9g ";
        if (train.Number.empty()) {
            subject += "bez numeru (pozycja " + std::to_string(index + 1) +
                       " na li\x9C"
                       "cie)";
        } else {
            subject += QuotedValue(train.Number);
        }
        const TrainToken& entry = TrainLineTable()[fault->Position];
        ThrowFault(subject, entry.Label, entry.Group, fault->Kind);
    }
}

// Room for the bytes of a piece, made once for many pieces and never cleared: only what is
// written is ever touched.
class PieceBuffer {
  public:
    // Room for `room` bytes: a piece usually takes a fraction of the room made for it, and the
    // pages it never reaches are never touched.
    void Reserve(size_t room) {
        bytes_ = std::make_unique_for_overwrite<char[]>(room);
        room_ = room;
    }

    // Room for `size` bytes from the start, the first `keep` bytes kept.
    char* Make(size_t size, size_t keep) {
        if (size > room_) {
            room_ = std::max(size, 2 * room_);
            const std::unique_ptr<char[]> former =
                std::exchange(bytes_, std::make_unique_for_overwrite<char[]>(room_));
            if (keep > 0) std::memcpy(bytes_.get(), former.get(), keep);
        }
        return bytes_.get();
    }

  private:
    std::unique_ptr<char[]> bytes_;
    size_t room_ = 0;
};

// Writes the lines of the trains from `begin` to `end` at the start of the buffer; returns
// them. Throws at the first line that would not read back.
std::string_view BuildTrainLines(const TrainVector& trains, size_t begin, size_t end, PieceBuffer& buffer) {
    size_t used = 0;
    char* bytes = nullptr;
    for (size_t i = begin; i < end; ++i) {
        const TTrain& train = trains[i];
        bytes = buffer.Make(used + LineRoom(train), used);
        bool risky = false;
        char* at = WriteTrainLine(bytes + used, train, risky);
        if (risky) CheckTrain(train, i);
        *at++ = '\r';
        *at++ = '\n';
        used = static_cast<size_t>(at - bytes);
    }
    return std::string_view(bytes, used);
}

// Trains per piece of the file: about 250 KB of lines. The one buffer is reused from piece to
// piece, so that writing a million trains never holds the whole file in memory.
constexpr size_t kTrainsPerPiece = 1024;
// Room made for a piece at once, far more than its lines usually take: a buffer grown line by
// line would be copied into fresh memory again and again. Room never written costs nothing.
constexpr size_t kPieceRoom = kTrainsPerPiece * 1024;

// Hands the train lines to `sink` in file order, a piece at a time, each built in the one
// buffer. Throws at the first line that would not read back, and passes on what the sink throws.
void StreamTrainLines(const TrainVector& trains, const ContentSink& sink) {
    PieceBuffer buffer;
    buffer.Reserve(kPieceRoom);
    for (size_t begin = 0; begin < trains.size(); begin += kTrainsPerPiece)
        sink(BuildTrainLines(trains, begin, std::min(trains.size(), begin + kTrainsPerPiece), buffer));
}

// The header line, then the train lines.
void StreamTimetableText(const Timetable& timetable, const ContentSink& sink) {
    CheckHeader(timetable.Header);
    std::string header = BuildHeaderLine(timetable.Header);
    header += "\r\n";
    sink(header);
    StreamTrainLines(timetable.Trains, sink);
}

} // namespace

std::string BuildHeaderLine(const TimetableHeader& header) {
    return JoinTokens(HeaderTokens(header));
}

std::string BuildTrainLine(const TTrain& train) {
    std::string line(LineRoom(train), '\0');
    bool risky = false;
    line.resize(static_cast<size_t>(WriteTrainLine(line.data(), train, risky) - line.data()));
    return line;
}

std::string BuildTimetableText(const Timetable& timetable) {
    std::string text;
    bool roomMade = false;
    StreamTimetableText(timetable, [&](std::string_view piece) {
        if (!roomMade && !text.empty()) {
            // Room for the whole text at the first piece of lines (the header came before): the
            // other pieces as long as this one, and a quarter more. Room never written costs no
            // memory; growing the text as it fills would copy it again and again.
            const size_t pieces = (timetable.Trains.size() + kTrainsPerPiece - 1) / kTrainsPerPiece;
            text.reserve(text.size() + piece.size() / 4 * 5 * pieces);
            roomMade = true;
        }
        text += piece;
    });
    return text;
}

void WriteTimetableFile(const std::filesystem::path& path, const Timetable& timetable) {
    WriteFileAtomically(path, [&](const ContentSink& sink) { StreamTimetableText(timetable, sink); });
}

} // namespace roz
