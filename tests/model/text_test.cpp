// Tests of the text helpers: Polish folding, byte order, token splitting, rounding, message texts.
#include "model/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace roz {
namespace {

using Tokens = std::vector<std::string>;

TEST(FoldPolish, FoldsAsciiAndTheNinePolishCapitalsOnly) {
    const struct {
        std::string text;
        std::string folded;
    } cases[] = {
        // ZAŻÓŁĆ GĘŚLĄ JAŹŃ holds all nine Polish capitals.
        {"ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1", "za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1"},
        {"za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9", "za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9"},
        {"", ""},
        {"Tw", "tw"},
        {"AZ@[`{", "az@[`{"}, // bytes next to the ASCII capitals stay
        // Ä, Š, Č, Ř, Ü and Ž are capitals of code page 1250 outside the nine; they stay.
        {"\xC4\x8A\xC8\xD8\xDC\x8E", "\xC4\x8A\xC8\xD8\xDC\x8E"},
        {std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldPolish(c.text), c.folded) << c.text;
}

TEST(FoldPolish, NoOtherByteChanges) {
    // Over all 256 bytes, only A-Z and the nine Polish capitals change.
    int changed = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        if (FoldPolish(one) != one) ++changed;
    }
    EXPECT_EQ(changed, 26 + 9);
}

TEST(CompareBytes, OrdersUnsignedBytesWithPrefixFirst) {
    const struct {
        std::string a, b;
        int expected;
    } cases[] = {
        {"", "", 0},         {"a", "a", 0},
        {"", "a", -1},       {"ab", "a", 1},
        {"A", "a", -1},      {"a", "\xB9", -1},
        {"\xFF", "\x01", 1}, // bytes above 127 are large
        {"abc", "abd", -1},  {std::string("a\0", 2), "a", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareBytes(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(SplitTokens, CutsAtSeparatorAndLineEnds) {
    const struct {
        std::string text;
        char separator;
        Tokens expected;
    } cases[] = {
        {"", ' ', {}},
        {"   ", ' ', {}},
        {"a  b", ' ', {"a", "b"}},
        {" a  b ", ' ', {"a", "b"}},
        {"a 'b c' d", ' ', {"a", "'b c'", "d"}},
        {"a \"b 'c\" d", ' ', {"a", "\"b 'c\"", "d"}}, // the other mark is plain inside
        {"a 'b c", ' ', {"a", "'b c"}},                // an unmatched mark runs to the end
        {"x'a b'y z", ' ', {"x'a b'y", "z"}},          // a stretch in the middle of a token
        {"a'\r\nb' c", ' ', {"a'\r\nb'", "c"}},        // line ends do not cut inside quotes
        {"a\r\nb\rc\nd", ' ', {"a", "b", "c", "d"}},
        {"\r\n\r\n", ' ', {}},
        {"a\tb", ' ', {"a\tb"}}, // a tab is no separator
        {",,Sl,,5,", ',', {"Sl", "5"}},
        {"a b,c", ',', {"a b", "c"}},
        {"'", ' ', {"'"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitTokens(c.text, c.separator), c.expected) << c.text;
}

// A limited split gives the first tokens of the full split, whatever the quotes and line ends
// around the cut, and stops there: a line of a million tokens keeps only the few asked for.
TEST(SplitTokens, LimitKeepsTheFirstTokensOfTheFullSplit) {
    const std::string texts[] = {
        "a b c d", "  a 'b c' d 'e", "\r\na\r\nb\rc", "x\"y z\"w v 'u", "'a' 'b' ''", "   ",
    };
    std::vector<std::string_view> views;
    for (const std::string& text : texts) {
        const Tokens all = SplitTokens(text, ' ');
        for (size_t limit = 0; limit <= all.size() + 1; ++limit) {
            SplitTokenViews(text, ' ', views, limit);
            const Tokens expected(all.begin(), all.begin() + std::min(limit, all.size()));
            EXPECT_EQ(Tokens(views.begin(), views.end()), expected) << text << " limit " << limit;
        }
    }
    std::string huge;
    for (int i = 0; i < 1000000; ++i)
        huge += "t ";
    SplitTokenViews(huge, ' ', views, 49);
    EXPECT_EQ(views.size(), 49u);
    EXPECT_LE(views.capacity(), 64u);
}

TEST(RoundHalfEven, RoundsHalvesToEven) {
    const struct {
        double value;
        int64_t expected;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {0.0, 0},
        {1e15 + 0.5, 1000000000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(RoundHalfEven, ClampsWhatNoIntegerHolds) {
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEven(1e300), INT64_MAX);
    EXPECT_EQ(RoundHalfEven(-1e300), INT64_MIN);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), INT64_MAX);
}

TEST(RemoveSpaces, RemovesOnlyCode32) {
    EXPECT_EQ(RemoveSpaces(" Tw, 3 ; Xy,7 "), "Tw,3;Xy,7");
    EXPECT_EQ(RemoveSpaces("a\tb\xA0"), "a\tb\xA0");
    EXPECT_EQ(RemoveSpaces("   "), "");
}

TEST(WithFullStop, AppendsAfterBytesBeyondThePoint) {
    const struct {
        std::string message, shown;
    } cases[] = {
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"List index out of bounds (15)", "List index out of bounds (15)"},
        {"", ""},
        {"Koniec.", "Koniec."},
        {"a-", "a-"},
        {"a/", "a/."},
        {"Nie znaleziono pliku \xB9", "Nie znaleziono pliku \xB9."}, // ą sorts after "."
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFullStop(c.message), c.shown) << c.message;
}

TEST(QuotedValue, CutsLongValuesOnly) {
    const struct {
        std::string value;
        std::string quoted;
    } cases[] = {
        {"", ""},
        {"x", "x"},
        {std::string(60, 'a'), std::string(60, 'a')},
        {std::string(61, 'a'), std::string(60, 'a') + "\x85"},
        {std::string(59, 'a') + "\xB9\xEA", std::string(59, 'a') + "\xB9\x85"},
        {std::string(5 << 20, 'z'), std::string(60, 'z') + "\x85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 70));
        EXPECT_EQ(QuotedValue(c.value), c.quoted);
    }
}

} // namespace
} // namespace roz
