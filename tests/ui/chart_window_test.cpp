// Tests of the chart window: size and title, showing a chart, clicks, the popup menu, closing.
#include "ui/chart_window.h"

#include "chart/track_layout.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace roz {

namespace {

// A chart-sized picture with a recognisable pixel, as the chart command hands it over.
QImage Picture(int width, QRgb marker = qRgb(255, 0, 0)) {
    // The width changes from test to test while the height stays fixed, so tests can check that
    // ShowChart sizes the window by the width and keeps the user's height; the marker pixel at (5,
    // 5) shows which picture the window holds.
    QImage image(width, 7260, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(5, 5, marker);
    return image;
}

} // namespace

// QTEST_MAIN runs every private slot below as its own test function. Each one builds its own
// ChartWindow, so no zoom, scroll or picture state is carried from one test to the next.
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
    void aClickPicksAtTheChartPixelAtEveryZoom();
    void ctrlWheelZoomsInStepsKeepingThePointUnderTheMouse();
    void keysZoomAndFitTheDayToTheWindow();
    void theMarkedTrainIsScrolledIntoView();
    void theTrackDiagramIsTheSecondView();
    void eachViewsZoomIsKeptForTheNextRun();
    void theTrackNamesStayInViewWhenScrolledSideways();
};

void ChartWindowTest::aClickPicksAtTheChartPixelAtEveryZoom() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    QSignalSpy picks(&form, &ChartWindow::TrainPickRequested);
    // The zooms run from below the 100 % level to above it. SetZoom resizes ChartImage to the
    // rounded product, so at 0.25 it is 78 x 1815 and at 1.5 it is 465 x 10890.
    for (const double zoom : {0.25, 0.5, 1.0, 1.5, 2.0, 4.0}) {
        form.SetZoom(zoom);
        QCOMPARE(form.ChartImage->size(), QSize(qRound(310 * zoom), qRound(7260 * zoom)));
        // The screen pixel that shows chart pixel (77, 3642); below 100 % it shows several.
        const QPoint at(qFloor(77 * zoom + zoom / 2), qFloor(3642 * zoom + zoom / 2));
        // A press and then a release, as a real click gives. Only the press should emit
        // TrainPickRequested, so each zoom adds one entry to the spy, and takeFirst consumes it
        // before the next round.
        QTest::mousePress(form.ChartImage, Qt::LeftButton, {}, at);
        QTest::mouseRelease(form.ChartImage, Qt::LeftButton, {}, at);
        const QList<QVariant> pick = picks.takeFirst();
        // Below 100 % one screen pixel covers 1/zoom chart pixels, so any of them is a right
        // answer. At 0.25 the click lands at (19, 910), which shows chart columns 76 to 79, so an
        // error of up to 3 is allowed. At 1.0 and above, reach is 1 and the pick must be exact.
        const double reach = zoom < 1 ? 1 / zoom : 1;
        QVERIFY2(
            qAbs(pick[0].toInt() - 77) < reach && qAbs(pick[1].toInt() - 3642) < reach,
            qPrintable(QStringLiteral("%1: %2, %3").arg(zoom).arg(pick[0].toInt()).arg(pick[1].toInt())));
    }
}

