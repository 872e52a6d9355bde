// A shown main window with its chart window attached, and trains placed on the chart of the
// start-up route definition "Sl,5;Ls,4,Bk,5" (Sl 40 to 115, Ls 115 to 175, Bk 205 to 280).
#pragma once

#include <memory>

#include "ui/chart_window.h"
#include "window_fixture.h"

namespace roz {

struct ChartFixture : WindowFixture {
    // Declared after the main window: destroyed first, before the window that owns it.
    std::unique_ptr<ChartWindow> Chart;

    ChartFixture() {
        Chart = std::make_unique<ChartWindow>(Form.get());
        Form->AttachChartWindow(Chart.get());
    }

    // Presses and releases a button over a chart pixel, as the mouse does.
    void ClickChart(int x, int y, Qt::MouseButton button = Qt::LeftButton) const {
        QTest::mousePress(Chart->ChartImage, button, Qt::NoModifier, QPoint(x, y));
        QTest::mouseRelease(Chart->ChartImage, button, Qt::NoModifier, QPoint(x, y));
    }
};

// A train coming from `post` to the station, drawn in a left section when post is Sl.
inline TTrain ComingFrom(const std::string& number, const std::string& post, const std::string& departure,
                         const std::string& arrival) {
    TTrain train = MakeTrain(number, arrival);
    train.FromPost = post;
    train.PrevStationDeparture = departure;
    return train;
}

// A train leaving the station for `post`.
inline TTrain LeavingFor(const std::string& number, const std::string& post, const std::string& departure,
                         const std::string& arrival) {
    TTrain train = MakeTrain(number, "");
    train.ToPost = post;
    train.Departure = departure;
    train.NextStationArrival = arrival;
    return train;
}

} // namespace roz
