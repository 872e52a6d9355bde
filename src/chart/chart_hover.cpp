// Tooltip texts of the chart and the track diagram.
#include "chart/chart_hover.h"

#include "chart/chart_pick.h"
#include "qtcore/cp1250.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace roz {
namespace {

// Converts code page 1250 bytes to a QString and trims it, so blank or all-space input comes back
// empty; the other helpers treat empty as not given.
QString Text(std::string_view cp1250) {
    return FromCp1250(cp1250).trimmed();
}

// "—" for a time not given.
QString Time(std::string_view text) {
    const QString time = Text(text);
    return time.isEmpty() ? QStringLiteral("—") : time;
}

// "ROJ 12345 „Orzeł”"
QString TrainTitle(const TTrain& train) {
    QStringList parts;
    // A blank category is left out, so the title never starts with a space; the number is always
    // added, even when blank.
    if (const QString category = Text(train.Category); !category.isEmpty()) parts << category;
    parts << Text(train.Number);
    QString name = Text(train.TrainName);
    // Names are mostly written in quotes of their own: "Orzeł" is shown as „Orzeł”.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).trimmed();
    // Only a name that is still non-empty after its own quotes are stripped gets Polish quotes,
    // e.g. "\"Orzeł\"" becomes „Orzeł”.
    if (!name.isEmpty()) parts << QStringLiteral("„%1”").arg(name);
    return parts.join(QLatin1Char(' '));
}

QString StationLine(const TTrain& train, const QString& station) {
    // A blank station name is shown as "stacja".
    return QStringLiteral("%1: przyj. %2, odj. %3")
        .arg(station.isEmpty() ? QStringLiteral("stacja") : station, Time(train.Arrival),
             Time(train.Departure));
}

} // namespace

QString ChartHoverText(const std::vector<TChartSegment>& segments, const ChartLayout& layout,
                       const TrainVector& trains, std::string_view station, int x, int y) {
    const int found = PickSegment(segments, x, y);
    if (found < 0) return {};
    const TChartSegment& segment = segments[static_cast<size_t>(found)];
    // A segment whose train index falls outside the current train list gives no tooltip rather
    // than an out-of-range read.
    if (segment.TrainIndex < 0 || static_cast<size_t>(segment.TrainIndex) >= trains.size()) return {};
    const TTrain& train = trains[static_cast<size_t>(segment.TrainIndex)];
    QStringList lines{TrainTitle(train), StationLine(train, Text(station))};
    const auto position = static_cast<size_t>(found);
    // A section owns the segments in [FirstSegment, EndSegment), so the picked index finds its
    // section; with none found the tooltip has only two lines.
    const auto section =
        std::find_if(layout.Sections.begin(), layout.Sections.end(), [&](const ChartSection& s) {
            return s.FirstSegment <= position && position < s.EndSegment;
        });
    // Distances are taken in int64_t so the subtraction cannot overflow. For example, with PostX
    // 40, X1 45 and X2 100, X1 is nearer, so the post's departure (PrevStationDeparture) is shown.
    if (section != layout.Sections.end()) {
        // A run from the post to the station starts at the post's side of the section.
        const bool arrival =
            std::abs(int64_t{segment.X1} - section->PostX) < std::abs(int64_t{segment.X2} - section->PostX);
        const QString post = Text(section->Post);
        lines << (arrival ? QStringLiteral("%1: odj. %2").arg(post, Time(train.PrevStationDeparture))
                          : QStringLiteral("%1: przyj. %2").arg(post, Time(train.NextStationArrival)));
    }
    return lines.join(QLatin1Char('\n'));
}

QString TrackHoverText(const TrackLayout& layout, const TrainVector& trains, int x, int y) {
    const int index = PickTrackBar(layout, x, y);
    // The picked bar index is used directly as the train index.
    if (index < 0 || static_cast<size_t>(index) >= trains.size()) return {};
    const TTrain& train = trains[static_cast<size_t>(index)];
    return QStringList{TrainTitle(train),
                       QStringLiteral("tor %1: przyj. %2, odj. %3")
                           .arg(Text(train.StationTrack), Time(train.Arrival), Time(train.Departure))}
        .join(QLatin1Char('\n'));
}

} // namespace roz
