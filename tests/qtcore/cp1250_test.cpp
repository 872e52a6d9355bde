// Code page 1250 at the QString boundary: the byte table, round trips, refused characters.
#include <gtest/gtest.h>

#include "qtcore/cp1250.h"

namespace roz {
namespace {

// All 256 byte values go through FromCp1250 and back. The size check demands exactly one QString
// character per byte, NUL and control bytes included, and an empty result from
// FirstCharacterOutsideCp1250 means none of those characters counts as outside the page.
TEST(Cp1250, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    const QString text = FromCp1250(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToCp1250(text), all);
    EXPECT_TRUE(FirstCharacterOutsideCp1250(text).isEmpty());
}

// Each case is checked both ways: the text encodes to its bytes, and the bytes decode to the same
// text. Plain ASCII passes through unchanged, and the empty text gives an empty byte string.
TEST(Cp1250, CharactersOfThePageHaveTheirBytes) {
    const struct {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"ąćęłńóśźż", "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"},
        {"ĄĆĘŁŃÓŚŹŻ", "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF"},
        {"€„…–", "\x80\x84\x85\x96"},
        {"\u00A0", "\xA0"},
        {"Tw 7:05", "Tw 7:05"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(ToCp1250(text), c.bytes) << c.utf8;
        EXPECT_EQ(FromCp1250(c.bytes), text) << c.utf8;
    }
}

// A text with any character outside the page yields no bytes at all, not a partial string. Only
// the first refused character is named: in the last case two characters of the page come before
// it.
TEST(Cp1250, CharactersOutsideThePageAreRefusedAndNamed) {
    const struct {
        const char* utf8;
        const char* first;
    } cases[] = {
        {"ab😀c", "😀"}, // beyond the first plane: named as the whole pair
        {"Москва", "М"},
        {"a\u200Db", "\u200D"}, // zero-width joiner
        {"ł€ñ", "ñ"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_FALSE(ToCp1250(text).has_value()) << c.utf8;
        EXPECT_EQ(FirstCharacterOutsideCp1250(text), QString::fromUtf8(c.first)) << c.utf8;
    }
}

} // namespace
} // namespace roz
