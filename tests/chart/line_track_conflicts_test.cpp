// Tests of the line-track conflicts over the chart's train lines: a table of runs over one
// section, midnight included, the texts, and the sections and segments the layout records.
#include "chart/line_track_conflicts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace roz {
namespace {

// A run over the section of the post Sl: "<" comes from Sl (post to station), ">" leaves for
// Sl; then the two times and the line track: "< 6:00 6:10 1". A "-" stands for a blank time.
TTrain Running(const std::string& spec) {
    TTrain train;
    char direction = 0;
    char start[16] = {};
    char end[16] = {};
    char track[16] = {};
    // The whitespace before the last conversion skips the blanks ahead of the track, and the rest
    // of the line is kept, trailing blanks included, so "  iA" gives "iA" and "1 " stays "1 ". A
    // conversion that fails leaves its zeroed buffer, which reads as an empty string.
    std::sscanf(spec.c_str(), "%c %15s %15s %15[^\n]", &direction, start, end, track);
    // Only "-" becomes blank; any other text passes through unchanged, even "6.05" or "x", so the
    // layout itself has to turn down times it cannot read.
    auto time = [](const char* text) { return std::string(text) == "-" ? std::string() : std::string(text); };
    train.LineTracks = std::string(track) == "-" ? std::string() : std::string(track);
    // Any character but '<' counts as '>': the train then leaves the station for Sl, and only
    // Departure and NextStationArrival are set.
    if (direction == '<') {
        train.FromPost = "Sl";
        train.PrevStationDeparture = time(start);
        train.Arrival = time(end);
    } else {
        train.ToPost = "Sl";
        train.Departure = time(start);
        train.NextStationArrival = time(end);
    }
    return train;
}

// These words appear in the expected strings of the tables below; a value outside the three kinds
// gives an empty word.
const char* KindName(LineMeeting meeting) {
    switch (meeting) {
    case LineMeeting::HeadOn:
        return "head-on";
    case LineMeeting::Overtaking:
        return "overtaking";
    case LineMeeting::Together:
        return "together";
    }
    return "";
}

// The runs are laid out without drawing, and each conflict is formatted as "first second kind
// time". The meeting minute is turned into seconds for ClockText, so 367 gives 22020, shown as
// "6:07".
std::vector<std::string> Found(const TrainVector& trains, std::string_view route = "Sl,5") {
    const ChartLayout runs = LayoutChartRuns(trains, route);
    std::vector<std::string> found;
    for (const LineTrackConflict& c : FindLineTrackConflicts(trains, runs))
        found.push_back(std::to_string(c.First) + " " + std::to_string(c.Second) + " " + KindName(c.Meeting) +
                        " " + ClockText(c.MeetingMinute * 60));
    return found;
}

// The default route "Sl,5" is a single section of length 5 at the post Sl, the one every spec runs
// over.
std::vector<std::string> Found(const std::vector<std::string>& specs, std::string_view route = "Sl,5") {
    TrainVector trains;
    for (const std::string& spec : specs)
        trains.push_back(Running(spec));
    return Found(trains, route);
}

TEST(FindLineTrackConflicts, TableOfRuns) {
    const struct {
        const char* name;
        std::vector<std::string> trains;
        std::vector<std::string> expected;
    } rows[] = {
        {"opposite directions meet", {"< 6:00 6:10 1", "> 6:04 6:12 1"}, {"0 1 head-on 6:07"}},
        {"on other tracks they pass", {"< 6:00 6:10 1", "> 6:04 6:12 2"}, {}},
        {"tracks compared without blanks and case",
         {"< 6:00 6:10 Ia", "> 6:04 6:12  iA"},
         {"0 1 head-on 6:07"}},
        {"no line track", {"< 6:00 6:10 -", "> 6:04 6:12 -"}, {}},
        {"one arrives at the station as the other leaves it", {"< 6:00 6:10 1", "> 6:10 6:16 1"}, {}},
        {"one leaves the line at the post as the other enters it", {"> 6:00 6:10 1", "< 6:10 6:16 1"}, {}},
        {"one follows the other", {"< 6:00 6:05 1", "< 6:03 6:08 1"}, {}},
        {"a faster train catches up", {"< 6:00 6:10 1", "< 6:02 6:07 1"}, {"1 0 overtaking 6:04"}},
        {"two leave the post together", {"< 6:00 6:08 1", "< 6:00 6:05 1"}, {"1 0 overtaking 6:00"}},
        {"two arrive together", {"< 6:00 6:05 1", "< 6:02 6:05 1"}, {"1 0 overtaking 6:05"}},
        {"the same run twice", {"< 6:00 6:05 1", "< 6:00 6:05 1"}, {"0 1 together 6:00"}},
        {"runs over midnight meet once", {"< 23:58 0:04 1", "> 23:59 0:06 1"}, {"0 1 head-on 0:02"}},
        {"a run over midnight and one after it", {"< 23:58 0:04 1", "> 0:00 0:06 1"}, {"0 1 head-on 0:02"}},
        {"equal times draw no line", {"< 6:05 6:05 1", "> 6:00 6:10 1"}, {}},
        {"unreadable times draw no line", {"< 6.05 x 1", "> 6:00 6:10 1"}, {}},
        {"three trains, three pairs",
         {"< 6:00 6:10 1", "> 6:04 6:12 1", "> 6:02 6:14 1"},
         {"0 2 head-on 6:06", "0 1 head-on 6:07", "1 2 overtaking 6:08"}},
    };
    // Each row compares the whole list in order. In the three-train row, the expected lines come
    // in order of meeting time, not of pair.
    for (const auto& row : rows)
        EXPECT_EQ(Found(row.trains), row.expected) << row.name;
}

TEST(FindLineTrackConflicts, OnePerPairAndSection) {
    // Train 0 comes from Sl and goes back to it; the slow train 1 meets both of its runs.
    TTrain back = Running("< 6:00 6:10 1");
    back.ToPost = "Sl";
    back.Departure = "6:20";
    back.NextStationArrival = "6:30";
    const TrainVector trains = {back, Running("< 5:55 6:35 1")};
    // Train 1 meets both runs of train 0 on the same section, yet the pair is reported once, at
    // the earlier meeting, 6:02.
    EXPECT_EQ(Found(trains), (std::vector<std::string>{"0 1 overtaking 6:02"}));
    // The same pair on a section of each side is two conflicts; a section of length 0 has none.
    TrainVector both = {Running("< 6:00 6:10 1"), Running("> 6:04 6:12 1")};
    // Train 1 now also arrives from Ls, and train 0 below leaves for Ls, so each section sees one
    // arrival against one departure.
    both[1].FromPost = "Ls";
    both[1].PrevStationDeparture = "6:00";
    both[1].Arrival = "6:10";
    both[0].FromPost = "Sl";
    both[0].ToPost = "Ls";
    both[0].Departure = "6:04";
    both[0].NextStationArrival = "6:12";
    // In both conflicts the train arriving from the post comes first: 0 on the section of Sl, 1 on
    // that of Ls.
    EXPECT_EQ(Found(both, "Sl,5;Ls,5"), (std::vector<std::string>{"0 1 head-on 6:07", "1 0 head-on 6:07"}));
    EXPECT_TRUE(Found(both, "Sl,0").empty());
}

TEST(LineTrackConflictWarnings, TextsNameSectionTrackTrainsAndTime) {
    // The trailing blank after the second train's track still counts as track 1, since tracks are
    // compared without blanks.
    TrainVector trains = {Running("< 6:00 6:10 1"), Running("> 6:04 6:12 1 "), Running("< 6:02 6:07 1"),
                          Running("< 6:02 6:07 1")};
    // An empty category leaves the number alone in the texts, as "7" shows.
    const char* names[][2] = {{"ROJ", "10014"}, {"TLJ", "10021"}, {"", "7"}, {"EC", "8"}};
    for (size_t i = 0; i < trains.size(); ++i) {
        trains[i].Category = names[i][0];
        trains[i].Number = names[i][1];
    }
    std::vector<std::string> texts;
    for (const Warning& w : LineTrackConflictWarnings(trains, "Sl,5"))
        texts.push_back(w.Text + " @" + std::to_string(w.First) + "," + std::to_string(w.Second));
    // Code page 1250: "ą" 0xB9.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "Szlak Sl, tor 1: 7 dogania ROJ 10014 o 6:04 @2,0",
                  "Szlak Sl, tor 1: EC 8 dogania ROJ 10014 o 6:04 @3,0",
                  "Szlak Sl, tor 1: 7 i EC 8 jad\xB9 razem od 6:02 @2,3",
                  "Szlak Sl, tor 1: ROJ 10014 i TLJ 10021 jad\xB9 naprzeciw siebie, spotkanie o 6:07 @0,1",
                  "Szlak Sl, tor 1: 7 i TLJ 10021 jad\xB9 naprzeciw siebie, spotkanie o 6:06 @2,1",
                  "Szlak Sl, tor 1: EC 8 i TLJ 10021 jad\xB9 naprzeciw siebie, spotkanie o 6:06 @3,1",
              }));
    // A length that is not an integer throws; it does not yield an empty list.
    EXPECT_THROW(LineTrackConflictWarnings(trains, "Sl,x"), std::runtime_error);
}