void ChartWindowTest::ctrlWheelZoomsInStepsKeepingThePointUnderTheMouse() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Scrolled well down first, so zooming in and out has room on both sides to keep the same
    // chart point under the mouse.
    form.ChartBox->verticalScrollBar()->setValue(3000);
    QWidget* viewport = form.ChartBox->viewport();
    const QPoint mouse(60, 100);
    const auto pixelUnderMouse = [&] {
        // Maps the fixed viewport point into image coordinates and lets PixelAt undo the zoom. The
        // test compares chart pixels, not screen pixels.
        return form.ChartImage->PixelAt(form.ChartImage->mapFrom(viewport, mouse));
    };
    const QPoint before = pixelUnderMouse();
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        // The angle delta of 120 is one standard wheel notch. The event goes to the viewport
        // because the scroll area takes wheel events there.
        QWheelEvent event(mouse, viewport->mapToGlobal(mouse), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    // The steps list shows the zoom-in sequence. The repeated 4.0 checks that a further notch at
    // the top stays at 4.0 and does not go past it.
    const double steps[] = {1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 4.0};
    for (const double step : steps) {
        wheel(120, Qt::ControlModifier);
        QCOMPARE(form.ChartImage->Zoom(), step);
        QVERIFY2((pixelUnderMouse() - before).manhattanLength() <= 1, qPrintable(QString::number(step)));
    }
    // Twenty notches down are more than enough to pass every step, so the zoom must stop at its
    // floor of 0.25.
    for (int i = 0; i < 20; ++i)
        wheel(-120, Qt::ControlModifier);
    QCOMPARE(form.ChartImage->Zoom(), 0.25);
    // Narrower than the view now, the picture stands at the left: only the height can stay.
    QVERIFY(qAbs(pixelUnderMouse().y() - before.y()) <= 4);
    QCOMPARE(form.ZoomLabel->text(), QStringLiteral("25 %"));
    // Without Ctrl the wheel scrolls as before.
    wheel(-120, Qt::NoModifier);
    // The zoom is unchanged: without Ctrl the event scrolls and does not zoom.
    QCOMPARE(form.ChartImage->Zoom(), 0.25);
}

void ChartWindowTest::keysZoomAndFitTheDayToTheWindow() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The key clicks only reach the chart's shortcuts once the window is active and ChartBox has
    // the focus.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ChartBox->setFocus();
    QTest::keyClick(form.ChartBox, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(form.ChartImage->Zoom(), 1.25);
    // Ctrl+= counts as zoom in too, so keyboards where plus needs Shift still work. Ctrl+Minus
    // then steps back down the same list, from 1.5 to 1.25.
    QTest::keyClick(form.ChartBox, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(form.ChartImage->Zoom(), 1.5);
    QTest::keyClick(form.ChartBox, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form.ChartImage->Zoom(), 1.25);
    QTest::keyClick(form.ChartBox, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form.ChartImage->Zoom(), 1.0);
    form.DopasujDoOkna->trigger();
    // Fitting scales the whole picture height to the viewport, so nothing is left to scroll
    // vertically.
    QCOMPARE(form.ChartImage->height(), form.ChartBox->viewport()->height());
    QCOMPARE(form.ChartBox->verticalScrollBar()->maximum(), 0);
}

void ChartWindowTest::theMarkedTrainIsScrolledIntoView() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // One marked segment from (40, 5000) to (115, 5025). MarkedBounds is the rectangle spanned by
    // its end points. Marking alone does not scroll the view.
    form.ChartImage->SetMarked({QLine(40, 5000, 115, 5025)}, {}, qRgb(255, 0, 0));
    QCOMPARE(form.ChartImage->MarkedBounds(), QRect(QPoint(40, 5000), QPoint(115, 5025)));
    QCOMPARE(form.ChartBox->verticalScrollBar()->value(), 0);
    // Space in the chart asks for it as the menu entry does.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ChartBox->setFocus();
    QTest::keyClick(form.ChartBox, Qt::Key_Space);
    const int top = form.ChartBox->verticalScrollBar()->value();
    // The scroll position must put the whole marked span, rows 5000 to 5025, inside the visible
    // height.
    QVERIFY(top < 5000 && top + form.ChartBox->viewport()->height() > 5025);
    form.ChartBox->verticalScrollBar()->setValue(0);
    // Reset to the top and then use the menu entry, which must scroll to the same position that
    // the Space key gave.
    form.PokazBiezacyPociag->trigger();
    QCOMPARE(form.ChartBox->verticalScrollBar()->value(), top);
    // Drawn on top of the picture in the train's colour, wider than the line.
    const QImage shown = form.ChartBox->viewport()->grab().toImage();
    // On the segment at x = 77, y is 5000 + 37 / 75 * 25 = 5012.3, so the row is 5012. Mapping
    // into the viewport takes the scroll offset into account.
    const QPoint middle = form.ChartImage->mapTo(form.ChartBox->viewport(), QPoint(77, 5012));
    QCOMPARE(shown.pixel(middle), qRgb(255, 0, 0));
    // The row below is red too, because the mark is drawn thicker than one pixel.
    QCOMPARE(shown.pixel(middle + QPoint(0, 1)), qRgb(255, 0, 0));
    QCOMPARE(form.Picture().pixel(77, 5012), qRgb(255, 255, 255)); // the picture itself unchanged
}

