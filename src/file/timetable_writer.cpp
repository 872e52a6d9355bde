// Writing a timetable: the header line, the train lines and the check that they read back.
#include "file/timetable_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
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

void AppendTrainToken(std::string& out, const TrainToken& entry, const TTrain& train) {
    switch (entry.Kind) {
    case TokenKind::Text:
    case TokenKind::MaxEarly:
        AppendEncodedToken(out, train.*entry.Text);
        break;
    case TokenKind::Bool:
        out += train.*entry.Flag ? '1' : '0';
        break;
    case TokenKind::Int: {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, train.*entry.Integer);
        out.append(digits, result.ptr);
        break;
    }
    case TokenKind::Constant:
        out += entry.Constant;
        break;
    }
}

void AppendTrainLine(std::string& out, const TTrain& train) {
    bool first = true;
    for (const TrainToken& entry : TrainLineTable()) {
        if (!first) out += ' ';
        first = false;
        AppendTrainToken(out, entry, train);
    }
}

std::vector<std::string> TrainTokens(const TTrain& train) {
    std::vector<std::string> tokens;
    tokens.reserve(kTrainLineTokens);
    for (const TrainToken& entry : TrainLineTable()) {
        tokens.emplace_back();
        AppendTrainToken(tokens.back(), entry, train);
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

// Only these bytes, or a first token "info" on a train line, can make a line read back
// differently from the tokens written (tokens never hold spaces and are never empty).
bool MayNotReadBack(std::string_view line, bool trainLine) {
    if (trainLine && line.substr(0, 5) == "info ") return true;
    // One table look-up per byte of every line written.
    static constexpr std::array<bool, 256> risky = [] {
        std::array<bool, 256> marks{};
        for (const unsigned char c : {'\'', '"', '\r', '\n', '\0'})
            marks[c] = true;
        return marks;
    }();
    for (const char c : line)
        if (risky[static_cast<unsigned char>(c)]) return true;
    return false;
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
    if (!MayNotReadBack(JoinTokens(tokens), false)) return;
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
            subject += train.Number;
        }
        const TrainToken& entry = TrainLineTable()[fault->Position];
        ThrowFault(subject, entry.Label, entry.Group, fault->Kind);
    }
}

} // namespace

std::string BuildHeaderLine(const TimetableHeader& header) {
    return JoinTokens(HeaderTokens(header));
}

std::string BuildTrainLine(const TTrain& train) {
    std::string line;
    AppendTrainLine(line, train);
    return line;
}

std::string BuildTimetableText(const Timetable& timetable) {
    CheckHeader(timetable.Header);
    std::string text = BuildHeaderLine(timetable.Header);
    text += "\r\n";
    text.reserve(text.size() + timetable.Trains.size() * 192);
    for (size_t i = 0; i < timetable.Trains.size(); ++i) {
        const size_t start = text.size();
        AppendTrainLine(text, timetable.Trains[i]);
        if (MayNotReadBack(std::string_view(text).substr(start), true)) CheckTrain(timetable.Trains[i], i);
        text += "\r\n";
    }
    return text;
}

void WriteTimetableFile(const std::filesystem::path& path, const Timetable& timetable) {
    WriteFileAtomically(path, BuildTimetableText(timetable));
}

} // namespace roz
