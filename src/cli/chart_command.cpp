// The chart and tracks commands: the editor's traffic chart as its recorded train lines or as a
// picture file, and the station track diagram as its stays or as a picture file.
#include <QString>

#include "chart/chart.h"
#include "chart/chart_bitmap.h"
#include "chart/chart_export.h"
#include "chart/chart_layout.h"
#include "chart/chart_painter.h"
#include "chart/chart_vector.h"
#include "chart/track_layout.h"
#include "chart/track_painter.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "file/timetable_reader.h"
#include "qtcore/cp1250.h"
#include "qtcore/file_names.h"

using namespace Qt::StringLiterals;

namespace roz::cli {
namespace {

void PrintLine(const QString& line) {
    cli::PrintLine(line.toStdString());
}

ExportFormat FormatOf(const Options& options, ExportFormat fallback) {
    return options.format ? ExportFormatNamed(QString::fromStdString(*options.format)).value_or(fallback)
                          : fallback;
}

PdfPages PagesOf(const Options& options) {
    const QString pages = QString::fromStdString(options.pages.value_or("a4")).toLower();
    return pages == u"a3" ? PdfPages::A3 : pages == u"jedna" ? PdfPages::OneTallPage : PdfPages::A4;
}

// Writes the picture in the chosen format; the raster image is made only when needed.
void WritePicture(const Options& options, ExportFormat format, const ExportPicture& picture,
                  const std::function<QImage()>& raster, const QString& title) {
    // The name by its bytes, as the file dialogs' names go (qtcore/file_names.h).
    const QString image = FileNameFromBytes(*options.image);
    switch (format) {
    case ExportFormat::Bmp:
        SaveChartBitmap(raster(), image);
        return;
    case ExportFormat::Png:
        SaveExport(EncodePng(raster()), image, format);
        return;
    case ExportFormat::Svg:
        SaveSvgExport(picture, title, image);
        return;
    case ExportFormat::Pdf:
        SaveExport(EncodePdf(picture, PagesOf(options), title), image, format);
        return;
    }
}

} // namespace

int RunChart(const Options& options) {
    const std::optional<std::string> route = EncodedRoute(options);
    std::vector<std::string> stations;
    const Timetable timetable = LoadTimetableFile(ToPath(options.files.front()), &stations);
    const std::string definition = RouteDefinitionFor(route, stations);
    const ChartFont& font = ChartFont::Shared();
    const ChartLayout layout = LayoutChart(timetable.Trains, definition, font.WidthFunction());
    if (options.image) {
        // The picture goes first: a failed write leaves standard output empty as well.
        WritePicture(
            options, FormatOf(options, ExportFormat::Bmp), ChartExportPicture(layout, font),
            [&] { return PaintChart(layout, font); }, u"Wykres ruchu"_s);
    }
    if (options.segments) {
        for (const TChartSegment& s : layout.Segments)
            PrintLine(u"%1 %2 %3 %4 %5"_s.arg(s.X1).arg(s.Y1).arg(s.X2).arg(s.Y2).arg(s.TrainIndex));
    }
    return kExitSuccess;
}

int RunTracks(const Options& options) {
    const Timetable timetable = LoadTimetableFile(ToPath(options.files.front()));
    const TrackLayout layout = LayoutTracks(timetable.Trains);
    if (options.image) {
        const ChartFont& font = ChartFont::Shared();
        WritePicture(
            options, FormatOf(options, ExportFormat::Png), TracksExportPicture(layout, font),
            [&] { return PaintTracksImage(layout, font); }, u"Zajętość torów"_s);
        return kExitSuccess;
    }
    const auto time = [](int32_t minute) {
        return u"%1:%2"_s.arg(minute / 60, 2, 10, QChar(u'0')).arg(minute % 60, 2, 10, QChar(u'0'));
    };
    for (const TrackBar& bar : layout.Bars)
        PrintLine(
            u"%1\t%2\t%3\t%4\t%5"_s
                .arg(FromCp1250(EscapeField(layout.Tracks[bar.Row])), FromCp1250(EscapeField(bar.Number)))
                .arg(bar.TrainIndex)
                .arg(time(bar.From), time(bar.To)));
    for (const TrackConflict& c : layout.Conflicts)
        PrintLine(u"konflikt\t%1\t%2\t%3\t%4\t%5"_s.arg(FromCp1250(EscapeField(layout.Tracks[c.Row])))
                      .arg(c.FirstTrain)
                      .arg(c.SecondTrain)
                      .arg(time(c.From), time(c.To)));
    return kExitSuccess;
}

} // namespace roz::cli