void ChartWindowTest::theTrackDiagramIsTheSecondView() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    QImage tracks(400, 120, QImage::Format_RGB32);
    tracks.fill(Qt::white);
    // A second picture adds the track view as tab 1 beside the chart.
    form.SetTracksPicture(tracks);
    QCOMPARE(form.ViewTabs->count(), 2);
    QCOMPARE(form.ViewTabs->tabText(1), QStringLiteral("Zajętość torów"));
    form.ShowView(ChartWindow::View::Tracks);
    QCOMPARE(form.windowTitle(), QStringLiteral("Zajętość torów"));
    QSignalSpy picks(&form, &ChartWindow::TrackPickRequested);
    QSignalSpy chartPicks(&form, &ChartWindow::TrainPickRequested);
    // SetZoom acts only on the view in front. The 400 x 120 diagram doubles to 800 x 240, while
    // the chart keeps 1.0.
    form.SetZoom(2.0);
    QCOMPARE(form.TracksImage->size(), QSize(800, 240));
    QCOMPARE(form.ChartImage->Zoom(), 1.0);             // each view keeps its own zoom
    form.TracksBox->horizontalScrollBar()->setValue(0); // the names in their own place
    QTest::mouseClick(form.TracksImage, Qt::LeftButton, {}, QPoint(201, 61));
    // At zoom 2, (201, 61) halves to (100.5, 30.5) and truncates to (100, 30). The pick comes from
    // TrackPickRequested and not from the chart's signal.
    QCOMPARE(picks.takeFirst(), (QList<QVariant>{100, 30}));
    QCOMPARE(chartPicks.count(), 0);
    QSignalSpy exports(&form, &ChartWindow::ExportRequested);
    form.ZapiszSvg->trigger();
    // The export request carries the view in front, so SVG export saves the track diagram here.
    QCOMPARE(exports.takeFirst().at(0).value<ChartWindow::View>(), ChartWindow::View::Tracks);
    form.ShowView(ChartWindow::View::Chart);
    QCOMPARE(form.windowTitle(), QStringLiteral("Wykres ruchu"));
}

