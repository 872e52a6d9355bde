// The code page 1250 table, shared by the Qt boundary and by the messages of the core.
#include "model/cp1250.h"

#include <algorithm>
#include <array>
#include <utility>

namespace roz {

namespace {

// Entry i holds the character of byte 0x80 + i; bytes below 0x80 need no entry because each equals
// its character.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

// (character, byte) pairs of the upper half, sorted by character for a binary search.
using EncodeTable = std::array<std::pair<char16_t, unsigned char>, 128>;
const EncodeTable& SortedEncodeTable() {
    // A function-local static is built once, on the first call, and the language makes that first
    // initialization run only once even when several threads call at the same time.
    static const EncodeTable table = [] {
        EncodeTable t{};
        for (size_t i = 0; i < kUpperHalf.size(); ++i)
            t[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
        // Pairs compare by character first, so after this sort a lower_bound on the character
        // alone lands on that character's entry.
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

// Decodes one UTF-8 sequence at pos; -1 (and one byte consumed) when it is malformed.
char32_t NextUtf8(std::string_view text, size_t& pos) {
    // The caller must pass pos below text.size(). pos moves past the lead byte before the length
    // is known, so a lead rejected at once costs exactly one byte.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    // Continuation bytes (0x80 to 0xBF), 0xC0, 0xC1 and 0xF5 upward give length 0 and are
    // rejected.
    const int length = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || pos + static_cast<size_t>(length - 1) > text.size()) return char32_t(-1);
    // 0x7F >> length keeps the payload bits of the lead: 5 for two bytes, 4 for three, 3 for four.
    // For C3 A9, 0xC3 & 0x1F is 0x03, and the loop gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos]);
        // pos still points at the byte that is not a continuation, so the caller's next read
        // starts there.
        if ((next & 0xC0) != 0x80) return char32_t(-1);
        value = (value << 6) | (next & 0x3F);
        ++pos;
    }
    return value;
}

} // namespace

char16_t Cp1250ToUnicode(unsigned char byte) {
    return byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80];
}

int UnicodeToCp1250(char32_t character) {
    if (character < 0x80) return static_cast<int>(character);
    // Besides characters outside the Basic Multilingual Plane, this catches char32_t(-1), the
    // malformed mark of NextUtf8, and it ensures the narrowing to char16_t below loses nothing.
    if (character > 0xFFFF) return -1;
    const auto& table = SortedEncodeTable();
    const auto it =
        std::lower_bound(table.begin(), table.end(), std::pair{char16_t(character), (unsigned char)0});
    // lower_bound gives only the first pair not below the character, so the character must still
    // be compared to tell a hit from a miss.
    return it != table.end() && it->first == character ? it->second : -1;
}

std::string Utf8ToCp1250ForMessage(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        // NextUtf8 always advances pos by at least one, so the loop ends, and one output byte is
        // written per decoded sequence or per rejected byte.
        const int byte = UnicodeToCp1250(NextUtf8(utf8, pos));
        bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return bytes;
}

std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t pos) {
    // pos must be below bytes.size().
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x80) return 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || pos + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[pos + i]) & 0xC0) != 0x80) return 0;
    // length is at least 2 here, so the second byte exists. These ranges reject overlong three-
    // and four-byte forms (E0, F0), the surrogate range (ED) and values above U+10FFFF (F4).
    const auto second = static_cast<unsigned char>(bytes[pos + 1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

void AppendUtf8(std::string& out, char16_t character) {
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        // For 0x0142 this writes 0xC0 | 0x05 and 0x80 | 0x02, that is C5 82.
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        // A char16_t is at most 0xFFFF, which is why the three-byte form is the last branch.
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

std::string Cp1250ToUtf8(std::string_view bytes) {
    std::string text;
    // The reserve is only an estimate: upper-half bytes take two or three UTF-8 bytes each, and
    // the string grows past it as needed.
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Bytes below 0x80 are the same in code page 1250 and UTF-8, so they are copied unchanged.
        if (b < 0x80)
            text += byte;
        else
            AppendUtf8(text, kUpperHalf[b - 0x80]);
    }
    return text;
}

} // namespace roz
