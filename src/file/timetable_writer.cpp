// Writing a timetable: the header line, the train lines and the check that they read back.
#include "file/timetable_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "file/atomic_file.h"
#include "file/tokens.h"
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

// Writes the token at `at`, which has room for it (see LineRoom); returns its end. Sets `risky`
// when the token holds a byte after which the line may not read back as written.
char* WriteTrainToken(char* at, const TrainToken& entry, const TTrain& train, bool& risky) {
    switch (entry.Kind) {
    case TokenKind::Text:
    case TokenKind::MaxEarly:
        return EncodeTokenAt(at, train.*entry.Text, risky);
    case TokenKind::Bool:
        *at = train.*entry.Flag ? '1' : '0';
        return at + 1;
    case TokenKind::Int:
        return std::to_chars(at, at + kShortTokenRoom, train.*entry.Integer).ptr;
    case TokenKind::Constant:
        for (const char* c = entry.Constant; *c; ++c) // "0" or "none": no call for so few bytes
            *at++ = *c;
        return at;
    }
    return at;
}

// The most bytes the train's line can take, its line end included.
size_t LineRoom(const TTrain& train) {
    size_t room = kTrainLineTokens * (kShortTokenRoom + 1) + 2;
    for (const TrainToken& entry : TrainLineTable())
        if (entry.Text) room += (train.*entry.Text).size();
    return room;
}

// Writes the train's line (without its line end) at `at`, which has LineRoom bytes; returns its
// end. Sets `risky` when the line may not read back as the tokens written: only the bytes that
// EncodeTokenAt reports, or a first token "info", can make it differ (tokens never hold spaces
// and are never empty).
char* WriteTrainLine(char* at, const TTrain& train, bool& risky) {
    char* const start = at;
    bool first = true;
    for (const TrainToken& entry : TrainLineTable()) {
        if (!first) *at++ = ' ';
        first = false;
        at = WriteTrainToken(at, entry, train, risky);
    }
    if (at - start >= 5 && std::memcmp(start, "info ", 5) == 0) risky = true;
    return at;
}

std::vector<std::string> TrainTokens(const TTrain& train) {
    std::vector<std::string> tokens;
    tokens.reserve(kTrainLineTokens);
    bool risky = false;
    for (const TrainToken& entry : TrainLineTable()) {
        std::string& token = tokens.emplace_back(
            entry.Text ? std::max<size_t>(4, (train.*entry.Text).size()) : kShortTokenRoom, '\0');
        token.resize(static_cast<size_t>(WriteTrainToken(token.data(), entry, train, risky) - token.data()));
    }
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
        static const char* const labels[] = {"", "post.:", "rok:", "autor:", "opis:"};
        const char* label = labels[fault->Position];
        if (fault->Position == 2 && UsesDateForm(header)) label = "dom. data pocz. tyg.:";
        ThrowFault("Nag\xB3\xF3wek rozk\xB3"
                   "adu",
                   label, "", fault->Kind);
    }
}

void CheckTrain(const TTrain& train, size_t index) {
    if (auto fault = FindFault(TrainTokens(train), true)) {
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
    // Room for `size` bytes from the start, the first `keep` bytes kept.
    char* Make(size_t size, size_t keep) {
        if (size > room_) {
            room_ = std::max(size, 2 * room_);
            auto grown = std::make_unique_for_overwrite<char[]>(room_);
            if (keep > 0) std::memcpy(grown.get(), bytes_.get(), keep);
            bytes_ = std::move(grown);
        }
        return bytes_.get();
    }

  private:
    std::unique_ptr<char[]> bytes_;
    size_t room_ = 0;
};

// Writes the lines of the trains from `begin` to `end` at the start of the buffer; returns
// them. Throws at the first line that would not read back.
std::string_view BuildTrainLines(const std::vector<TTrain>& trains, size_t begin, size_t end,
                                 PieceBuffer& buffer) {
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

// Below this many trains one thread builds the lines: starting others would cost more.
constexpr size_t kTrainsPerThread = 4096;

// The header line, then the train lines, built in stretches of trains on several threads. Throws
// what the first failing stretch in file order threw, so that the first line that would not
// read back is the one named.
std::string BuildTextInStretches(const Timetable& timetable) {
    CheckHeader(timetable.Header);
    std::string text = BuildHeaderLine(timetable.Header) + "\r\n";
    const std::vector<TTrain>& trains = timetable.Trains;
    const size_t stretches = std::clamp<size_t>(trains.size() / kTrainsPerThread, 1,
                                                std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<PieceBuffer> buffers(stretches);
    std::vector<std::string_view> lines(stretches);
    std::vector<std::exception_ptr> errors(stretches);
    const auto build = [&](size_t k) {
        try {
            lines[k] = BuildTrainLines(trains, trains.size() * k / stretches,
                                       trains.size() * (k + 1) / stretches, buffers[k]);
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<size_t> here{0};
    for (size_t k = 1; k < stretches; ++k) {
        try {
            threads.emplace_back(build, k);
        } catch (const std::system_error&) {
            here.push_back(k); // a thread the system refuses: built on this one
        }
    }
    for (const size_t k : here)
        build(k);
    for (std::thread& thread : threads)
        thread.join();
    size_t size = text.size();
    for (size_t k = 0; k < stretches; ++k) {
        if (errors[k]) std::rethrow_exception(errors[k]);
        size += lines[k].size();
    }
    text.reserve(size);
    for (const std::string_view stretch : lines)
        text += stretch;
    return text;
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
    return BuildTextInStretches(timetable);
}

void WriteTimetableFile(const std::filesystem::path& path, const Timetable& timetable) {
    WriteFileAtomically(path, BuildTimetableText(timetable));
}

} // namespace roz