void ChartWindowTest::theTrackNamesStayInViewWhenScrolledSideways() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    QImage tracks(3000, 120, QImage::Format_RGB32);
    tracks.fill(Qt::white);
    // The picture's own left column is painted blue so the test can tell the names column apart
    // from the bars beside it.
    QPainter(&tracks).fillRect(0, 0, kTrackAxisWidth, 120, Qt::blue); // the names' column
    form.SetTracksPicture(tracks);
    form.ShowView(ChartWindow::View::Tracks);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* viewport = form.TracksBox->viewport();
    for (const double zoom : {1.0, 2.0}) {
        form.SetZoom(zoom);
        // Scrolled 1000 pixels sideways, far past the names column at either zoom.
        form.TracksBox->horizontalScrollBar()->setValue(1000);
        const QImage shown = viewport->grab().toImage();
        // Viewport column 5 still shows the names. Just past their zoomed width the white bars
        // show, so the column is drawn fixed over the scrolled picture.
        QCOMPARE(shown.pixel(5, 50), qRgb(0, 0, 255));
        QCOMPARE(shown.pixel(static_cast<int>(kTrackAxisWidth * zoom) + 5, 50), qRgb(255, 255, 255));
        // The names hide the bars under them: a click there picks nothing, one beside them the
        // picture pixel under the mouse; the tooltip likewise.
        QSignalSpy picks(&form, &ChartWindow::TrackPickRequested);
        QList<int> hovered;
        // The callback records the x of each picture pixel asked about. Since hovered is declared
        // inside the loop, each zoom checks only its own requests.
        form.TracksImage->HoverText = [&hovered](QPoint pixel) {
            hovered << pixel.x();
            return QString();
        };
        const int beside = static_cast<int>(kTrackAxisWidth * zoom) + 5;
        for (const int x : {5, beside}) {
            const QPoint at = form.TracksImage->mapFrom(viewport, QPoint(x, 50));
            QTest::mouseClick(form.TracksImage, Qt::LeftButton, {}, at);
            // Sending the ToolTip event directly asks for HoverText at once, with no waiting for
            // the hover delay.
            QHelpEvent help(QEvent::ToolTip, at, form.TracksImage->mapToGlobal(at));
            QCoreApplication::sendEvent(form.TracksImage, &help);
        }
        // The viewport x plus the scroll offset, divided by the zoom. At zoom 1 this is 1005 plus
        // the names width.
        const int pixel = static_cast<int>((1000 + beside) / zoom);
        // Only the click beside the names reaches the picture, and the same one pixel reaches the
        // tooltip.
        QCOMPARE(picks.size(), 1);
        QCOMPARE(picks.takeFirst().at(0).toInt(), pixel);
        QCOMPARE(hovered, QList<int>{pixel});
    }
}

void ChartWindowTest::startsHiddenWithItsTitleSizeAndControls() {
    ChartWindow form;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("Wykres ruchu"));
    QCOMPARE(form.frameGeometry().size(), QSize(306, 471)); // no frame on this platform
    QCOMPARE(form.findChild<QScrollArea*>("ChartBox"), form.ChartBox);
    QCOMPARE(form.findChild<TChartImage*>("ChartImage"), form.ChartImage);
    QCOMPARE(form.findChild<QMenu*>("PopupMenu"), form.PopupMenu);
    QCOMPARE(form.ChartImage->pos(), QPoint(0, 0));
    // Before any chart is shown, the image has its own starting size at the origin.
    QCOMPARE(form.ChartImage->size(), QSize(233, 185));
    // A scroll area that is not widget-resizable leaves the image at its own size and scrolls over
    // it. Tracking makes the view follow a dragged scroll bar.
    QVERIFY(!form.ChartBox->widgetResizable());
    QVERIFY(form.ChartBox->verticalScrollBar()->hasTracking());
    QStringList items;
    for (const QAction* action : form.PopupMenu->actions())
        items << action->text();
    // The empty texts are menu separators.
    QCOMPARE(items,
             (QStringList{"Zapisz do pliku...", "Zapisz jako PNG...", "Zapisz jako SVG...",
                          "Zapisz jako PDF...", "Drukuj...", "", "Powiększ", "Pomniejsz",
                          "Rozmiar rzeczywisty (100 %)", "Dopasuj do okna", "", "Pokaż bieżący pociąg"}));
    QCOMPARE(form.PopupMenu->actions().front(), form.ZapiszDoPliku);
    QCOMPARE(form.ZapiszDoPliku->objectName(), QStringLiteral("ZapiszDoPliku"));
}

void ChartWindowTest::staysAboveTheMainWindowOrEveryWindow() {
    QWidget mainWindow;
    ChartWindow owned(&mainWindow);
    QVERIFY(owned.isWindow());
    // With the main window as parent, the chart becomes a tool window kept above that window.
    QCOMPARE(owned.windowType(), Qt::Tool);
    ChartWindow alone;
    // Without a parent, it is kept above every window instead.
    QVERIFY(alone.windowFlags() & Qt::WindowStaysOnTopHint);
}

