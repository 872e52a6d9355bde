// Token encoding and the train line table: every field of a train has exactly one position.
#include "file/tokens.h"

#include <random>
#include <set>

#include <gtest/gtest.h>

#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "model/text.h"

namespace roz {
namespace {

TEST(Tokens, EncodeAndDecode) {
    struct Row {
        const char* Text;
        const char* Token;
        const char* ReadBack;
    } rows[] = {
        {"", "none", ""},
        {"a b", "a_b", "a b"},
        {"  ", "__", "  "},
        {"a_b", "a_b", "a b"},    // an underscore is not escaped
        {"none", "none", ""},     // nor is the text "none"
        {"None", "None", "None"}, // only exactly "none" is empty
        {"\xB3\xF3\xBF", "\xB3\xF3\xBF", "\xB3\xF3\xBF"},
        {"a\tb", "a\tb", "a\tb"}, // a tab is no space
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EncodeToken(row.Text), row.Token) << row.Text;
        EXPECT_EQ(DecodeToken(row.Token), row.ReadBack) << row.Token;
    }
}

// The reader splits without copying; it must cut exactly where SplitTokens cuts.
TEST(Tokens, ViewsSplitLikeSplitTokens) {
    const std::string lines[] = {
        "",        "   ",    "a b",         "  a  b  ", "a 'b c' d",  "a \"b 'c\" d' e",
        "'open a", "a\"",    "x\"y z\"w v", "a\r\nb c", "\r\n",       "a\tb c",
        "''",      "a '' b", "'a' 'b'",     "\"\"\" x", "it's 'x' y",
    };
    std::vector<std::string_view> views;
    for (const std::string& line : lines) {
        for (char separator : {' ', ','}) {
            SplitTokenViews(line, separator, views);
            EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), SplitTokens(line, separator))
                << line;
        }
    }
}

std::vector<std::string> LineTokensOf(std::string_view line) {
    LineTokens tokens;
    SplitLineTokens(line, tokens);
    std::vector<std::string> cut;
    for (size_t i = 0; i < tokens.size(); ++i)
        cut.emplace_back(tokens[i]);
    return cut;
}

std::vector<std::string> SplitTokensOf(std::string_view line) {
    std::vector<std::string_view> views;
    SplitTokenViews(line, ' ', views, kTrainLineTokens);
    return std::vector<std::string>(views.begin(), views.end());
}

