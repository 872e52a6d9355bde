// Text helpers shared by every layer: case folding, byte order, token splitting, rounding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace roz {

// Folds ASCII capitals and the nine Polish capitals of code page 1250 to small letters.
// Every other byte, other capitals outside ASCII included, stays as it is.
std::string FoldPolish(std::string_view text);

// Byte-by-byte comparison of unsigned bytes: -1, 0 or 1; a proper prefix is smaller.
int CompareBytes(std::string_view a, std::string_view b);

// Splits a text at the separator, CR and LF. Empty tokens are dropped; an apostrophe or a
// double quote opens a stretch up to the next same mark (or the end) in which nothing cuts,
// and the marks stay in the token.
std::vector<std::string> SplitTokens(std::string_view text, char separator);

// The same tokens as views into the text, without copying them; `tokens` is cleared first so
// that a caller can reuse its storage. At most `limit` tokens are taken: a token's extent
// depends only on what precedes it, so the first `limit` are those of the whole split.
void SplitTokenViews(std::string_view text, char separator, std::vector<std::string_view>& tokens,
                     size_t limit = std::numeric_limits<size_t>::max());

// Round to nearest with halves to even, as every "Round" of the program means.
int64_t RoundHalfEven(double value);

// Text with every space (code 32) removed.
std::string RemoveSpaces(std::string_view text);

// A value as a message quotes it: a value of more than 60 bytes is cut to its first 60 and
// "…" (code page 1250), so that a megabyte token cannot freeze the box that shows it; shorter
// values stay exactly as they are.
std::string QuotedValue(std::string_view value);
// QuotedValue appended to `text`, with no text of its own.
void AppendQuotedValue(std::string& text, std::string_view value);

// An error text as the error box shows it: a full stop is appended when the last byte
// comes after "." in byte order ("'x' is not a valid integer value." but "... (15)").
std::string WithFullStop(std::string_view message);

} // namespace roz