void ChartWindowTest::showChartSetsTheClientWidthAndKeepsTheHeight() {
    ChartWindow form;
    form.resize(306, 400); // the user made it lower
    form.ShowChart(Picture(310));
    QVERIFY(form.isVisible());
    // The width is the picture's 310 plus 20, while the height of 400 chosen by the user stays.
    QCOMPARE(form.size(), QSize(330, 400));
    QCOMPARE(form.ChartImage->size(), QSize(310, 7260));
    QCOMPARE(form.Picture().pixel(5, 5), qRgb(255, 0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The 20 extra pixels leave room for the vertical scroll bar: no horizontal scrolling.
    QCOMPARE(form.ChartBox->horizontalScrollBar()->maximum(), 0);
    QVERIFY(form.ChartBox->verticalScrollBar()->maximum() > 0);

    form.resize(330, 250);
    form.ShowChart(Picture(160, qRgb(0, 0, 255)));
    // A narrower picture shrinks the window again: 160 + 20 = 180, with the height of 250 kept.
    QCOMPARE(form.size(), QSize(180, 250));
    QCOMPARE(form.ChartImage->size(), QSize(160, 7260));
    QCOMPARE(form.Picture().pixel(5, 5), qRgb(0, 0, 255));
}

void ChartWindowTest::isFirstShownCentred() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    const QRect available = form.screen()->availableGeometry();
    // Within one pixel, because integer centres can differ by rounding.
    QVERIFY(qAbs(form.frameGeometry().center().x() - available.center().x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - available.center().y()) <= 1);
    // Later showings keep the place the user gave it.
    form.move(available.topLeft() + QPoint(7, 9));
    form.close();
    form.ShowChart(Picture(310));
    // Closing and showing again keeps the position. Only the first showing centres the window.
    QCOMPARE(form.pos(), available.topLeft() + QPoint(7, 9));
}

void ChartWindowTest::everyButtonGoingDownAsksForATrainAtTheImagePixel() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    QSignalSpy picks(&form, &ChartWindow::TrainPickRequested);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Press and release at zoom 1 with no scrolling, so the picked pixel is the widget point
        // itself.
        QTest::mousePress(form.ChartImage, button, {}, QPoint(70, 140));
        QTest::mouseRelease(form.ChartImage, button, {}, QPoint(70, 140));
    }
    // The right button's release opened the popup menu, which is hidden here so it does not stay
    // open.
    form.PopupMenu->hide();
    QCOMPARE(picks.count(), 3);
    for (const QList<QVariant>& pick : picks)
        QCOMPARE(pick, (QList<QVariant>{70, 140}));
}

// The click goes to the window as the platform delivers it, so the scroll offset must be
// added on the way to the picture.
void ChartWindowTest::aClickOnTheScrolledPictureGivesChartPixels() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The value is read back because the scroll bar may clamp it to its maximum.
    form.ChartBox->verticalScrollBar()->setValue(3600);
    const int scrolled = form.ChartBox->verticalScrollBar()->value();
    QVERIFY(scrolled > 3000);
    QSignalSpy picks(&form, &ChartWindow::TrainPickRequested);
    const QPoint inWindow = form.ChartBox->viewport()->mapTo(&form, QPoint(40, 25));
    // Sent to the platform window, so Qt has to route the click through ChartBox to the image. The
    // expected y is the scroll offset plus 25.
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, inWindow);
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, inWindow);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks[0], (QList<QVariant>{40, scrolled + 25}));
}