// The line splitter looks at 64 bytes at a time: tokens, blanks and quotes on either side of
// every window's edge, lines ending at one, and more tokens than a train line uses.
TEST(Tokens, LineSplitterCutsLikeSplitTokenViews) {
    auto spaced = [](size_t count, const std::string& token) {
        std::string line;
        for (size_t i = 0; i < count; ++i)
            line += (i ? " " : "") + token;
        return line;
    };
    const std::string lines[] = {
        "",
        " ",
        "a",
        "   a  b  ",
        std::string(63, 'x'),
        std::string(64, 'x'),
        std::string(65, 'x'),
        std::string(63, 'x') + " y",
        std::string(64, 'x') + " y",
        std::string(63, ' ') + "y",
        std::string(64, ' ') + "y" + std::string(64, ' '),
        std::string(200, 'x') + " " + std::string(130, 'y') + " z",
        std::string(127, 'x') + " " + std::string(63, 'y'),
        spaced(48, "ab"),
        spaced(49, "ab"),
        spaced(50, "ab"),
        spaced(300, "a"),
        spaced(30, "a") + " 'b c' d",
        spaced(40, "abc") + " x\"y z\"w v",
        spaced(49, "ab") + " 'after the last token",
        spaced(60, "a") + " \"",
        "it's 'x' y",
        "a 'b c' d",
        "'open a",
        "a\tb c",
        "\xB3\xF3\xBF \xFF\x80",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(LineTokensOf(line), SplitTokensOf(line)) << '"' << line << '"';
}

TEST(Tokens, LineSplitterCutsRandomLinesLikeSplitTokenViews) {
    std::mt19937 random(19);
    const char alphabet[] = {'a', 'b', ' ', ' ', ' ', '_', '\t', '\xB3', '\'', '"'}; // quotes last
    for (int round = 0; round < 20000; ++round) {
        std::string line(random() % 400, ' ');
        const unsigned kinds = round % 3 == 0 ? sizeof alphabet : sizeof alphabet - 2; // quotes in a third
        for (char& c : line)
            c = alphabet[random() % kinds];
        ASSERT_EQ(LineTokensOf(line), SplitTokensOf(line)) << '"' << line << '"';
    }
}

// Lines as files hold them, tokens parted by single spaces, are cut by the starts of their tokens
// alone: tokens of every length across window edges, fewer and more tokens than a train line
// keeps, a space at the line's end, and two spaces or a quote somewhere among them.
TEST(Tokens, LineSplitterCutsSingleSpacedLinesLikeSplitTokenViews) {
    std::mt19937 random(1919);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const size_t count = 1 + random() % 60;
        const size_t longest = round % 2 ? 4 : 70; // many tokens to a window, or tokens past its edges
        for (size_t i = 0; i < count; ++i) {
            if (i) line += ' ';
            line += std::string(1 + random() % longest, static_cast<char>('a' + i % 26));
        }
        switch (round % 8) {
        case 1:
            line += ' ';
            break;
        case 2:
            line.insert(random() % line.size(), " ");
            break;
        case 3:
            line.insert(random() % line.size(), "'");
            break;
        default:
            break;
        }
        ASSERT_EQ(LineTokensOf(line), SplitTokensOf(line)) << '"' << line << '"';
    }
}

TEST(Tokens, TableHasTheConstantsAndNoFieldTwice) {
    const auto& table = TrainLineTable();
    std::set<const void*> seen;
    TTrain probe;
    for (size_t i = 0; i < table.size(); ++i) {
        const TrainToken& entry = table[i];
        const void* field = nullptr;
        switch (entry.Kind) {
        case TokenKind::Text:
        case TokenKind::MaxEarly:
            field = &(probe.*entry.Text);
            break;
        case TokenKind::Bool:
            field = &(probe.*entry.Flag);
            break;
        case TokenKind::Int:
            field = &(probe.*entry.Integer);
            break;
        case TokenKind::Constant:
            EXPECT_TRUE(i == 14 || i == 19 || i == 20 || i == 22) << i;
            EXPECT_STREQ(entry.Constant, i == 14 ? "0" : "none");
            continue;
        }
        EXPECT_TRUE(seen.insert(field).second) << "position " << i << " repeats a field";
    }
    EXPECT_EQ(seen.size(), 45u); // every field of TTrain
}

// A train whose every field differs from every other comes back whole: no field is written
// at one position and read from another.
TEST(Tokens, TrainWithDistinctFieldsReadsBackWhole) {
    TTrain train;
    int n = 0;
    for (const TrainToken& entry : TrainLineTable()) {
        ++n;
        switch (entry.Kind) {
        case TokenKind::Text:
            train.*entry.Text = "t" + std::to_string(n) + " x";
            break;
        case TokenKind::MaxEarly:
            train.*entry.Text = "7";
            break;
        case TokenKind::Bool:
            train.*entry.Flag = true;
            break;
        case TokenKind::Int:
            train.*entry.Integer = -1000 - n;
            break;
        case TokenKind::Constant:
            break;
        }
    }
    Timetable timetable;
    timetable.Trains = {train, TTrain{}};
    Timetable back = ReadTimetable(BuildTimetableText(timetable));
    ASSERT_EQ(back.Trains.size(), 2u);
    EXPECT_EQ(back.Trains[0], train);
    EXPECT_EQ(back.Trains[1], TTrain{});
}

} // namespace
} // namespace roz
