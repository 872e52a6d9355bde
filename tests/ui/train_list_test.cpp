// The train list: its texts, the user's row choice, the header, keeping the selection in
// the list after a rebuild, bringing a row into view and the colours of its cells.
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "window_fixture.h"

using namespace roz;

namespace {

QString Cell(const WindowFixture& f, int trainIndex, int column) {
    return f.Form->TrainGrid->model()->index(trainIndex, column).data().toString();
}

// The rectangle of a grid cell in the view's viewport (the grid line after it excluded).
QRect CellRect(const WindowFixture& f, int trainIndex, int column) {
    auto* grid = f.Form->TrainGrid;
    return grid->visualRect(grid->model()->index(trainIndex, column)).adjusted(0, 0, -1, -1);
}

// Whether any pixel of the area is within `tolerance` of the colour on every component.
bool HasPixelNear(const QImage& image, const QRect& area, const QColor& color, int tolerance) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= tolerance &&
                std::abs(pixel.green() - color.green()) <= tolerance &&
                std::abs(pixel.blue() - color.blue()) <= tolerance)
                return true;
        }
    return false;
}

} // namespace

class TrainListTest : public QObject {
    Q_OBJECT
  private slots:
    void oddAndEvenNumberColumns();
    void stopAndRemarksTexts();
    void clickChoosesTrainAndHeaderDoesNothing();
    void keyboardMovesTheChoice();
    void homeAndEndChooseTheFirstAndLastTrain();
    void onlyAChoiceMovesTheSelection();
    void shorterListMovesSelectionToTheLastRow();
    void bringRowIntoView();
    void cellColours();
    void headerAndFramesAreDrawn();
};

void TrainListTest::oddAndEvenNumberColumns() {
    WindowFixture f;
    const struct {
        const char* number;
        const char* odd;
        const char* even;
    } cases[] = {
        {"1235", "1235", ""}, {"1234", "", "1234"}, {"123a", "", "123a"}, {"", "", ""}, {"7", "7", ""}};
    TrainVector trains;
    for (const auto& c : cases)
        trains.push_back(MakeTrain(c.number));
    f.SetTrains(trains);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        QCOMPARE(Cell(f, i, 1), QString::fromUtf8(cases[i].odd));
        QCOMPARE(Cell(f, i, 2), QString::fromUtf8(cases[i].even));
        QCOMPARE(Cell(f, i, 0), QStringLiteral("ROJ"));
    }
}

void TrainListTest::stopAndRemarksTexts() {
    WindowFixture f;
    TTrain a = MakeTrain("1", "10:00");
    a.Departure = "10:05";
    a.RelationFrom = "A";
    a.RelationTo = "B";
    a.TrainName = "N";
    a.Cargo = "w\xEAgiel"; // "węgiel"
    a.PrevStationDeparture = "9:50";
    a.StationTrack = "3";
    a.NextStationArrival = "10:20";
    TTrain b = MakeTrain("2", "23:58");
    b.Departure = "0:03";
    b.PlannedStop = "2,5";
    TTrain c = MakeTrain("3");
    f.SetTrains({a, b, c});
    QCOMPARE(Cell(f, 0, 6), QStringLiteral("5"));
    QCOMPARE(Cell(f, 0, 9), QStringLiteral("A - B (N; ładunek: węgiel)"));
    QCOMPARE(Cell(f, 0, 3), QStringLiteral("9:50"));
    QCOMPARE(Cell(f, 0, 4), QStringLiteral("10:00"));
    QCOMPARE(Cell(f, 0, 5), QStringLiteral("3"));
    QCOMPARE(Cell(f, 0, 7), QStringLiteral("10:05"));
    QCOMPARE(Cell(f, 0, 8), QStringLiteral("10:20"));
    QCOMPARE(Cell(f, 1, 6), QStringLiteral("2,30"));
    QCOMPARE(Cell(f, 2, 6), QString());
    QCOMPARE(Cell(f, 2, 9), QStringLiteral(" - "));
    // A rebuild leaves nothing of the former texts.
    f.SetTrains({c});
    QCOMPARE(Cell(f, 0, 9), QStringLiteral(" - "));
    QCOMPARE(f.Form->TrainGrid->model()->rowCount(), 1);
}

void TrainListTest::clickChoosesTrainAndHeaderDoesNothing() {
    WindowFixture f;
    f.SetTrains({MakeTrain("1"), MakeTrain("2"), MakeTrain("3")});
    auto* grid = f.Form->TrainGrid;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellRect(f, 2, 3).center());
    QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
    QCOMPARE(grid->SelectedRow(), 3);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("3"));

    // The current train's row again: the unsaved typing stays.
    f.Edit("NumberEdit")->setText(QStringLiteral("typed"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellRect(f, 2, 0).center());
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("typed"));

    // Below the last row: nothing changes either.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, grid->viewport()->height() - 3));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
    QCOMPARE(grid->SelectedRow(), 3);

    // The header row: nothing changes.
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(1) + 5, 5));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
    QCOMPARE(grid->SelectedRow(), 3);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QVERIFY(!f.Form->SelectListRow(0, 0));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
    QCOMPARE(grid->SelectedRow(), 3);
}

