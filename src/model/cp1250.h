// The code page 1250 table: bytes to Unicode and back, and file names for messages.
#pragma once

#include <string>
#include <string_view>

namespace roz {

// The character of a byte. The five bytes the code page leaves undefined (0x81, 0x83, 0x88,
// 0x90, 0x98) map to the control characters of the same number, so every byte round-trips.
char16_t Cp1250ToUnicode(unsigned char byte);

// The byte of a character, or -1 when code page 1250 has none.
int UnicodeToCp1250(char32_t character);

// A UTF-8 text (a file name as the system gives it) in code page 1250 for a message;
// characters the code page lacks, and bytes that are no UTF-8, become "?".
std::string Utf8ToCp1250ForMessage(std::string_view utf8);

// The length of the well-formed UTF-8 sequence at pos (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when the byte there starts none.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t pos);

// Code page 1250 text as UTF-8, every byte one character.
std::string Cp1250ToUtf8(std::string_view bytes);

// Appends the UTF-8 form of one character of the Basic Multilingual Plane.
void AppendUtf8(std::string& out, char16_t character);

} // namespace roz
