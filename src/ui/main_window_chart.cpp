// The chart as the main window drives it: drawing the chart and the track diagram into the chart
// window, choosing a train by a click, the tooltip, the marking of the current train, and saving
// or printing the pictures.
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>

#include "chart/chart.h"
#include "chart/chart_bitmap.h"
#include "chart/chart_export.h"
#include "chart/chart_hover.h"
#include "chart/chart_painter.h"
#include "chart/chart_pick.h"
#include "chart/chart_vector.h"
#include "chart/track_painter.h"
#include "qtcore/cp1250.h"
#include "ui/chart_window.h"
#include "ui/main_window.h"

namespace roz {

void MainWindow::AttachChartWindow(ChartWindow* chart) {
    Chart = chart;
    if (!Chart) return;
    connect(Chart, &ChartWindow::TrainPickRequested, this,
            [this](int x, int y) { Guarded([&] { ChartClicked(x, y); }); });
    connect(Chart, &ChartWindow::TrackPickRequested, this,
            [this](int x, int y) { Guarded([&] { TracksClicked(x, y); }); });
    connect(Chart, &ChartWindow::SaveBitmapRequested, this,
            [this] { Guarded([this] { SaveChartToFile(); }); });
    connect(Chart, &ChartWindow::ExportRequested, this, [this](ChartWindow::View view, ExportFormat format) {
        Guarded([&] { ExportChartView(view, format); });
    });
    connect(Chart, &ChartWindow::ViewShown, this, [this](ChartWindow::View view) {
        if (view == ChartWindow::View::Tracks) Guarded([this] { DrawTracksIfStale(); });
    });
    connect(Chart, &ChartWindow::PrintRequested, this,
            [this](ChartWindow::View view) { Guarded([&] { PrintChartView(view); }); });
    Chart->ChartImage->HoverText = [this](QPoint pixel) {
        const auto station = ToCp1250(StationEdit->text()).value_or(std::string());
        return ChartHoverText(ChartShown.Segments, ChartShown, Doc->Trains(), station, pixel.x(), pixel.y());
    };
    Chart->TracksImage->HoverText = [this](QPoint pixel) {
        return TrackHoverText(TracksShown, Doc->Trains(), pixel.x(), pixel.y());
    };
}

void MainWindow::ShowChart() {
    // Emptied first: after a failure the old picture stays, but no click may pick from lines
    // that no longer match the trains.
    ChartShown = ChartLayout();
    ChartFollowsTrains = false;
    const auto definition = ToCp1250(RouteDefinitionEdit->text());
    if (!definition) {
        const QString character = FirstCharacterOutsideCp1250(RouteDefinitionEdit->text());
        Dialog.Message(
            QStringLiteral("Definicja szlaku zawiera znak „%1” (U+%2), którego nie ma w stronie "
                           "kodowej 1250. Usuń go lub zastąp innym.")
                .arg(character, QStringLiteral("%1")
                                    .arg(uint(character.toUcs4().value(0)), 4, 16, QLatin1Char('0'))
                                    .toUpper()));
        return;
    }
    ChartResult chart = DrawChart(Doc->Trains(), *definition);
    if (Chart) Chart->ShowChart(chart.Image);
    ChartShown = std::move(chart.Layout);
    ChartShown.Segments = std::move(chart.Segments);
    ChartDefinition = *definition;
    ChartFollowsTrains = true;
    // The track diagram follows the same trains, drawn now only when it is in view: a command's
    // redraw costs no more than the chart's while the chart is what the user looks at.
    TracksStale = true;
    if (Chart && Chart->CurrentView() == ChartWindow::View::Tracks) DrawTracksIfStale();
    MarkCurrentTrainInChart();
}

void MainWindow::DrawTracksIfStale() {
    if (!TracksStale || !Chart) return;
    TracksStale = false;
    TracksShown = LayoutTracks(Doc->Trains());
    Chart->SetTracksPicture(PaintTracksImage(TracksShown, ChartFont::Shared()));
    MarkCurrentTrainInChart();
}

void MainWindow::ShowTrackDiagram() {
    ShowChart();
    // Drawn by the view's showing; a diagram already in front was drawn by the chart command.
    if (Chart && Chart->isVisible()) Chart->ShowView(ChartWindow::View::Tracks);
}

void MainWindow::RedrawShownChart() {
    if (Chart && Chart->isVisible())
        ShowChart();
    else
        ChartFollowsTrains = false;
}

void MainWindow::UpdateShownChart(const DocumentChange& change) {
    if (!Chart || !Chart->isVisible() || !ChartFollowsTrains ||
        change.Trains == DocumentChange::Edit::Reordered ||
        ToCp1250(RouteDefinitionEdit->text()) != ChartDefinition) {
        RedrawShownChart();
        return;
    }
    using Kind = ChartTrainsEdit::Kind;
    const Kind kind = change.Trains == DocumentChange::Edit::Inserted  ? Kind::Inserted
                      : change.Trains == DocumentChange::Edit::Removed ? Kind::Removed
                                                                       : Kind::Replaced;
    const ChartFont& font = ChartFont::Shared();
    std::vector<ChartArea> areas;
    // Should anything throw half way, the next change draws the whole chart.
    ChartFollowsTrains = false;
    if (!UpdateChartTrains(ChartShown, Doc->Trains(), {kind, change.First, change.Last, change.Before},
                           font.WidthFunction(), areas)) {
        ShowChart();
        return;
    }
    Chart->ChartImage->ChangePicture(
        [&](QImage& picture) { return RepaintChartAreas(picture, ChartShown, font, areas); });
    ChartFollowsTrains = true;
    TracksStale = true;
    if (Chart->CurrentView() == ChartWindow::View::Tracks) DrawTracksIfStale();
}

void MainWindow::MarkCurrentTrainInChart() {
    if (!Chart) return;
    std::vector<QLine> lines;
    std::vector<QRect> boxes;
    QRgb color = 0;
    const auto& trains = Doc->Trains();
    const int32_t current = Doc->CurrentTrain();
    if (current >= 0 && static_cast<size_t>(current) < trains.size()) {
        color = 0xFF000000u | ChartRgbOfTrainColor(trains[static_cast<size_t>(current)].Color);
        for (const TChartSegment& s : ChartShown.Segments)
            if (s.TrainIndex == current) lines.emplace_back(s.X1, s.Y1, s.X2, s.Y2);
        for (const TrackBar& bar : TracksShown.Bars)
            if (bar.TrainIndex == current)
                boxes.emplace_back(TrackX(bar.From), TrackRowTop(bar.Row) + 3,
                                   (bar.To - bar.From) * kTrackMinutePixels, kTrackRowHeight - 6);
    }
    Chart->ChartImage->SetMarked(std::move(lines), {}, color);
    Chart->TracksImage->SetMarked({}, std::move(boxes), color);
}

void MainWindow::ChartClicked(int x, int y) {
    const int pick = PickTrain(ChartShown.Segments, x, y);
    if (pick < 0) return;
    ShowTrain(pick, false);
    BringRowIntoView();
}

void MainWindow::TracksClicked(int x, int y) {
    const int pick = PickTrackBar(TracksShown, x, y);
    if (pick < 0) return;
    ShowTrain(pick, false);
    BringRowIntoView();
}

void MainWindow::SaveChartToFile() {
    if (!Chart) return;
    // No folder, name or default extension: the dialog starts where the platform chooses.
    const FileDialogRequest request{QString(), QString(), QStringLiteral("*.bmp|*.bmp|*.*|*.*"), 1};
    const auto answer = Dialog.SaveFile(request);
    if (!answer || answer->FileName.isEmpty()) return;
    SaveChartBitmap(Chart->Picture(), answer->FileName);
}

namespace {

// The picture of a view as it was last drawn; refers to the window's layouts.
ExportPicture PictureOf(ChartWindow::View view, const ChartLayout& chart, const TrackLayout& tracks) {
    const ChartFont& font = ChartFont::Shared();
    return view == ChartWindow::View::Chart ? ChartExportPicture(chart, font)
                                            : TracksExportPicture(tracks, font);
}

} // namespace

void MainWindow::ExportChartView(ChartWindow::View view, ExportFormat format) {
    if (!Chart) return;
    if (view == ChartWindow::View::Tracks) DrawTracksIfStale();
    const QImage& raster = Chart->ImageOf(view)->Picture();
    if (raster.isNull()) return;
    const QString title =
        view == ChartWindow::View::Chart ? QStringLiteral("Wykres ruchu") : QStringLiteral("Zajętość torów");
    FileDialogRequest request;
    switch (format) {
    case ExportFormat::Png:
        request.Filter = QStringLiteral("Obraz PNG|*.png|Wszystkie pliki|*.*");
        break;
    case ExportFormat::Svg:
        request.Filter = QStringLiteral("Rysunek SVG|*.svg|Wszystkie pliki|*.*");
        break;
    case ExportFormat::Pdf:
        // The entry chosen decides the pages.
        request.Filter = QStringLiteral("PDF, strony A4 (*.pdf)|*.pdf|PDF, strony A3 (*.pdf)|*.pdf|"
                                        "PDF, jedna wysoka strona (*.pdf)|*.pdf");
        break;
    case ExportFormat::Bmp:
        return;
    }
    const auto answer = Dialog.SaveFile(request);
    if (!answer || answer->FileName.isEmpty()) return;
    const QString name = ExportFileName(answer->FileName, format);
    if (QFileInfo::exists(name) && !Dialog.Question(QStringLiteral("Plik %1 istnieje, nadpisać?").arg(name),
                                                    QStringLiteral("Potwierdzenie")))
        return;
    // The layouts are empty after a failed chart command, while the picture stays: the export
    // then draws what the window shows, from the raster picture.
    const bool haveLayout = view == ChartWindow::View::Chart ? !ChartShown.Primitives.empty() : true;
    const ExportPicture picture = PictureOf(view, ChartShown, TracksShown);
    QByteArray bytes;
    if (format == ExportFormat::Png) {
        bytes = EncodePng(raster);
    } else if (!haveLayout) {
        return;
    } else if (format == ExportFormat::Svg) {
        bytes = EncodeSvg(picture, title);
    } else {
        const PdfPages pages = answer->FilterIndex == 2   ? PdfPages::A3
                               : answer->FilterIndex == 3 ? PdfPages::OneTallPage
                                                          : PdfPages::A4;
        bytes = EncodePdf(picture, pages, title);
    }
    SaveExport(bytes, answer->FileName, format);
}

void MainWindow::PrintChartView(ChartWindow::View view) {
    if (view == ChartWindow::View::Tracks) DrawTracksIfStale();
    if (!Chart || (view == ChartWindow::View::Chart && ChartShown.Primitives.empty())) return;
    const ExportPicture picture = PictureOf(view, ChartShown, TracksShown);
    Dialog.Print([&picture](QPrinter& printer) {
        QPainter painter(&printer);
        PaintPages(painter, printer, picture);
    });
}

} // namespace roz