void TrainListTest::keyboardMovesTheChoice() {
    WindowFixture f;
    f.SetTrains({MakeTrain("1"), MakeTrain("2"), MakeTrain("3")});
    auto* grid = f.Form->TrainGrid;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellRect(f, 0, 0).center());
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 1);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("2"));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
    QCOMPARE(grid->SelectedRow(), 3);
    QVERIFY(!f.Form->Doc->Modified());
}

void TrainListTest::homeAndEndChooseTheFirstAndLastTrain() {
    WindowFixture f;
    TrainVector trains;
    for (int i = 0; i < 40; ++i)
        trains.push_back(MakeTrain(std::to_string(i)));
    f.SetTrains(trains);
    auto* grid = f.Form->TrainGrid;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellRect(f, 3, 0).center());
    QCOMPARE(f.Form->Doc->CurrentTrain(), 3);
    QTest::keyClick(grid, Qt::Key_End);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 39);
    QCOMPARE(grid->SelectedRow(), 40);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("39"));
    QVERIFY(grid->TopRow() > 1); // the chosen row is in view
    QTest::keyClick(grid, Qt::Key_Home);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QCOMPARE(grid->SelectedRow(), 1);
    QCOMPARE(grid->TopRow(), 1);
}

// Typing a letter into the list, or pressing another mouse button than the left one over a
// row, chooses no train; the selection must then stay on the current train's row, or the
// next arrow key would start from a row the user never chose.
void TrainListTest::onlyAChoiceMovesTheSelection() {
    const struct {
        const char* what;
        std::function<void(TrainGridView*, QPoint)> act;
    } cases[] = {
        {"letter", [](TrainGridView* grid, QPoint) { QTest::keyClicks(grid, "R"); }},
        {"right button", [](TrainGridView* grid,
                            QPoint at) { QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at); }},
        {"middle button", [](TrainGridView* grid,
                             QPoint at) { QTest::mouseClick(grid->viewport(), Qt::MiddleButton, {}, at); }},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        TrainVector trains;
        for (int i = 0; i < 10; ++i)
            trains.push_back(MakeTrain(std::to_string(i)));
        f.SetTrains(trains);
        auto* grid = f.Form->TrainGrid;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellRect(f, 2, 0).center());
        QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
        c.act(grid, CellRect(f, 7, 0).center());
        QVERIFY2(grid->SelectedRow() == 3, c.what);
        QVERIFY2(f.Form->Doc->CurrentTrain() == 2, c.what);
        QTest::keyClick(grid, Qt::Key_Down);
        QVERIFY2(f.Form->Doc->CurrentTrain() == 3, c.what);
    }
}

void TrainListTest::shorterListMovesSelectionToTheLastRow() {
    WindowFixture f;
    TrainVector trains;
    for (int i = 0; i < 5; ++i)
        trains.push_back(MakeTrain(std::to_string(i)));
    f.SetTrains(trains);
    f.Form->ShowTrain(4, true);
    // A longer list keeps the selected row.
    trains.push_back(MakeTrain("5"));
    f.SetTrains(trains);
    QCOMPARE(f.Form->TrainGrid->SelectedRow(), 5);
    // Shorter than the selected row: the new last row is chosen as by the user.
    f.SetTrains({MakeTrain("a"), MakeTrain("b")});
    QCOMPARE(f.Form->TrainGrid->SelectedRow(), 2);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 1);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("b"));
    // Down to the header alone: no train row is selected and nothing else changes.
    f.SetTrains({});
    QCOMPARE(f.Form->TrainGrid->SelectedRow(), 0);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 1);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("b"));
    QVERIFY(f.Fake.Log.empty());
    // A first train afterwards is shown by "Dodaj" and selected again.
    f.FillValidTrain("c");
    f.Click("AddButton");
    QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(1));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QCOMPARE(f.Form->TrainGrid->SelectedRow(), 1);
}