TEST(LayoutChartRuns, SameLinesAndSectionsAsTheChartWithoutDrawing) {
    // The third train has a blank arrival, and the second runs across midnight, which gives two
    // segments.
    const TrainVector trains = {Running("< 6:00 6:10 1"), Running("> 23:58 0:03 1"), Running("< 7:00 - 1")};
    // LayoutChart needs a width for each text; a constant 5 is enough here, since texts do not
    // move the segments or sections compared below.
    const ChartLayout drawn = LayoutChart(trains, "Sl,5;Ls,4", [](std::string_view) { return 5; });
    const ChartLayout runs = LayoutChartRuns(trains, "Sl,5;Ls,4");
    EXPECT_EQ(runs.Segments, drawn.Segments);
    std::vector<ChartSection> drawnSections = drawn.Sections;
    for (ChartSection& s : drawnSections)
        s.FirstPrimitive = s.EndPrimitive = 0; // where their runs' primitives are; none without drawing
    EXPECT_EQ(runs.Sections, drawnSections);
    EXPECT_EQ(runs.Width, drawn.Width);
    EXPECT_TRUE(runs.Primitives.empty());
    EXPECT_TRUE(runs.Texts.empty());
    ASSERT_EQ(runs.Sections.size(), 2u);
    EXPECT_EQ(runs.Sections[0], (ChartSection{"Sl", 5, 40, 115, 0, 4, 0, 0}));
    // The section of Ls starts at x 175, right of the x 115 where the segments from Sl end, while
    // the section of Sl starts at 40.
    EXPECT_EQ(runs.Sections[1], (ChartSection{"Ls", 4, 175, 115, 4, 4, 0, 0}));
}

} // namespace
} // namespace roz
