// The code page 1250 table and file names turned into message text.
#include "model/cp1250.h"

#include <gtest/gtest.h>

namespace roz {
namespace {

TEST(Cp1250Table, EveryByteRoundTrips) {
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(UnicodeToCp1250(Cp1250ToUnicode(static_cast<unsigned char>(byte))), byte) << byte;
}

TEST(Cp1250Table, CharactersOutsideTheCodePageHaveNoByte) {
    for (char32_t character : {char32_t(0xD800), U'\u0416', U'\u200D', U'\U0001F600', U'\u00E5'})
        EXPECT_EQ(UnicodeToCp1250(character), -1) << static_cast<uint32_t>(character);
    EXPECT_EQ(UnicodeToCp1250(U'\u20AC'), 0x80); // €
    EXPECT_EQ(UnicodeToCp1250(U'\u017B'), 0xAF); // Ż
}

TEST(Cp1250Table, FileNamesForMessages) {
    const struct {
        std::string_view utf8;
        std::string_view expected;
    } cases[] = {
        {"/tmp/plan.roz", "/tmp/plan.roz"},
        {"/home/ewa/Rozk\xC5\x82"
         "ady/\xC5\xBB"
         "ary.roz",
         "/home/ewa/Rozk\xB3"
         "ady/\xAF"
         "ary.roz"},
        {"\xF0\x9F\x98\x80.roz", "?.roz"}, // a character the code page lacks
        {"a\xFF"
         "b",
         "a?b"},       // a byte that is no UTF-8
        {"\xC5", "?"}, // a sequence cut short
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToCp1250ForMessage(c.utf8), c.expected) << c.utf8;
}

} // namespace
} // namespace roz