void TrainListTest::bringRowIntoView() {
    WindowFixture f;
    TrainVector trains;
    for (int i = 0; i < 200; ++i)
        trains.push_back(MakeTrain(std::to_string(i)));
    f.SetTrains(trains);
    auto* grid = f.Form->TrainGrid;
    const int visible = grid->VisibleRowCount();
    QVERIFY(visible >= 14 && visible <= 16);

    // ShowTrain selects without scrolling.
    f.Form->ShowTrain(120, false);
    QCOMPARE(grid->TopRow(), 1);
    f.Form->BringRowIntoView();
    QCOMPARE(grid->TopRow(), 121 - visible / 2);

    // Rows from the top row to one past the last fully visible one count as in view.
    const int top = grid->TopRow();
    for (const int row : {top, top + visible}) {
        f.Form->ShowTrain(row - 1, false);
        f.Form->BringRowIntoView();
        QCOMPARE(grid->TopRow(), top);
    }
    // Above the view, near the start: the first train row at the top.
    f.Form->ShowTrain(2, false);
    f.Form->BringRowIntoView();
    QCOMPARE(grid->TopRow(), 1);
    // Just below the bound.
    f.Form->ShowTrain(visible + 1, false);
    f.Form->BringRowIntoView();
    QCOMPARE(grid->TopRow(), visible + 2 - visible / 2);
}

void TrainListTest::cellColours() {
    WindowFixture f;
    TTrain red = MakeTrain("WWWWWW");
    red.Color = 0x0000FF; // red in the lowest byte
    TTrain blue = MakeTrain("WWWWWW");
    blue.Color = 0xFF0000;
    TTrain hidden = MakeTrain("WWWWWW");
    hidden.ShowInExtract = false;
    hidden.Color = 0x0000FF;
    f.SetTrains({red, blue, hidden, hidden});
    f.Form->ShowTrain(1, true);
    auto* grid = f.Form->TrainGrid;

    struct {
        int train;
        QColor background;
        QColor text;
    } cases[] = {
        {0, QColor(255, 255, 255), QColor(255, 0, 0)},
        {1, QColor(255, 224, 0), QColor(0, 0, 255)},
        {2, QColor(224, 224, 224), QColor(128, 128, 128)},
        {3, QColor(224, 224, 224), QColor(128, 128, 128)},
    };
    auto check = [&] {
        const QImage image = grid->viewport()->grab().toImage();
        for (const auto& c : cases) {
            const QRect cell = CellRect(f, c.train, 2); // even numbers stand in column 2
            QCOMPARE(image.pixelColor(cell.right() - 1, cell.bottom() - 1), c.background);
            QVERIFY2(HasPixelNear(image, cell, c.text, 40), qPrintable(QString::number(c.train)));
        }
    };
    check();
    // The highlight follows CurrentTrain alone: a hidden train current is grey on highlight.
    f.Form->ShowTrain(3, false);
    cases[1].background = QColor(255, 255, 255);
    cases[3].background = QColor(255, 224, 0);
    check();
}

void TrainListTest::headerAndFramesAreDrawn() {
    WindowFixture f;
    f.SetTrains({MakeTrain("1"), MakeTrain("2")});
    f.Form->ShowTrain(0, true);
    auto* grid = f.Form->TrainGrid;
    const QImage cells = grid->viewport()->grab().toImage();
    const QRect cell3 = CellRect(f, 1, 3);
    const QRect cell4 = CellRect(f, 1, 4);
    const QRect cell5 = CellRect(f, 1, 5);
    const int y = cell4.center().y();
    const QColor black(0, 0, 0);
    // One line between ordinary columns, two between columns 3 and 4.
    QCOMPARE(cells.pixelColor(cell3.right() + 1, y), black);
    QCOMPARE(cells.pixelColor(cell4.left(), y), black);
    QCOMPARE(cells.pixelColor(cell4.left() + 1, y), QColor(255, 255, 255));
    QCOMPARE(cells.pixelColor(cell3.right(), y), QColor(255, 255, 255));
    QCOMPARE(cells.pixelColor(cell5.left() - 1, y), black);
    QCOMPARE(cells.pixelColor(cell5.left(), y), QColor(255, 255, 255));
    QCOMPARE(cells.pixelColor(cell4.center().x(), cell4.bottom() + 1), black);
    QCOMPARE(cells.pixelColor(CellRect(f, 1, 8).left(), y), black);
    QCOMPARE(cells.pixelColor(CellRect(f, 1, 8).left() - 1, y), black);
    QCOMPARE(CellRect(f, 1, 0).height(), 15);
    QCOMPARE(CellRect(f, 1, 0).width(), 50);

    // The header: black text on white, framed, whatever row is current.
    QHeaderView* header = grid->horizontalHeader();
    QCOMPARE(header->height(), 16);
    const QImage head = header->viewport()->grab().toImage();
    const QRect first(header->sectionPosition(0), 0, 50, 15);
    QCOMPARE(head.pixelColor(first.right() - 1, first.bottom() - 1), QColor(255, 255, 255));
    QCOMPARE(head.pixelColor(first.right() + 1, 7), black);
    QCOMPARE(head.pixelColor(first.center().x(), 15), black);
    QVERIFY(HasPixelNear(head, first, black, 60));
}

QTEST_MAIN(TrainListTest)
#include "train_list_test.moc"
