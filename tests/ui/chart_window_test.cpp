// Tests of the chart window: size and title, showing a chart, clicks, the popup menu, closing.
#include "ui/Unit2.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace roz {

namespace {

// A chart-sized picture with a recognisable pixel, as the chart command hands it over.
QImage Picture(int width, QRgb marker = qRgb(255, 0, 0)) {
    QImage image(width, 7260, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(5, 5, marker);
    return image;
}

} // namespace

class ChartWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void startsHiddenWithItsTitleSizeAndControls();
    void staysAboveTheMainWindowOrEveryWindow();
    void showChartSetsTheClientWidthAndKeepsTheHeight();
    void isFirstShownCentred();
    void everyButtonGoingDownAsksForATrainAtTheImagePixel();
    void aClickOnTheScrolledPictureGivesChartPixels();
    void onlyTheRightButtonGoingUpOpensTheMenuAtTheMouse();
    void theMenuItemAsksForTheBitmapToBeSaved();
    void closingHidesAndKeepsThePicture();
};

void ChartWindowTest::startsHiddenWithItsTitleSizeAndControls() {
    TForm2 form;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("Wykres ruchu"));
    QCOMPARE(form.frameGeometry().size(), QSize(306, 471)); // no frame on this platform
    QCOMPARE(form.findChild<QScrollArea*>("ScrollBox1"), form.ScrollBox1);
    QCOMPARE(form.findChild<TChartImage*>("Image1"), form.Image1);
    QCOMPARE(form.findChild<QMenu*>("PopupMenu1"), form.PopupMenu1);
    QCOMPARE(form.Image1->pos(), QPoint(0, 0));
    QCOMPARE(form.Image1->size(), QSize(233, 185));
    QVERIFY(!form.ScrollBox1->widgetResizable());
    QVERIFY(form.ScrollBox1->verticalScrollBar()->hasTracking());
    QCOMPARE(form.PopupMenu1->actions(), QList<QAction*>{form.Zapiszdopliku1});
    QCOMPARE(form.Zapiszdopliku1->text(), QStringLiteral("Zapisz do pliku..."));
    QCOMPARE(form.Zapiszdopliku1->objectName(), QStringLiteral("Zapiszdopliku1"));
}

void ChartWindowTest::staysAboveTheMainWindowOrEveryWindow() {
    QWidget mainWindow;
    TForm2 owned(&mainWindow);
    QVERIFY(owned.isWindow());
    QCOMPARE(owned.windowType(), Qt::Tool);
    TForm2 alone;
    QVERIFY(alone.windowFlags() & Qt::WindowStaysOnTopHint);
}

void ChartWindowTest::showChartSetsTheClientWidthAndKeepsTheHeight() {
    TForm2 form;
    form.resize(306, 400); // the user made it lower
    form.ShowChart(Picture(310));
    QVERIFY(form.isVisible());
    QCOMPARE(form.size(), QSize(330, 400));
    QCOMPARE(form.Image1->size(), QSize(310, 7260));
    QCOMPARE(form.Picture().pixel(5, 5), qRgb(255, 0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The 20 extra pixels leave room for the vertical scroll bar: no horizontal scrolling.
    QCOMPARE(form.ScrollBox1->horizontalScrollBar()->maximum(), 0);
    QVERIFY(form.ScrollBox1->verticalScrollBar()->maximum() > 0);

    form.resize(330, 250);
    form.ShowChart(Picture(160, qRgb(0, 0, 255)));
    QCOMPARE(form.size(), QSize(180, 250));
    QCOMPARE(form.Image1->size(), QSize(160, 7260));
    QCOMPARE(form.Picture().pixel(5, 5), qRgb(0, 0, 255));
}

void ChartWindowTest::isFirstShownCentred() {
    TForm2 form;
    form.ShowChart(Picture(310));
    const QRect available = form.screen()->availableGeometry();
    QVERIFY(qAbs(form.frameGeometry().center().x() - available.center().x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - available.center().y()) <= 1);
    // Later showings keep the place the user gave it.
    form.move(available.topLeft() + QPoint(7, 9));
    form.close();
    form.ShowChart(Picture(310));
    QCOMPARE(form.pos(), available.topLeft() + QPoint(7, 9));
}

void ChartWindowTest::everyButtonGoingDownAsksForATrainAtTheImagePixel() {
    TForm2 form;
    form.ShowChart(Picture(310));
    QSignalSpy picks(&form, &TForm2::trainPickRequested);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(form.Image1, button, {}, QPoint(70, 140));
        QTest::mouseRelease(form.Image1, button, {}, QPoint(70, 140));
    }
    form.PopupMenu1->hide();
    QCOMPARE(picks.count(), 3);
    for (const QList<QVariant>& pick : picks)
        QCOMPARE(pick, (QList<QVariant>{70, 140}));
}

// The click goes to the window as the platform delivers it, so the scroll offset must be
// added on the way to the picture.
void ChartWindowTest::aClickOnTheScrolledPictureGivesChartPixels() {
    TForm2 form;
    form.ShowChart(Picture(310));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ScrollBox1->verticalScrollBar()->setValue(3600);
    const int scrolled = form.ScrollBox1->verticalScrollBar()->value();
    QVERIFY(scrolled > 3000);
    QSignalSpy picks(&form, &TForm2::trainPickRequested);
    const QPoint inWindow = form.ScrollBox1->viewport()->mapTo(&form, QPoint(40, 25));
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, inWindow);
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, inWindow);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks[0], (QList<QVariant>{40, scrolled + 25}));
}

void ChartWindowTest::onlyTheRightButtonGoingUpOpensTheMenuAtTheMouse() {
    TForm2 form;
    form.ShowChart(Picture(310));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy opening(&form, &TForm2::popupMenuOpening);
    QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseRelease(form.Image1, Qt::MiddleButton, {}, QPoint(50, 60));
    QCOMPARE(opening.count(), 0);
    QVERIFY(!form.PopupMenu1->isVisible());

    QTest::mouseRelease(form.Image1, Qt::RightButton, {}, QPoint(50, 60));
    QCOMPARE(opening.count(), 1);
    const QPoint atMouse = form.Image1->mapToGlobal(QPoint(50, 60));
    QCOMPARE(opening[0][0].toPoint(), atMouse);
    QVERIFY(form.PopupMenu1->isVisible());
    QCOMPARE(form.PopupMenu1->pos(), atMouse);
    form.PopupMenu1->hide();
}

void ChartWindowTest::theMenuItemAsksForTheBitmapToBeSaved() {
    TForm2 form;
    QSignalSpy saves(&form, &TForm2::saveBitmapRequested);
    form.Zapiszdopliku1->trigger();
    QCOMPARE(saves.count(), 1);
}

void ChartWindowTest::closingHidesAndKeepsThePicture() {
    TForm2 form;
    form.ShowChart(Picture(310));
    form.resize(330, 300);
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.Picture().size(), QSize(310, 7260));
    QCOMPARE(form.Picture().pixel(5, 5), qRgb(255, 0, 0));
    QCOMPARE(form.Image1->size(), QSize(310, 7260));
    QCOMPARE(form.size(), QSize(330, 300));
}

} // namespace roz

QTEST_MAIN(roz::ChartWindowTest)
#include "chart_window_test.moc"
