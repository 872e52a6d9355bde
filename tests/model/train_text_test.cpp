// The sixteen-byte text of a train's field: every operation against std::string doing the same,
// across the boundary between texts held in place and texts held apart.
#include "model/train_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace roz {
namespace {

// Sizes around the boundary, with bytes a text of code page 1250 holds (a NUL byte included:
// a text is its size, not up to its first NUL).
std::vector<std::string> Samples() {
    std::vector<std::string> samples;
    for (const size_t size : {size_t{0}, size_t{1}, size_t{4}, size_t{13}, size_t{14}, size_t{15}, size_t{16},
                              size_t{31}, size_t{200}}) {
        std::string text;
        for (size_t i = 0; i < size; ++i)
            text.push_back(static_cast<char>("Pa\xB3\xB9_ 0\x9C"[i % 8]));
        samples.push_back(text);
    }
    samples.push_back(std::string("a\0b", 3));
    return samples;
}

void ExpectHolds(const TrainText& text, const std::string& expected) {
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_EQ(text.empty(), expected.empty());
    EXPECT_EQ(text.view(), expected);
    EXPECT_EQ(text.str(), expected);
    EXPECT_EQ(text.c_str()[text.size()], '\0');
}

TEST(TrainText, BuildsCopiesMovesAndAssignsEveryKindOfText) {
    for (const std::string& a : Samples()) {
        SCOPED_TRACE(a.size());
        const TrainText text(a);
        ExpectHolds(text, a);
        TrainText copy = text;
        ExpectHolds(copy, a);
        TrainText moved = std::move(copy);
        ExpectHolds(moved, a);
        ExpectHolds(copy, ""); // NOLINT: a moved-from text is empty
        for (const std::string& b : Samples()) {
            SCOPED_TRACE(b.size());
            TrainText target(b);
            target = text;
            ExpectHolds(target, a);
            target = TrainText(b);
            ExpectHolds(target, b);
            target = std::string_view(a);
            ExpectHolds(target, a);
            target.clear();
            ExpectHolds(target, "");
        }
    }
}

TEST(TrainText, ChangesItsTextAsAStringWould) {
    for (const std::string& a : Samples()) {
        for (const std::string& b : Samples()) {
            SCOPED_TRACE(std::to_string(a.size()) + " + " + std::to_string(b.size()));
            TrainText text(a);
            text += b;
            ExpectHolds(text, a + b);
            // Cut back below the boundary: held in place again, equal to a text made short.
            text.resize(a.size());
            ExpectHolds(text, a);
            EXPECT_EQ(text, TrainText(a));
            text.erase(0, a.size() / 2);
            ExpectHolds(text, a.substr(a.size() / 2));
            EXPECT_EQ(text, TrainText(a.substr(a.size() / 2)));
        }
        TrainText padded(a);
        padded.resize(a.size() + 3, '_');
        ExpectHolds(padded, a + "___");
    }
}

TEST(TrainText, TakesItsOwnBytes) {
    for (const std::string& a : Samples()) {
        SCOPED_TRACE(a.size());
        TrainText text(a);
        const TrainText& same = text;
        text = same;
        ExpectHolds(text, a);
        text.assign(text.data() + a.size() / 2, a.size() - a.size() / 2);
        ExpectHolds(text, a.substr(a.size() / 2));
        TrainText twice(a);
        twice += twice;
        ExpectHolds(twice, a + a);
    }
}

TEST(TrainText, ComparesAndHashesAsItsBytes) {
    const std::vector<std::string> samples = Samples();
    for (const std::string& a : samples)
        for (const std::string& b : samples) {
            SCOPED_TRACE(std::to_string(a.size()) + " vs " + std::to_string(b.size()));
            const TrainText x(a);
            const TrainText y(b);
            EXPECT_EQ(x == y, a == b);
            EXPECT_EQ(x == b, a == b);
            EXPECT_EQ(b == x, a == b);
            EXPECT_EQ(x < y, a < b);
            EXPECT_EQ(x < b, a < b);
            EXPECT_EQ(x + y, a + b);
            EXPECT_EQ(a + y, a + b);
        }
    for (const std::string& a : samples)
        EXPECT_EQ(std::hash<TrainText>()(TrainText(a)), std::hash<std::string_view>()(a));
}

TEST(TrainText, ShortAssignmentKeepsOnlyTheTextsBytes) {
    // Sixteen readable bytes, of which only the first few are the text: the rest must not show,
    // neither in the text nor in comparisons with a text built from the same bytes.
    const char sixteen[] = "12:34GARBAGE!!!!";
    for (size_t size = 0; size <= TrainText::kShortBytes; ++size) {
        SCOPED_TRACE(size);
        TrainText text("a long text held apart from the record");
        text.AssignShort(sixteen, size);
        ExpectHolds(text, std::string(sixteen, size));
        EXPECT_EQ(text, TrainText(std::string(sixteen, size)));
    }
}

} // namespace
} // namespace roz