void ChartWindowTest::onlyTheRightButtonGoingUpOpensTheMenuAtTheMouse() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy opening(&form, &ChartWindow::PopupMenuOpening);
    // Releases with no press first: neither the left nor the middle button may open the menu.
    QTest::mouseRelease(form.ChartImage, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseRelease(form.ChartImage, Qt::MiddleButton, {}, QPoint(50, 60));
    QCOMPARE(opening.count(), 0);
    QVERIFY(!form.PopupMenu->isVisible());

    QTest::mouseRelease(form.ChartImage, Qt::RightButton, {}, QPoint(50, 60));
    QCOMPARE(opening.count(), 1);
    const QPoint atMouse = form.ChartImage->mapToGlobal(QPoint(50, 60));
    // The signal carries the global mouse position, and the menu opens exactly there.
    QCOMPARE(opening[0][0].toPoint(), atMouse);
    QVERIFY(form.PopupMenu->isVisible());
    QCOMPARE(form.PopupMenu->pos(), atMouse);
    form.PopupMenu->hide();

    // Beside a picture narrower than the window too, there without "Zapisz do pliku..." while
    // the track diagram is in front.
    form.ShowView(ChartWindow::View::Tracks);
    QWidget* beside = form.TracksBox->viewport();
    // The track view was never given a picture in this test, so the click lands on the viewport
    // and not on an image.
    QTest::mouseRelease(beside, Qt::RightButton, {}, QPoint(beside->width() - 5, beside->height() - 5));
    QCOMPARE(opening.count(), 2);
    QCOMPARE(opening[1][0].toPoint(), beside->mapToGlobal(QPoint(beside->width() - 5, beside->height() - 5)));
    // The bitmap save entry is disabled while the track view is in front.
    QVERIFY(!form.ZapiszDoPliku->isEnabled());
    form.PopupMenu->hide();
}

void ChartWindowTest::theMenuItemAsksForTheBitmapToBeSaved() {
    ChartWindow form;
    QSignalSpy saves(&form, &ChartWindow::SaveBitmapRequested);
    // The request is emitted even before any chart has been shown.
    form.ZapiszDoPliku->trigger();
    QCOMPARE(saves.count(), 1);
}

void ChartWindowTest::closingHidesAndKeepsThePicture() {
    ChartWindow form;
    form.ShowChart(Picture(310));
    form.resize(330, 300);
    // close returns true, so the event is accepted. The window only hides, and the picture and
    // both sizes stay for the next showing.
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.Picture().size(), QSize(310, 7260));
    QCOMPARE(form.Picture().pixel(5, 5), qRgb(255, 0, 0));
    QCOMPARE(form.ChartImage->size(), QSize(310, 7260));
    QCOMPARE(form.size(), QSize(330, 300));
}

void ChartWindowTest::eachViewsZoomIsKeptForTheNextRun() {
    QStandardPaths::setTestModeEnabled(true); // the settings of a scratch folder
    {
        // The inner scope ends this window's life before the next one restores, so the next window
        // reads whatever the first one left in the settings.
        ChartWindow first;
        first.RememberZoom = true;
        first.RestoreZoom();
        first.ShowChart(Picture(310));
        first.SetZoom(1.0);
        // From 1.0, two steps up the zoom list (1.25, then 1.5) give 1.5.
        first.ZoomBy(2);
        first.ShowView(ChartWindow::View::Tracks);
        // This zoom applies to the track view, which is in front. The chart keeps its 1.5.
        first.SetZoom(0.5);
    }
    ChartWindow next;
    next.RememberZoom = true;
    next.RestoreZoom();
    QCOMPARE(next.ChartImage->Zoom(), 1.5);
    QCOMPARE(next.TracksImage->Zoom(), 0.5);
    // The label shows the chart view's zoom after restoring.
    QCOMPARE(next.ZoomLabel->text(), u"150 %"_s);
    // A window that does not remember (the tests' own) starts at 100 %.
    ChartWindow plain;
    plain.RestoreZoom();
    QCOMPARE(plain.ChartImage->Zoom(), 1.0);
    // A value nobody could have saved is no zoom.
    QSettings(u"zevo-rozklad"_s, u"zevo-rozklad"_s).setValue(u"wykres/powiekszenie"_s, u"abc"_s);
    ChartWindow broken;
    broken.RememberZoom = true;
    broken.RestoreZoom();
    QCOMPARE(broken.ChartImage->Zoom(), 1.0);
}

} // namespace roz

// Builds the application object and runs the test class. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(roz::ChartWindowTest)
#include "chart_window_test.moc"
