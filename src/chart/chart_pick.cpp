// The click-to-train search over the recorded chart lines.
#include "chart/chart_pick.h"

#include <cmath>

namespace roz {

int PickTrain(const std::vector<TChartSegment>& segments, int x, int y) {
    const int found = PickSegment(segments, x, y);
    return found < 0 ? -1 : segments[static_cast<size_t>(found)].TrainIndex;
}

int PickSegment(const std::vector<TChartSegment>& segments, int x, int y) {
    // The values are kept in single precision, each expression evaluated wider and then
    // stored: a click exactly 5 pixels away must not win through a rounding of the slope.
    float best = 5.0f;
    int pick = -1;
    for (size_t i = 0; i < segments.size(); ++i) {
        const TChartSegment& segment = segments[i];
        if (segment.X1 == segment.X2) continue;
        // Differences in 64 bits: coordinates near the int32 limits must not overflow.
        const auto dx = static_cast<double>(int64_t{x} - segment.X1);
        const auto width = static_cast<double>(int64_t{segment.X2} - segment.X1);
        const auto f = static_cast<float>(dx / width);
        if (f < 0.0f || f > 1.0f) continue;
        const auto height = static_cast<double>(int64_t{segment.Y2} - segment.Y1);
        const auto yl = static_cast<float>(height * f + segment.Y1);
        const auto d = static_cast<float>(std::fabs(y - static_cast<double>(yl)));
        if (d < best) {
            best = d;
            pick = static_cast<int>(i);
        }
    }
    return pick;
}

} // namespace roz
