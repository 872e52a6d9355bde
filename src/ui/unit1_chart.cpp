// The chart as the main window drives it: drawing into the chart window, choosing a train by a
// click on its line and saving the picture as a bitmap.
#include <QLineEdit>

#include "chart/chart.h"
#include "chart/chart_bitmap.h"
#include "chart/chart_pick.h"
#include "qtcore/cp1250.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace roz {

void TForm1::AttachChartWindow(TForm2* form2) {
    Form2 = form2;
    if (!Form2) return;
    connect(Form2, &TForm2::trainPickRequested, this,
            [this](int x, int y) { Guarded([&] { ChartClicked(x, y); }); });
    connect(Form2, &TForm2::saveBitmapRequested, this,
            [this] { Guarded([this] { Zapiszdopliku1Click(); }); });
}

void TForm1::Button6Click() {
    // Emptied first: after a failure the old picture stays, but no click may pick from lines
    // that no longer match the trains.
    ChartSegments.clear();
    const auto definition = ToCp1250(Edit22->text());
    if (!definition) {
        const QString character = FirstCharacterOutsideCp1250(Edit22->text());
        Dialog.Message(
            QStringLiteral("Definicja szlaku zawiera znak „%1” (U+%2), którego nie ma w stronie "
                           "kodowej 1250. Usuń go lub zastąp innym.")
                .arg(character, QStringLiteral("%1")
                                    .arg(uint(character.toUcs4().value(0)), 4, 16, QLatin1Char('0'))
                                    .toUpper()));
        return;
    }
    ChartResult chart = DrawChart(Doc->Trains(), *definition);
    if (Form2) Form2->ShowChart(chart.Image);
    ChartSegments = std::move(chart.Segments);
}

void TForm1::RedrawShownChart() {
    if (Form2 && Form2->isVisible()) Button6Click();
}

void TForm1::ChartClicked(int x, int y) {
    const int pick = PickTrain(ChartSegments, x, y);
    if (pick < 0) return;
    ShowTrain(pick, false);
    BringRowIntoView();
}

void TForm1::Zapiszdopliku1Click() {
    if (!Form2) return;
    // No folder, name or default extension: the dialog starts where the platform chooses.
    const FileDialogRequest request{QString(), QString(), QStringLiteral("*.bmp|*.bmp|*.*|*.*"), 1};
    const auto answer = Dialog.SaveFile(request);
    if (!answer || answer->FileName.isEmpty()) return;
    SaveChartBitmap(Form2->Picture(), answer->FileName);
}

} // namespace roz
