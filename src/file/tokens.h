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
    std::string TTrain::*Text = nullptr;
    bool TTrain::*Flag = nullptr;
    int32_t TTrain::*Integer = nullptr;
    const char* Constant = nullptr;
    const char* Label = "";
    const char* Group = "";
};

inline constexpr int kTrainLineTokens = 49;
// Tokens 47 and 48 are optional when reading.
inline constexpr int kRequiredTrainTokens = 47;

// The train line, position by position; the reader and the writer both walk it.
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
