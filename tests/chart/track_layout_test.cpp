// The station track diagram: rows, bars (a stay over midnight at both ends), overlaps, the pick,
// and a few painted pixels where colour matters.
#include "chart/track_layout.h"
#include "chart/track_painter.h"
#include "file/timetable_reader.h"
#include "model/conflicts.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace roz {
namespace {

TrackLayout FixtureLayout() {
    return LayoutTracks(LoadTimetableFile(std::string(ROZ_FIXTURES) + "/cli/tracks.roz").Trains);
}

TEST(TrackLayout, BarsPerTrackWithAStayOverMidnightAtBothEnds) {
    const TrackLayout layout = FixtureLayout();
    // Numbers in their numeric order; the train without a track has no row.
    EXPECT_EQ(layout.Tracks, (std::vector<std::string>{"1", "2", "10"}));
    const struct {
        int32_t Row, Train, From, To;
        bool FromDayBefore, ToNextDay;
    } expected[] = {
        {0, 0, 0, 10, true, false},      // 101: 23:50 to 0:10, the morning end
        {0, 1, 5, 20, false, false},     // 102
        {0, 0, 1430, 1440, false, true}, // 101, the evening end
        {1, 2, 720, 750, false, false},  // 103
        {1, 5, 760, 770, false, false},  // 106
        {2, 3, 360, 362, false, false},  // 104 only departs: a short bar
    };
    ASSERT_EQ(layout.Bars.size(), std::size(expected));
    for (size_t i = 0; i < layout.Bars.size(); ++i) {
        const TrackBar& bar = layout.Bars[i];
        const auto& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(bar.Row, e.Row);
        EXPECT_EQ(bar.TrainIndex, e.Train);
        EXPECT_EQ(bar.From, e.From);
        EXPECT_EQ(bar.To, e.To);
        EXPECT_EQ(bar.ContinuesFromDayBefore, e.FromDayBefore);
        EXPECT_EQ(bar.ContinuesToNextDay, e.ToNextDay);
    }
    EXPECT_EQ(layout.Bars[0].Color, 0xFF0000u); // Color 255 is red in the lowest byte
    EXPECT_EQ(layout.Bars[1].Number, "102");
    // Only 102 against the morning end of 101; 103 and 106 follow each other on track 2.
    EXPECT_EQ(layout.Conflicts, (std::vector<TrackConflict>{{0, 0, 1, 5, 10}}));
    EXPECT_EQ(layout.Height, TrackRowTop(3) + 10);
}

// The red overlaps are the conflicts the live warnings name: tracks compared without their blanks
// and letter case, a train at one instant, an overlap over midnight, ranges that only touch.
TEST(TrackLayout, TheOverlapsAreThoseOfTheLiveWarnings) {
    const auto stay = [](std::string number, std::string track, std::string arrival, std::string departure) {
        TTrain train;
        train.Number = std::move(number);
        train.StationTrack = std::move(track);
        train.Arrival = std::move(arrival);
        train.Departure = std::move(departure);
        return train;
    };
    const TrainVector trains = {
        stay("1", "3a", "6:00", "6:10"),        stay("2", " 3A ", "6:05", "6:20"), // one track
        stay("3", "3a", "6:20", "6:30"),                                           // only touches 2
        stay("4", "4", "none", "7:00"),         stay("5", "4", "6:58", "7:01"),    // an instant
        stay("6", "5", "23:55", "0:05"),        stay("7", "5", "23:58", "0:02"),   // over midnight
        stay("8", "5", "12:00:10", "12:00:50"), stay("9", "5", "12:00:30", "12:01:20"),
    };
    const TrackLayout layout = LayoutTracks(trains);
    EXPECT_EQ(layout.Tracks, (std::vector<std::string>{"4", "5", "3a"}));
    EXPECT_EQ(layout.Conflicts, (std::vector<TrackConflict>{
                                    {0, 4, 3, 420, 421},   // 7:00 within 5's stay
                                    {1, 5, 6, 0, 2},       // the morning end
                                    {1, 7, 8, 720, 721},   // seconds within one minute
                                    {1, 5, 6, 1438, 1440}, // the evening end
                                    {2, 0, 1, 365, 370},
                                }));
    // Each warning's pair is listed, and nothing else.
    std::set<std::pair<int32_t, int32_t>> drawn;
    for (const TrackConflict& c : layout.Conflicts)
        drawn.emplace(c.FirstTrain, c.SecondTrain);
    std::set<std::pair<int32_t, int32_t>> warned;
    for (const StationTrackConflict& c : FindStationTrackConflicts(trains))
        warned.emplace(c.First, c.Second);
    EXPECT_EQ(drawn, warned);
}

// The picture's red boxes are the minutes where two trains or more stand on a track, however
// many pairs make them: a hundred trains at one time on one track and one more over their end
// are one box; an overlap apart from it, or on another track, is a box of its own.
TEST(TrackLayout, OverlapsOfManyPairsAreDrawnOnce) {
    const auto stay = [](std::string track, std::string arrival, std::string departure) {
        TTrain train;
        train.Number = "1";
        train.StationTrack = std::move(track);
        train.Arrival = std::move(arrival);
        train.Departure = std::move(departure);
        return train;
    };
    TrainVector trains;
    for (int i = 0; i < 100; ++i)
        trains.push_back(stay("1", "6:00", "7:00"));
    trains.push_back(stay("1", "6:50", "7:30"));
    trains.push_back(stay("1", "7:20", "7:40")); // overlaps only the one before
    trains.push_back(stay("1", "9:00", "9:10"));
    trains.push_back(stay("1", "9:05", "9:20"));
    trains.push_back(stay("2", "6:00", "6:30"));
    trains.push_back(stay("2", "6:10", "6:20"));
    const TrackLayout layout = LayoutTracks(trains);
    EXPECT_EQ(layout.Conflicts.size(), size_t{100 * 99 / 2 + 100 + 1 + 1 + 1});
    EXPECT_EQ(layout.Overlaps,
              (std::vector<TrackOverlap>{{0, 360, 420}, {0, 440, 450}, {0, 545, 550}, {1, 370, 380}}));
}

TEST(TrackLayout, AClickOnABarPicksItsTrain) {
    const TrackLayout layout = FixtureLayout();
    const int row0 = TrackRowTop(0) + kTrackRowHeight / 2;
    const int row1 = TrackRowTop(1) + kTrackRowHeight / 2;
    const struct {
        int X, Y, Train;
    } cases[] = {
        {TrackX(1435), row0, 0}, {TrackX(2), row0, 0},    {TrackX(15), row0, 1},
        {TrackX(7), row0, 1}, // drawn last
        {TrackX(725), row1, 2},  {TrackX(755), row1, -1}, {TrackX(725), row0, -1},
        {TrackX(725), 5, -1},    {TrackX(770), row1, -1}, // a bar ends before its last minute's edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickTrackBar(layout, c.X, c.Y), c.Train) << c.X << ", " << c.Y;
}

TEST(TrackLayout, BarsInTheirColourAndOverlapsInRed) {
    const TrackLayout layout = FixtureLayout();
    const QImage image = PaintTracksImage(layout, ChartFont::Shared());
    ASSERT_EQ(image.size(), QSize(layout.Width, layout.Height));
    // The outline of 103's bar is in its colour (blue); the overlap of 101 and 102 is framed in red.
    EXPECT_EQ(image.pixel(TrackX(740), TrackRowTop(1) + 3), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(TrackX(5) + 1, TrackRowTop(0) + kTrackRowHeight / 2),
              0xFF000000u | kTrackConflictRed);
    EXPECT_EQ(image.pixel(TrackX(7), TrackRowTop(0) + 2), 0xFF000000u | kTrackConflictRed);
    // No bar where nothing stands.
    EXPECT_EQ(image.pixel(TrackX(605), TrackRowTop(0) + kTrackRowHeight / 2), 0xFFFFFFFFu);
}

} // namespace
} // namespace roz
