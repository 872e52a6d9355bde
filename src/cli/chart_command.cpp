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
#include "cli/report.h"
#include "model/conflicts.h"
#include "qtcore/cp1250.h"
#include "qtcore/file_names.h"

using namespace Qt::StringLiterals;

namespace roz::cli {
namespace {

// Converts to UTF-8 with toStdString and hands the line to cli::PrintLine.
void PrintLine(const QString& line) {
    cli::PrintLine(line.toStdString());
}

// ParseArguments has already accepted the name. If ExportFormatNamed still gives no format, or
// options.format is empty (no --format, or json/tekst), the command's default applies.
ExportFormat FormatOf(const Options& options, ExportFormat fallback) {
    return options.format ? ExportFormatNamed(QString::fromStdString(*options.format)).value_or(fallback)
                          : fallback;
}

// No --pages means A4. The comparison ignores case, as the check in ParseArguments does, so "A3"
// and "Jedna" are accepted.
PdfPages PagesOf(const Options& options) {
    const QString pages = QString::fromStdString(options.pages.value_or("a4")).toLower();
    return pages == u"a3" ? PdfPages::A3 : pages == u"jedna" ? PdfPages::OneTallPage : PdfPages::A4;
}

// Writes the picture in the chosen format; the raster image is made only when needed.
void WritePicture(const Options& options, ExportFormat format, const ExportPicture& picture,
                  const std::function<QImage()>& raster, const QString& title) {
    // The name by its bytes, as the file dialogs' names go (qtcore/file_names.h).
    const QString image = FileNameFromBytes(*options.image);
    // raster() is called only for BMP and PNG, so SVG and PDF never paint a raster image.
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

// The timetable of the command's one file; a file that cannot be read is reported after its name.
std::optional<Timetable> LoadTheFile(const Options& options, Report& report,
                                     std::vector<std::string>* stations = nullptr) {
    // Only the first file is read. On failure the error is reported after the file's label and the
    // report is finished (closing a JSON array), and nullopt tells the caller to return
    // kExitError.
    try {
        return LoadNamed(options.files.front(), stations);
    } catch (const std::exception& error) {
        report.FileError(LabelOf(options, 0), error);
        report.Finish();
        return std::nullopt;
    }
}

// The station names gathered while loading give the route when --route is absent. The same font
// measures text for the layout and draws the picture.
int RunChart(const Options& options) {
    const std::optional<std::string> route = DrawableRoute(options);
    std::vector<std::string> stations;
    Report report(options);
    const std::optional<Timetable> loaded = LoadTheFile(options, report, &stations);
    if (!loaded) return kExitError;
    const Timetable& timetable = *loaded;
    const std::string definition = RouteDefinitionFor(route, stations);
    const ChartFont& font = ChartFont::Shared();
    const ChartLayout layout = LayoutChart(timetable.Trains, definition, font.WidthFunction());
    if (options.image) {
        // The picture goes first: a failed write leaves standard output empty as well.
        WritePicture(
            options, FormatOf(options, ExportFormat::Bmp), ChartExportPicture(layout, font),
            [&] { return PaintChart(layout, font); }, u"Wykres ruchu"_s);
    }
    // One line per recorded segment: four coordinates, then the train's position in the timetable.
    if (options.segments) {
        for (const TChartSegment& s : layout.Segments)
            PrintLine(u"%1 %2 %3 %4 %5"_s.arg(s.X1).arg(s.Y1).arg(s.X2).arg(s.Y2).arg(s.TrainIndex));
    }
    return kExitSuccess;
}

// With -o only the picture is written; otherwise the stays and overlaps are listed as text or
// JSON.
int RunTracks(const Options& options) {
    Report report(options);
    const std::optional<Timetable> loaded = LoadTheFile(options, report);
    if (!loaded) return kExitError;
    const TrackLayout layout = LayoutTracks(loaded->Trains);
    const std::string label = LabelOf(options, 0);
    // The overlaps stop at the conflicts' bound; beyond it a note says so, as conflicts does.
    const bool cut = layout.Conflicts.size() >= kMaxConflicts &&
                     FindStationTrackConflicts(loaded->Trains, kMaxConflicts + 1).size() > kMaxConflicts;
    const std::string note = "Konflikty torów stacyjnych - pokazano pierwsze " +
                             std::to_string(kMaxConflicts) + ", dalsze pominięto";
    // In text mode the note goes to standard error. In JSON it becomes a "note" object at the end
    // of the array instead.
    if (cut && !report.Json()) PrintError(FilePrefix(label) + note);
    // A picture replaces the listing, so no stay lines are printed.
    if (options.image) {
        const ChartFont& font = ChartFont::Shared();
        WritePicture(
            options, FormatOf(options, ExportFormat::Png), TracksExportPicture(layout, font),
            [&] { return PaintTracksImage(layout, font); }, u"Zajętość torów"_s);
        return kExitSuccess;
    }
    // Minutes of the day as HH:MM with zero padding. For example, 368 gives 368/60 = 6 and 368%60
    // = 8, which is "06:08".
    const auto time = [](int32_t minute) {
        return u"%1:%2"_s.arg(minute / 60, 2, 10, QChar(u'0')).arg(minute % 60, 2, 10, QChar(u'0'));
    };
    // Stays come first, then conflicts, then the optional note, all in one array tagged with the
    // file's label.
    if (report.Json()) {
        for (const TrackBar& bar : layout.Bars)
            report.Array().Add(JsonObject()
                                   .Text("file", label)
                                   .Text("kind", "stay")
                                   .Field("track", layout.Tracks[bar.Row])
                                   .Object("train", TrainJson(loaded->Trains, bar.TrainIndex))
                                   .Text("from", time(bar.From).toStdString())
                                   .Text("to", time(bar.To).toStdString()));
        for (const TrackConflict& c : layout.Conflicts)
            report.Array().Add(JsonObject()
                                   .Text("file", label)
                                   .Text("kind", "conflict")
                                   .Field("track", layout.Tracks[c.Row])
                                   .Object("train", TrainJson(loaded->Trains, c.FirstTrain))
                                   .Object("other_train", TrainJson(loaded->Trains, c.SecondTrain))
                                   .Text("from", time(c.From).toStdString())
                                   .Text("to", time(c.To).toStdString()));
        if (cut)
            report.Array().Add(JsonObject().Text("file", label).Text("kind", "note").Text("message", note));
        report.Finish();
        return kExitSuccess;
    }
    // Tab-separated lines. The track and train number are escaped, then converted from CP1250, so
    // a field cannot break a line or a column.
    for (const TrackBar& bar : layout.Bars)
        PrintLine(
            u"%1\t%2\t%3\t%4\t%5"_s
                .arg(FromCp1250(EscapeField(layout.Tracks[bar.Row])), FromCp1250(EscapeField(bar.Number)))
                .arg(bar.TrainIndex)
                .arg(time(bar.From), time(bar.To)));
    // Conflict lines give the two trains' positions, not their numbers.
    for (const TrackConflict& c : layout.Conflicts)
        PrintLine(u"konflikt\t%1\t%2\t%3\t%4\t%5"_s.arg(FromCp1250(EscapeField(layout.Tracks[c.Row])))
                      .arg(c.FirstTrain)
                      .arg(c.SecondTrain)
                      .arg(time(c.From), time(c.To)));
    return kExitSuccess;
}

} // namespace roz::cli
