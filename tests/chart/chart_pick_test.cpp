// Tests of finding the train whose chart line passes nearest to a click.
#include "chart/chart_pick.h"

#include <gtest/gtest.h>

namespace roz {
namespace {

TEST(PickTrain, TakesTheNearestLineBelowFivePixelsAtTheClicksX) {
    // The line of the train from Sl, 12:00 to 12:05: y = 3630 + x - 40 over x = 40..115.
    const std::vector<TChartSegment> line = {{40, 3630, 115, 3655, 3}};
    const struct {
        int x;
        int y;
        int pick;
    } cases[] = {
        {70, 3640, 3},  // on the line
        {70, 3644, 3},  // 4 below
        {70, 3636, 3},  // 4 above
        {70, 3645, -1}, // 5 below
        {70, 3635, -1}, // 5 above
        {40, 3630, 3},  // start point, f = 0
        {115, 3655, 3}, // end point, f = 1
        {39, 3630, -1}, // beside the start, however close
        {116, 3655, -1}, {0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << "," << c.y);
        EXPECT_EQ(PickTrain(line, c.x, c.y), c.pick);
    }
}

TEST(PickTrain, NearerLineWinsAndTheFirstDrawnWinsATie) {
    const std::vector<TChartSegment> lines = {
        {0, 100, 100, 100, 0},
        {0, 106, 100, 106, 1},
        {0, 104, 100, 104, 2},
    };
    EXPECT_EQ(PickTrain(lines, 50, 103), 2); // 3 from train 0, 1 from train 2
    EXPECT_EQ(PickTrain(lines, 50, 104), 2);
    EXPECT_EQ(PickTrain(lines, 50, 102), 0); // 2 from trains 0 and 2: the first drawn
    EXPECT_EQ(PickTrain(lines, 50, 105), 1); // 1 from trains 1 and 2: the first drawn
    EXPECT_EQ(PickTrain({}, 50, 100), -1);
}

TEST(PickTrain, SkipsVerticalSegments) {
    const std::vector<TChartSegment> lines = {{60, 0, 60, 7000, 0}, {0, 500, 100, 500, 1}};
    EXPECT_EQ(PickTrain(lines, 60, 300), -1);
    EXPECT_EQ(PickTrain(lines, 60, 502), 1);
}

TEST(PickTrain, FindsTheSameTrainOnBothHalvesOfARunAcrossMidnight) {
    // Departure 23:58 for Ls, arrival 00:03: the halves recorded by the chart.
    const std::vector<TChartSegment> run = {{115, 7220, 139, 7230, 5}, {139, 30, 175, 45, 5}};
    EXPECT_EQ(PickTrain(run, 120, 7222), 5);
    EXPECT_EQ(PickTrain(run, 139, 7230), 5);
    EXPECT_EQ(PickTrain(run, 139, 30), 5);
    EXPECT_EQ(PickTrain(run, 170, 43), 5);
    EXPECT_EQ(PickTrain(run, 150, 3000), -1);
}

TEST(PickTrain, RunsFromRightToLeftAndUnusualCoordinates) {
    // A departure to a left post runs leftwards; the slope is taken with its sign.
    const std::vector<TChartSegment> leftwards = {{115, 100, 40, 175, 2}};
    EXPECT_EQ(PickTrain(leftwards, 115, 100), 2);
    EXPECT_EQ(PickTrain(leftwards, 40, 175), 2);
    EXPECT_EQ(PickTrain(leftwards, 100, 119), 2);
    EXPECT_EQ(PickTrain(leftwards, 100, 120), -1);
    // Coordinates at the ends of the integer range neither overflow nor match by accident.
    const std::vector<TChartSegment> extreme = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1}};
    EXPECT_EQ(PickTrain(extreme, 0, 100), -1);
    EXPECT_EQ(PickTrain(extreme, 0, 0), 1);
}

} // namespace
} // namespace roz
