// Chart geometry without pixels: widths, frames, labels, train runs and their segments.
#include "chart/chart_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace roz {

// Found by GoogleTest through the segment's own namespace.
void PrintTo(const TChartSegment& s, std::ostream* os) {
    *os << "(" << s.X1 << ", " << s.Y1 << ", " << s.X2 << ", " << s.Y2 << ", #" << s.TrainIndex << ")";
}

namespace {

// 5 pixels per byte, so that right-aligned texts have a known width.
int FakeWidth(std::string_view text) {
    // Each byte counts 5 pixels, so "101" measures 15 and a label right-aligned to end at x = 38
    // starts at 23, as the TrainRuns cases expect.
    return 5 * static_cast<int>(text.size());
}

// Every layout in these tests measures its texts with FakeWidth, so expected x positions of
// right-aligned texts follow from their byte counts alone; a bad definition makes LayoutChart
// throw std::runtime_error, which the rejection test relies on.
ChartLayout Layout(const TrainVector& trains, std::string_view definition) {
    return LayoutChart(trains, definition, FakeWidth);
}

// A text primitive reduced to its position, its resolved string and its colour; the defaulted ==
// lets whole vectors of them be compared in one EXPECT_EQ.
struct PlacedText {
    int32_t X;
    int32_t Y;
    std::string Text;
    ChartRgb Color;
    bool operator==(const PlacedText&) const = default;
};

// Lets GoogleTest print a PlacedText in failure messages; std::dec puts the stream back to decimal
// so numbers printed after the colour are not shown in hex.
std::ostream& operator<<(std::ostream& os, const PlacedText& t) {
    return os << "'" << t.Text << "' at (" << t.X << ", " << t.Y << ") colour " << std::hex << t.Color
              << std::dec;
}

// Walks the primitives from index `from` and keeps only text primitives, resolving each one's Text
// index into layout.Texts; passing the index of the first train primitive yields just the train
// labels.
std::vector<PlacedText> TextsOf(const ChartLayout& layout, size_t from = 0) {
    std::vector<PlacedText> out;
    for (size_t i = from; i < layout.Primitives.size(); ++i) {
        const ChartPrimitive& p = layout.Primitives[i];
        if (p.Type == ChartPrimitive::Kind::Text)
            out.push_back({p.X1, p.Y1, std::string(layout.Texts[p.Text]), p.Color});
    }
    return out;
}

// Grid, frames and names come first: 145 time labels, then per section 2 names,
// 1441 minute lines and 3 vertical lines. Whatever follows belongs to the trains.
size_t FramePrimitives(size_t sections) {
    // Three sections give 145 + 3 × 1446 = 4483, the whole primitive count of a layout that draws
    // no train.
    return 145 + sections * (2 + 1441 + 3);
}

// Keeps lines with equal x ends and different y ends, in primitive order, and checks that each
// spans the full grid from 30 to 7230 in hour grey; each section adds three of them, so their
// count divided by 3 is the section count.
std::vector<int32_t> VerticalLineXs(const ChartLayout& layout) {
    std::vector<int32_t> xs;
    for (const ChartPrimitive& p : layout.Primitives)
        if (p.Type == ChartPrimitive::Kind::Line && p.X1 == p.X2 && p.Y1 != p.Y2) {
            EXPECT_EQ(p.Y1, 30);
            EXPECT_EQ(p.Y2, 7230);
            EXPECT_EQ(p.Color, kChartHourGrey);
            xs.push_back(p.X1);
        }
    return xs;
}

// Builds a train whose unused side keeps empty strings; its colour 0x00FF0000 is turned by
// ChartRgbOfTrainColor into kBlue, the colour every train line and label is expected to have.
TTrain Train(std::string number, std::string from, std::string prevDeparture, std::string arrival,
             std::string to = "", std::string departure = "", std::string nextArrival = "") {
    TTrain t;
    t.Number = std::move(number);
    t.FromPost = std::move(from);
    t.PrevStationDeparture = std::move(prevDeparture);
    t.Arrival = std::move(arrival);
    t.ToPost = std::move(to);
    t.Departure = std::move(departure);
    t.NextStationArrival = std::move(nextArrival);
    t.Color = 0x00FF0000; // blue: red in the lowest byte
    return t;
}

// Posts pair with their lengths; Sl comes before ";" and Ls and Bk after it, giving the
// 310-pixel-wide chart checked below.
constexpr const char* kDefault = "Sl,5;Ls,4,Bk,5";
constexpr ChartRgb kBlue = 0x0000FF;

// The layout is 7260 pixels high: the grid runs from y = 30 to 7230, with post names at 10 above
// it and at 7240 below it.
TEST(ChartLayout, DefaultDefinitionFrames) {
    const ChartLayout layout = Layout({}, kDefault);
    EXPECT_EQ(layout.Width, 310);
    EXPECT_EQ(layout.Height, 7260);
    EXPECT_EQ(layout.Primitives.size(), FramePrimitives(3));
    EXPECT_TRUE(layout.Segments.empty());
    // Each length unit spans 15 pixels here: Sl,5 puts its post at 40 and its station lines at 115
    // and 116, Ls,4 runs from 115 to 175, and Bk,5 from 205 to 280.
    EXPECT_EQ(VerticalLineXs(layout), (std::vector<int32_t>{40, 115, 116, 116, 115, 175, 206, 205, 280}));

    const std::vector<PlacedText> texts = TextsOf(layout);
    // Names follow the 145 time labels; a left name starts 5 pixels right of its post line (40 to
    // 45), and a right name is placed so it ends 5 pixels before its post ("Ls" is 10 wide, so 160
    // + 10 = 170 against the post at 175).
    const std::vector<PlacedText> names(texts.begin() + 145, texts.end());
    EXPECT_EQ(names, (std::vector<PlacedText>{{45, 10, "Sl", kChartBlack},
                                              {45, 7240, "Sl", kChartBlack},
                                              {160, 10, "Ls", kChartBlack}, // ends at 170
                                              {160, 7240, "Ls", kChartBlack},
                                              {265, 10, "Bk", kChartBlack}, // ends at 275
                                              {265, 7240, "Bk", kChartBlack}}));
}

// There are 144 ten-minute steps in a day plus one more label for the closing midnight, hence 145;
// label k sits at y = 26 + 50 × k, 4 pixels above its grid line at 30 + 50 × k, since a minute is
// 5 pixels high.
TEST(ChartLayout, TimeLabelsEveryTenMinutesAndMidnightTwice) {
    // An empty definition has no sections, so the only texts are the time labels.
    const std::vector<PlacedText> texts = TextsOf(Layout({}, ""));
    ASSERT_EQ(texts.size(), 145u);
    const std::map<size_t, std::string> expected = {{0, "00:00"},  {1, "00:10"},   {6, "01:00"},
                                                    {45, "07:30"}, {143, "23:50"}, {144, "00:00"}};
    for (const auto& [k, text] : expected)
        EXPECT_EQ(texts[k], (PlacedText{10, static_cast<int32_t>(26 + 50 * k), text, kChartBlack})) << k;
}

// One line per minute from 00:00 to 24:00 inclusive gives 1441 lines, 5 pixels apart, spanning Sl
// from its post at 40 to its station at 115.
TEST(ChartLayout, MinuteLinesInThreeGreys) {
    const ChartLayout layout = Layout({}, "Sl,5");
    std::map<ChartRgb, int> perColor;
    int32_t expectedY = 30;
    // The minute lines start after the 145 time labels and the section's two name texts.
    for (size_t i = 145 + 2; i < 145 + 2 + 1441; ++i) {
        const ChartPrimitive& p = layout.Primitives[i];
        ASSERT_EQ(p.Type, ChartPrimitive::Kind::Line);
        EXPECT_EQ(p.X1, 40);
        EXPECT_EQ(p.X2, 115);
        EXPECT_EQ(p.Y1, expectedY);
        EXPECT_EQ(p.Y2, expectedY);
        expectedY += 5;
        ++perColor[p.Color];
    }
    // The last line lies at 30 + 1440 × 5 = 7230.
    EXPECT_EQ(expectedY - 5, 7230);
    // 25 hour marks from 0 to 24, 145 ten-minute marks of which 120 are not hours, and the
    // remaining 1441 − 145 = 1296 minute lines.
    EXPECT_EQ(perColor[kChartHourGrey], 25);
    EXPECT_EQ(perColor[kChartTenMinuteGrey], 120);
    EXPECT_EQ(perColor[kChartMinuteGrey], 1296);
    EXPECT_EQ(layout.Primitives[145 + 2 + 60].Color, kChartHourGrey);      // 01:00
    EXPECT_EQ(layout.Primitives[145 + 2 + 50].Color, kChartTenMinuteGrey); // 00:50
    EXPECT_EQ(layout.Primitives[145 + 2 + 61].Color, kChartMinuteGrey);    // 01:01
}

struct WidthCase {
    const char* Definition;
    int32_t Width;
    std::vector<int32_t> VerticalXs;
};

TEST(ChartLayout, WidthAndVerticalLinesByDefinition) {
    // An empty definition still gives a 10-pixel-wide strip; " 5" and "$4" are read as 5 and 4,
    // matching the first two sections of kDefault; "Sl,0" puts the post and the station at the
    // same x = 40.
    const WidthCase cases[] = {
        {"", 10, {}},
        // Without ";" the last station line falls at W and W + 1, just outside the picture.
        {"Sl,5,Ls,4", 205, {40, 115, 116, 145, 205, 206}},
        {"Sl,5,Ls", 115, {40, 115, 116}},  // odd last item ignored
        {",,Sl,,5,", 115, {40, 115, 116}}, // empty items dropped
        {";Ls,4", 100, {41, 40, 100}},     // right sections only
        {"Sl, 5;Ls,$4", 205, {40, 115, 116, 116, 115, 175}},
        {"Sl,0", 40, {40, 40, 41}},
    };
    for (const WidthCase& c : cases) {
        // The definition is streamed into each failure message so that the failing case can be
        // told apart.
        const ChartLayout layout = Layout({}, c.Definition);
        EXPECT_EQ(layout.Width, c.Width) << c.Definition;
        EXPECT_EQ(VerticalLineXs(layout), c.VerticalXs) << c.Definition;
    }
}

TEST(ChartLayout, RejectsLengthsThatAreNoIntegerOrNoDrawableWidth) {
    // The full message expected for "A,2000;B,-2000", which carries the computed width 30040 among
    // its digits; like every case message, it is compared only as a prefix.
    const std::string tooWide = "Szeroko\x9C\xE6 wykresu 30040 pikseli jest poza zakresem od 1 do 16384";
    // "Sl,-3" gives 40 − 3 × 15 = −5, and "Sl,2147483647" gives 40 + 15 × 2147483647 =
    // 32212254745, a width that only fits in 64 bits; with a second ";" one stays inside the item
    // "1;B", which then fails conversion.
    const std::pair<const char*, std::string> cases[] = {
        {"Sl,x", "'x' is not a valid integer value"},
        {"A,1;B,2;C,3", "'1;B' is not a valid integer value"},
        {"Sl,5;Ls,4,Bk,y", "'y' is not a valid integer value"},
        {"Sl,99999999999", "'99999999999' is not a valid integer value"},
        {"Sl,5.5", "'5.5' is not a valid integer value"},
        // A conversion error is found before the width is judged.
        {"Sl,99999;Ls,x", "'x' is not a valid integer value"},
        {"A,2000;B,-2000", tooWide}, // cancels out, but its middle would not fit
        {"Sl,-3", "Szeroko\x9C\xE6 wykresu -5 pikseli jest poza zakresem"},
        {"Sl,2147483647", "Szeroko\x9C\xE6 wykresu 32212254745 pikseli"},
    };
    // Sections of length -2 add nothing to the width, yet each brings its 1441 minute lines.
    std::string manySections;
    // The loop runs kChartMaxSections + 1 times, building one section more than the limit, which
    // is reported as 546 against 545.
    for (size_t i = 0; i <= kChartMaxSections; ++i)
        manySections += "P,-2,";
    const std::string tooMany = "Definicja szlaku ma 546 odcink\xF3w; wykres mie\x9C\x63i najwy\xBF"
                                "ej 545.";
    // Every case must throw; only the leading part of the real message, of the expected message's
    // length, is compared, so text after it is not checked.
    for (const auto& [definition, message] : cases) {
        try {
            Layout({Train("1", "Sl", "12:00", "12:05")}, definition);
            ADD_FAILURE() << definition << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << definition;
        }
    }
    // The section limit is compared against the whole message, not just a prefix.
    try {
        Layout({}, manySections);
        ADD_FAILURE() << "546 sections were accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), tooMany);
    }
    // Dropping the first five characters removes exactly one "P,-2," item, leaving the largest
    // accepted number of sections.
    EXPECT_EQ(Layout({}, manySections.substr(5)).Width, 10); // 545 sections still draw
}

// Segments are listed in the order layout.Segments holds them; Labels are the texts found after
// the frame primitives.
struct RunCase {
    const char* Name;
    const char* Definition;
    TrainVector Trains;
    std::vector<TChartSegment> Segments;
    std::vector<PlacedText> Labels;
};

// Each section's primitive range holds its train runs, section after section up to the end:
// each run is its lines, equal to its segments in order, then its train's label, held once for
// the train however many runs show it.
void ExpectRunsFoundBySections(const ChartLayout& layout, const TrainVector& trains) {
    // Section ranges must tile the train primitives: the first starts where the frame ends (or,
    // with no sections, at the end of the primitives), each starts where the previous one ended,
    // and the last ends at Primitives.size().
    size_t next = layout.Sections.empty() ? layout.Primitives.size() : layout.Sections.front().FirstPrimitive;
    // Maps a train index to the Texts index of its label, so that a second label for the same
    // train must reuse the same string entry.
    std::map<int32_t, uint32_t> labelOf;
    for (const ChartSection& section : layout.Sections) {
        SCOPED_TRACE(section.Post);
        EXPECT_EQ(section.FirstPrimitive, next);
        size_t segment = section.FirstSegment;
        size_t runLines = 0;
        for (size_t i = section.FirstPrimitive; i < section.EndPrimitive; ++i) {
            const ChartPrimitive& p = layout.Primitives[i];
            if (p.Type == ChartPrimitive::Kind::Line) {
                ASSERT_LT(segment, section.EndSegment);
                const TChartSegment& s = layout.Segments[segment++];
                // The TrainIndex is taken from the segment itself, so this checks only that the
                // line's coordinates equal the segment's.
                EXPECT_EQ((TChartSegment{p.X1, p.Y1, p.X2, p.Y2, s.TrainIndex}), s);
                ++runLines;
                continue;
            }
            // A non-line primitive closes the run just walked; a label with no lines before it
            // would be out of order.
            ASSERT_GT(runLines, 0u) << "a label without its run";
            runLines = 0;
            // The label belongs to the train of the last segment of the run it closes.
            const int32_t train = layout.Segments[segment - 1].TrainIndex;
            EXPECT_EQ(layout.Texts[p.Text], trains[static_cast<size_t>(train)].Number);
            // emplace keeps the first Texts index seen for the train, so any later label of that
            // train must point at the same index.
            EXPECT_EQ(labelOf.emplace(train, p.Text).first->second, p.Text);
        }
        EXPECT_EQ(runLines, 0u) << "a run without its label";
        EXPECT_EQ(segment, section.EndSegment);
        next = section.EndPrimitive;
    }
    EXPECT_EQ(next, layout.Primitives.size());
    // Texts holds the time labels, two names per section and exactly one entry per labelled train,
    // with no duplicate strings.
    EXPECT_EQ(layout.Texts.size(), 145 + 2 * layout.Sections.size() + labelOf.size());
}

// Times map to y = 30 + 5 × minutes (12:00 gives 3630), and each label sits 5 pixels above the
// run's post-side end: 2 pixels left of a left post, or 2 pixels right of a right post; half runs
// are as high as half the section's longest run, rounded up (7 minutes give 4, i.e. 20 pixels).
TEST(ChartLayout, TrainRuns) {
    // In the midnight departure, 23:58 to 24:00 covers 2 of the 5 minutes, so the split falls at
    // 115 + 60 × 2/5 = 139; in "Ls,4;sL,5", Ls spans 40 to 100 and sL spans 100 to 175.
    const RunCase cases[] = {
        {"arrival from the left post",
         kDefault,
         {Train("101", "Sl", "12:00", "12:05")},
         {{40, 3630, 115, 3655, 0}},
         {{23, 3625, "101", kBlue}}}, // ends at 38
        {"departure across midnight to a right post",
         kDefault,
         {Train("7", "", "", "", "Ls", "23:58", "00:03")},
         {{115, 7220, 139, 7230, 0}, {139, 30, 175, 45, 0}},
         {{177, 40, "7", kBlue}}},
        {"half run from the middle with the fallback time Ceil(5 / 0.833) = 7",
         kDefault,
         {Train("9", "Sl", "", "12:05")},
         {{77, 3635, 115, 3655, 0}},
         {{70, 3630, "9", kBlue}}},
        {"half run to the middle on the right with Ceil(4 / 0.833) = 5",
         kDefault,
         {Train("9", "", "", "", "Ls", "12:00", "x")},
         {{115, 3630, 145, 3645, 0}},
         {{147, 3640, "9", kBlue}}},
        {"runs of 5 and 7 minutes keep their times; only the half run takes the longest",
         kDefault,
         {Train("1", "Sl", "12:00", "12:05"), Train("2", "Sl", "13:00", "13:07"),
          Train("3", "Sl", "", "14:00")},
         {{40, 3630, 115, 3655, 0}, {40, 3930, 115, 3965, 1}, {77, 4210, 115, 4230, 2}},
         {{33, 3625, "1", kBlue}, {33, 3925, "2", kBlue}, {70, 4205, "3", kBlue}}},
        {"a run across midnight counts 5 minutes towards the half runs, not 1435",
         kDefault,
         {Train("1", "Sl", "23:58", "00:03"), Train("2", "Sl", "", "12:05")},
         {{40, 7220, 70, 7230, 0}, {70, 30, 115, 45, 0}, {77, 3640, 115, 3655, 1}},
         {{33, 7215, "1", kBlue}, {70, 3635, "2", kBlue}}},
        {"no valid time, equal times and invalid texts draw nothing",
         kDefault,
         {Train("1", "Sl", "", ""), Train("2", "Sl", "12:00", "12:00"), Train("3", "Sl", "24:00", "7.05"),
          Train("4", "Xx", "12:00", "12:05")},
         {},
         {}},
        {"posts match after folding, on either side",
         "Ls,4;sL,5",
         {Train("1", "SL", "12:00", "12:05"), Train("2", "", "", "", "ls", "12:00", "12:04")},
         {{100, 3630, 40, 3650, 1}, {175, 3630, 100, 3655, 0}}, // left sections first
         {{33, 3645, "2", kBlue}, {177, 3625, "1", kBlue}}},
        {"arrival before departure within a section, then every further matching section",
         "Sl,5;Sl,4",
         {Train("1", "Sl", "12:00", "12:05", "sl", "12:10", "12:14")},
         {{40, 3630, 115, 3655, 0},
          {115, 3680, 40, 3700, 0},
          {175, 3630, 115, 3655, 0},
          {115, 3680, 175, 3700, 0}},
         {{33, 3625, "1", kBlue}, {33, 3695, "1", kBlue}, {177, 3625, "1", kBlue}, {177, 3695, "1", kBlue}}},
        {"only left sections without \";\"",
         "Bk,2,Sl,5",
         {Train("1", "Sl", "12:00", "12:05")},
         {{100, 3630, 175, 3655, 0}},
         {{93, 3625, "1", kBlue}}},
        {"a one-second run across midnight splits without dividing by zero",
         "Sl,5",
         {Train("1", "Sl", "23:59:59", "0:00")},
         {{40, 7230, 40, 7230, 0}, {40, 30, 115, 30, 0}},
         {{33, 7225, "1", kBlue}}},
        {"an empty definition draws no train", "", {Train("1", "Sl", "12:00", "12:05")}, {}, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const ChartLayout layout = Layout(c.Trains, c.Definition);
        EXPECT_EQ(layout.Segments, c.Segments);
        // The frame's size follows from the section count, found as the number of vertical lines
        // divided by 3.
        const size_t firstTrainPrimitive = FramePrimitives(VerticalLineXs(layout).size() / 3);
        EXPECT_EQ(TextsOf(layout, firstTrainPrimitive), c.Labels);

        // Every segment is also a line in the train's colour, in the same order.
        std::vector<TChartSegment> drawn;
        // Only lines after the frame are train lines; labels are skipped here, having been checked
        // through TextsOf.
        for (size_t i = firstTrainPrimitive; i < layout.Primitives.size(); ++i) {
            const ChartPrimitive& p = layout.Primitives[i];
            if (p.Type != ChartPrimitive::Kind::Line) continue;
            EXPECT_EQ(p.Color, kBlue);
            drawn.push_back({p.X1, p.Y1, p.X2, p.Y2, 0});
        }
        ASSERT_EQ(drawn.size(), c.Segments.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            // Drawn lines carry no train index, so it is copied from the expected segment before
            // the two are compared.
            drawn[i].TrainIndex = c.Segments[i].TrainIndex;
            EXPECT_EQ(drawn[i], c.Segments[i]);
        }
        ExpectRunsFoundBySections(layout, c.Trains);
        // Allocated once at their size: at a million trains doubling would hold hundreds of MB.
        EXPECT_EQ(layout.Primitives.capacity(), layout.Primitives.size());
        EXPECT_EQ(layout.Segments.capacity(), layout.Segments.size());
    }
}

// The lowest and the third byte change places (0x00123456 gives 0x563412), turning a red-lowest
// colour into red-highest RGB.
TEST(ChartLayout, TrainColourHasRedInItsLowestByte) {
    EXPECT_EQ(ChartRgbOfTrainColor(0x000000FF), 0xFF0000u);
    EXPECT_EQ(ChartRgbOfTrainColor(0x00123456), 0x563412u);
    EXPECT_EQ(ChartRgbOfTrainColor(-1), 0xFFFFFFu); // a stray top byte does not leak into the colour
}

// Minutes run forward from T1 to T2 around midnight: 23:58 to 00:03 gives 5, not −1435, and 00:01
// to 00:00 gives 1439; 90 seconds round to 2 minutes.
TEST(ChartLayout, RunMinutesAcrossMidnight) {
    const struct {
        double T1, T2;
        int32_t Minutes;
    } cases[] = {
        {720 / 1440.0, 725 / 1440.0, 5},
        {1438 / 1440.0, 3 / 1440.0, 5},
        {0.5, 0.5, 0},
        {0, 1439 / 1440.0, 1439},
        {1 / 1440.0, 0, 1439},
        {0, 30.0 / 86400, 0}, // half a minute rounds to the even neighbour
        {0, 90.0 / 86400, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunMinutes(c.T1, c.T2), c.Minutes) << c.T1 << " " << c.T2;
}

// What a layout draws and records, its Texts compared by content: an update may leave labels
// no primitive refers to.
void ExpectSameDrawing(const ChartLayout& actual, const ChartLayout& expected) {
    EXPECT_EQ(TextsOf(actual), TextsOf(expected));
    EXPECT_EQ(actual.Segments, expected.Segments);
    EXPECT_EQ(actual.Sections, expected.Sections);
    ASSERT_EQ(actual.Primitives.size(), expected.Primitives.size());
    for (size_t i = 0; i < actual.Primitives.size(); ++i) {
        const ChartPrimitive& a = actual.Primitives[i];
        const ChartPrimitive& e = expected.Primitives[i];
        // The Text index is left out of the comparison, since stale labels kept in Texts can shift
        // the indices.
        EXPECT_TRUE(a.Type == e.Type && a.Color == e.Color && a.X1 == e.X1 && a.Y1 == e.Y1 && a.X2 == e.X2 &&
                    a.Y2 == e.Y2)
            << "primitive " << i;
    }
    // Per-section running time and minutes are compared as well, so an update must keep them equal
    // to a fresh layout's.
    ASSERT_EQ(actual.SectionTrains.size(), expected.SectionTrains.size());
    for (size_t s = 0; s < actual.SectionTrains.size(); ++s) {
        EXPECT_EQ(actual.SectionTrains[s].RunningTime, expected.SectionTrains[s].RunningTime);
        EXPECT_EQ(actual.SectionTrains[s].Minutes, expected.SectionTrains[s].Minutes);
    }
}

// An update gives what a new layout of the trains after the change gives, and where it would
// need the whole chart (a section's longest run changes, which moves the half runs there, or
// nothing says what left) it refuses and leaves the layout as it was.
TEST(ChartLayout, UpdateOfSingleTrains) {
    using Kind = ChartTrainsEdit::Kind;
    // Over Sl the longest run is A's 10 minutes, so D's half run is 25 pixels high; over Ls B's 4.
    const TrainVector before = {Train("A", "Sl", "12:00", "12:10"),
                                Train("B", "", "", "", "Ls", "13:00", "13:04"),
                                Train("C", "Sl", "12:05", "12:09"), Train("D", "Sl", "12:30", ""),
                                Train("E", "Sl", "23:58", "00:02", "Ls", "00:03", "00:05")};
    // Each helper copies `before` and applies one change to the copy.
    const auto replaced = [&](size_t at, TTrain train) {
        TrainVector after = before;
        after[at] = std::move(train);
        return after;
    };
    const auto inserted = [&](size_t at, TTrain train) {
        TrainVector after = before;
        after.insert(after.begin() + static_cast<ptrdiff_t>(at), std::move(train));
        return after;
    };
    const auto removed = [&](size_t at) {
        TrainVector after = before;
        after.erase(after.begin() + static_cast<ptrdiff_t>(at));
        return after;
    };
    TrainVector swapped = before;
    // Exchanges B and C; the matching edit marks indices 1 to 2 as replaced.
    std::swap(swapped[1], swapped[2]);
    // Each case pairs the train list after a change with the edit describing it and with whether
    // the update must succeed; the refusals come from A being the longest run over Sl (shortened,
    // overtaken by C's 20 minutes, or removed), B2's 6 minutes beating B's 4 over Ls, a null
    // pointer for a replacement, or index 5 lying past the five trains.
    const struct {
        const char* Name;
        TrainVector After;
        ChartTrainsEdit Edit;
        bool Done;
    } cases[] = {
        {"C moved",
         replaced(2, Train("C", "Sl", "14:00", "14:05")),
         {Kind::Replaced, 2, 2, &before[2]},
         true},
        {"C's number",
         replaced(2, Train("C77", "Sl", "12:05", "12:09")),
         {Kind::Replaced, 2, 2, &before[2]},
         true},
        {"E to one day",
         replaced(4, Train("E", "Sl", "12:00", "12:02")),
         {Kind::Replaced, 4, 4, &before[4]},
         true},
        {"B and C swapped", swapped, {Kind::Replaced, 1, 2, nullptr}, true},
        {"added first",
         inserted(0, Train("N", "Sl", "12:01", "12:03")),
         {Kind::Inserted, 0, 0, nullptr},
         true},
        {"added last",
         inserted(5, Train("N", "", "", "", "Ls", "01:00", "01:03")),
         {Kind::Inserted, 5, 5, nullptr},
         true},
        {"C removed", removed(2), {Kind::Removed, 2, 2, &before[2]}, true},
        {"E removed", removed(4), {Kind::Removed, 4, 4, &before[4]}, true},
        {"A shorter",
         replaced(0, Train("A", "Sl", "12:00", "12:05")),
         {Kind::Replaced, 0, 0, &before[0]},
         false},
        {"C the longest",
         replaced(2, Train("C", "Sl", "12:00", "12:20")),
         {Kind::Replaced, 2, 2, &before[2]},
         false},
        {"A removed", removed(0), {Kind::Removed, 0, 0, &before[0]}, false},
        {"B added again",
         inserted(1, Train("B2", "", "", "", "Ls", "13:00", "13:06")),
         {Kind::Inserted, 1, 1, nullptr},
         false},
        {"no record that left",
         replaced(2, Train("C", "Sl", "14:00", "14:05")),
         {Kind::Replaced, 2, 2, nullptr},
         false},
        {"past the end", before, {Kind::Replaced, 5, 5, &before[0]}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a fresh layout of `before`, since a successful update changes it
        // in place.
        ChartLayout layout = Layout(before, kDefault);
        std::vector<ChartArea> areas;
        ASSERT_EQ(UpdateChartTrains(layout, c.After, c.Edit, FakeWidth, areas), c.Done);
        // After a success the layout must match a fresh layout of the changed trains; after a
        // refusal it must match `before`.
        ExpectSameDrawing(layout, Layout(c.Done ? c.After : before, kDefault));
        // The update fills areas exactly when it succeeds.
        EXPECT_EQ(areas.empty(), !c.Done);
    }
    // Lines alone have nothing to update.
    ChartLayout runs = LayoutChartRuns(before, kDefault);
    std::vector<ChartArea> areas;
    // Even replacing C with an identical train is refused on a layout built by LayoutChartRuns.
    EXPECT_FALSE(UpdateChartTrains(runs, replaced(2, before[2]), {Kind::Replaced, 2, 2, &before[2]},
                                   FakeWidth, areas));
}

} // namespace
} // namespace roz
