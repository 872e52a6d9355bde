// The main window as built: geometry of every control, start-up values, tab order, the
// resize rule, start-up without szlaki.tmp and the application's error box.
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <stdexcept>

#include "ui/color_swatch.h"
#include "window_fixture.h"

using namespace roz;

namespace {

// A control's object name and its expected geometry relative to its parent widget.
struct Place {
    const char* Name;
    QRect Rect;
};

// Client positions of the window's controls and, for the editor, positions inside the group.
const Place kWindowPlaces[] = {
    {"StationEdit", {40, 632, 25, 21}},        {"YearEdit", {96, 632, 33, 21}},
    {"WeekStartDateEdit", {192, 632, 65, 21}}, {"AuthorEdit", {296, 632, 105, 21}},
    {"DescriptionEdit", {432, 632, 113, 21}},  {"SearchEdit", {8, 656, 57, 21}},
    {"SearchButton", {64, 656, 65, 25}},       {"RouteDefinitionEdit", {136, 656, 89, 21}},
    {"ChartButton", {224, 656, 81, 25}},       {"OpenButton", {320, 656, 73, 25}},
    {"SaveButton", {400, 656, 73, 25}},        {"SaveAsButton", {472, 656, 73, 25}},
    {"EditorGroup", {8, 288, 537, 337}},       {"TrainGrid", {8, 8, 537, 273}},
};

// These rectangles are relative to EditorGroup. The swatch is listed and looked up by name just
// like the boxes and buttons.
const Place kEditorPlaces[] = {
    {"CategoryEdit", {32, 32, 49, 21}},
    {"NumberEdit", {88, 32, 59, 21}},
    {"TrainNameEdit", {155, 32, 83, 21}},
    {"PrevStationDepartureEdit", {312, 32, 41, 21}},
    {"ArrivalEdit", {352, 32, 41, 21}},
    {"StationTrackEdit", {400, 32, 41, 21}},
    {"DepartureEdit", {448, 32, 41, 21}},
    {"NextStationArrivalEdit", {488, 32, 41, 21}},
    {"RelationFromEdit", {64, 56, 161, 21}},
    {"RelationToEdit", {232, 56, 161, 21}},
    {"PlannedStopEdit", {488, 56, 41, 21}},
    {"StopTypeCombo", {488, 80, 41, 21}},
    {"AnnouncementTextEdit", {64, 80, 201, 21}},
    {"CargoEdit", {328, 80, 121, 21}},
    {"ExtraInfoEdit", {64, 104, 201, 21}},
    {"OperatingRemarksEdit", {328, 104, 201, 21}},
    {"RunningDaysCodeEdit", {8, 144, 41, 21}},
    {"TrainTypeCombo", {64, 144, 129, 21}},
    {"TimetableKindCombo", {200, 144, 129, 21}},
    {"OutOfGaugeChanceEdit", {408, 144, 41, 21}},
    {"DangerousGoodsChanceEdit", {488, 144, 41, 21}},
    {"FromPostEdit", {64, 172, 41, 21}},
    {"FromPostDepartureEdit", {64, 204, 41, 21}},
    {"DispatchDaysEdit", {64, 228, 41, 21}},
    {"LineTracksEdit", {64, 252, 41, 21}},
    {"ExitSpeedEdit", {64, 276, 41, 21}},
    {"ArrivalChanceEdit", {197, 204, 41, 21}},
    {"EarlyChanceEdit", {197, 228, 41, 21}},
    {"DelayChanceEdit", {197, 252, 41, 21}},
    {"MaxEarlyEdit", {245, 228, 41, 21}},
    {"MaxDelayEdit", {245, 252, 41, 21}},
    {"ToPostEdit", {378, 172, 41, 21}},
    {"StockFromNumberEdit", {378, 228, 41, 21}},
    {"StockFromDelayEdit", {378, 252, 41, 21}},
    {"ConsistEdit", {155, 276, 264, 21}},
    {"CategoryList", {432, 172, 97, 21}},
    {"NumberChangeEdit", {488, 204, 41, 21}},
    {"W4IdentEdit", {488, 228, 41, 21}},
    {"ExitSignalEdit", {488, 252, 41, 21}},
    {"EntrySignalEdit", {488, 276, 41, 21}},
    {"AddButton", {72, 304, 65, 25}},
    {"UpdateButton", {136, 304, 65, 25}},
    {"DeleteButton", {200, 304, 65, 25}},
    {"MoveUpButton", {272, 304, 65, 25}},
    {"MoveDownButton", {336, 304, 65, 25}},
    {"SortByRelationButton", {400, 304, 65, 25}},
    {"SortByTimeButton", {464, 304, 65, 25}},
    {"Swatch", {9, 33, 19, 19}},
};

// Check boxes: left, top and width are fixed; the height follows their caption.
const Place kCheckPlaces[] = {
    {"ShowInExtractCheck", {250, 23, 60, 0}}, {"ShowInSwdrCheck", {250, 38, 54, 0}},
    {"AccountedCheck", {400, 55, 53, 0}},     {"FromPostToKmCheck", {8, 303, 60, 0}},
    {"NumberChangeAuto", {432, 211, 41, 0}},
};

} // namespace

// Each slot builds its own window, either through WindowFixture or directly from FakeDialogs, so
// no state carries over from one test to the next.
class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void captionSizeAndEveryControlInPlace();
    void startUpValues();
    void tabOrderFollowsTheTables();
    void resizeMovesEverythingBelowTheList();
    void labelsMoveWithTheirBoxes();
    void startsWithOneRouteDefinitionWithoutFile();
    void stationChangeLooksUpRouteDefinition();
    void valuesSetByTheProgramShowTheirBeginning();
    void errorInAHandlerGoesToTheErrorBox();
};

void MainWindowTest::captionSizeAndEveryControlInPlace() {
    WindowFixture f;
    QCOMPARE(f.Form->windowTitle(), QStringLiteral("Edytor rozkładu jazdy dla ZEVO (wersja 2014.05.11)"));
    // The client area; the menu bar above it and the status bar below it add to the window's
    // height.
    QCOMPARE(f.Form->Client->size(), QSize(553, 689));
    // At the minimum client height of 473 the train list is only 57 pixels high, as the resize
    // test expects.
    QCOMPARE(f.Form->Client->minimumSize(), QSize(553, 473));
    const int menu = f.Form->MenuBar->height();
    QCOMPARE(f.Form->Client->geometry(), QRect(0, menu, 553, 689));
    QCOMPARE(f.Form->StatusBar->geometry(), QRect(0, menu + 689, 553, f.Form->StatusBar->height()));
    QCOMPARE(f.Form->size(), QSize(553, menu + 689 + f.Form->StatusBar->height()));
    // The status bar must be at least one line of the window's font high.
    QVERIFY(f.Form->StatusBar->height() >= f.Form->fontMetrics().height());
    QCOMPARE(f.Form->minimumSize(), QSize(553, menu + 473 + f.Form->StatusBar->height()));
    // Each listed control must be a direct child of the client area and sit at exactly its
    // rectangle.
    for (const Place& place : kWindowPlaces) {
        QWidget* widget = f.Get(place.Name);
        QVERIFY2(widget, place.Name);
        QVERIFY2(widget->parentWidget() == f.Form->Client, place.Name);
        QCOMPARE(widget->geometry(), place.Rect);
    }
    auto* group = f.Get<QGroupBox>("EditorGroup");
    QCOMPARE(group->title(), QStringLiteral("Parametry pociągu"));
    for (const Place& place : kEditorPlaces) {
        QWidget* widget = f.Get(place.Name);
        QVERIFY2(widget && widget->parentWidget() == group, place.Name);
        QCOMPARE(widget->geometry(), place.Rect);
    }
    // Only the top-left corner and the width are compared, so the zero heights in the table are
    // never used.
    for (const Place& place : kCheckPlaces) {
        QWidget* widget = f.Get(place.Name);
        QVERIFY2(widget && widget->parentWidget() == group, place.Name);
        QCOMPARE(widget->geometry().topLeft(), place.Rect.topLeft());
        QCOMPARE(widget->width(), place.Rect.width());
    }
    // Every caption of the bottom row and of the group fits its button.
    for (QPushButton* button : f.Form->findChildren<QPushButton*>())
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 6 <= button->width(),
                 qPrintable(button->text()));
}

void MainWindowTest::startUpValues() {
    WindowFixture f;
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"StationEdit", "Tw"},
        {"YearEdit", "2014"},
        {"WeekStartDateEdit", "dd.mm.rrrr"},
        {"AuthorEdit", ""},
        {"DescriptionEdit", ""},
        {"SearchEdit", "numer"},
        {"RouteDefinitionEdit", "Sl,5;Ls,4,Bk,5"},
        {"CategoryEdit", "ROPJr"},
        {"NumberEdit", ""},
        {"RunningDaysCodeEdit", "D"},
        {"OutOfGaugeChanceEdit", "0"},
        {"DangerousGoodsChanceEdit", "0"},
        {"DispatchDaysEdit", "1-5"},
        {"LineTracksEdit", "1"},
        {"ArrivalChanceEdit", "100"},
        {"EarlyChanceEdit", "2"},
        {"DelayChanceEdit", "10"},
        {"MaxEarlyEdit", "5"},
        {"MaxDelayEdit", "120"},
        {"ConsistEdit", "EN57,13,2"},
        {"NumberChangeEdit", ""},
    };
    // The texts are compared through text(), so "numer" and "dd.mm.rrrr" are real contents of
    // their boxes, not placeholders.
    for (const auto& t : texts)
        QCOMPARE(f.Edit(t.name)->text(), QString::fromUtf8(t.text));
    QCOMPARE(f.Combo("StopTypeCombo")->currentText(), QStringLiteral("ph"));
    QCOMPARE(f.Combo("TrainTypeCombo")->currentText(), QStringLiteral("Stałego kursowania"));
    QCOMPARE(f.Combo("TimetableKindCombo")->currentText(), QStringLiteral("Roczny"));
    // Index 4 of the seven categories listed below is "osobowy".
    QCOMPARE(f.Combo("CategoryList")->currentIndex(), 4);
    QCOMPARE(f.Combo("CategoryList")->currentText(), QStringLiteral("osobowy"));
    const QStringList categories = {"roboczy", "zdawczy",    "towarowy",     "służbowy/lok.",
                                    "osobowy", "pospieszny", "kwalifikowany"};
    for (int i = 0; i < categories.size(); ++i)
        QCOMPARE(f.Combo("CategoryList")->itemText(i), categories[i]);
    QCOMPARE(f.Combo("CategoryList")->count(), 7);
    QCOMPARE(f.Combo("StopTypeCombo")->count(), 6);
    for (const char* check :
         {"FromPostToKmCheck", "ShowInExtractCheck", "ShowInSwdrCheck", "NumberChangeAuto", "AccountedCheck"})
        QVERIFY(!f.Check(check)->isChecked());
    // The swatch starts with colour 0, next to a document with no trains, current train 0 and no
    // modification.
    QCOMPARE(f.Form->Swatch->Color(), 0);
    QVERIFY(f.Form->Doc->Trains().empty());
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QVERIFY(!f.Form->Doc->Modified());
    QCOMPARE(f.Form->TrainGrid->model()->rowCount(), 0);
    QCOMPARE(f.Form->focusWidget(), f.Edit("StationEdit"));
    QCOMPARE(f.Form->OpenDialog.FileName, QStringLiteral("rozklad.roz"));
    QCOMPARE(f.Form->OpenDialog.Folder, QDir::currentPath());
    QCOMPARE(f.Form->SaveDialog.Folder, QDir::currentPath());
    // The filter holds pairs of a description and a pattern, all separated by bars.
    QCOMPARE(f.Form->SaveDialog.Filter, QStringLiteral("Rozkład jazdy dla ZEVO (*.roz)|*.roz|*.*|*.*"));
    // Only nine widths are fixed. The tenth column, "relacja, uwagi", takes the width the list has
    // left, as the resize test shows.
    const int widths[] = {50, 45, 45, 35, 36, 29, 29, 35, 36};
    for (int column = 0; column < 9; ++column)
        QCOMPARE(f.Form->TrainGrid->ColumnWidth(column), widths[column]);
    const QStringList headers = {"rodzaj", "nieparz.", "parz.", "odj.s.", "prz.",
                                 "tor",    "post.",    "odj.",  "prz.s.", "relacja, uwagi"};
    for (int column = 0; column < 10; ++column)
        QCOMPARE(f.Form->TrainGrid->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
}

void MainWindowTest::tabOrderFollowsTheTables() {
    WindowFixture f;
    const QStringList expected = {"StationEdit",
                                  "YearEdit",
                                  "WeekStartDateEdit",
                                  "AuthorEdit",
                                  "DescriptionEdit",
                                  "SearchEdit",
                                  "SearchButton",
                                  "RouteDefinitionEdit",
                                  "ChartButton",
                                  "OpenButton",
                                  "SaveButton",
                                  "SaveAsButton",
                                  "CategoryEdit",
                                  "NumberEdit",
                                  "TrainNameEdit",
                                  "ShowInExtractCheck",
                                  "ShowInSwdrCheck",
                                  "PrevStationDepartureEdit",
                                  "ArrivalEdit",
                                  "StationTrackEdit",
                                  "DepartureEdit",
                                  "NextStationArrivalEdit",
                                  "RelationFromEdit",
                                  "RelationToEdit",
                                  "AccountedCheck",
                                  "PlannedStopEdit",
                                  "StopTypeCombo",
                                  "AnnouncementTextEdit",
                                  "CargoEdit",
                                  "ExtraInfoEdit",
                                  "OperatingRemarksEdit",
                                  "RunningDaysCodeEdit",
                                  "TrainTypeCombo",
                                  "TimetableKindCombo",
                                  "OutOfGaugeChanceEdit",
                                  "DangerousGoodsChanceEdit",
                                  "FromPostEdit",
                                  "FromPostDepartureEdit",
                                  "DispatchDaysEdit",
                                  "LineTracksEdit",
                                  "ExitSpeedEdit",
                                  "FromPostToKmCheck",
                                  "ArrivalChanceEdit",
                                  "EarlyChanceEdit",
                                  "DelayChanceEdit",
                                  "MaxEarlyEdit",
                                  "MaxDelayEdit",
                                  "ToPostEdit",
                                  "StockFromNumberEdit",
                                  "StockFromDelayEdit",
                                  "ConsistEdit",
                                  "CategoryList",
                                  "NumberChangeEdit",
                                  "NumberChangeAuto",
                                  "W4IdentEdit",
                                  "ExitSignalEdit",
                                  "EntrySignalEdit",
                                  "AddButton",
                                  "UpdateButton",
                                  "DeleteButton",
                                  "MoveUpButton",
                                  "MoveDownButton",
                                  "SortByRelationButton",
                                  "SortByTimeButton",
                                  "TrainGrid"};
    // Holds each expected name once, in the order the focus chain first reaches it.
    QStringList chain;
    QWidget* widget = f.Edit("StationEdit");
    // Walks the whole focus chain once around, from StationEdit back to StationEdit. Widgets not
    // in the expected list, such as labels or inner parts of controls, are ignored, and a name met
    // again is not added twice. The comparison then checks the order.
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != f.Edit("StationEdit"));
    QCOMPARE(chain, expected);
}

void MainWindowTest::resizeMovesEverythingBelowTheList() {
    const struct {
        QSize client;
        int listHeight;
    } sizes[] = {{{553, 689}, 273}, {{553, 473}, 57}, {{800, 689}, 273}, {{700, 900}, 484}};
    WindowFixture f;
    auto* grid = f.Form->TrainGrid;
    for (const auto& size : sizes) {
        const int menu = f.Form->MenuBar->height();
        f.Form->resize(size.client + QSize(0, menu + f.Form->StatusBar->height()));
        const int g = size.listHeight;
        QCOMPARE(f.Form->Client->size(), size.client);
        QCOMPARE(f.Form->StatusBar->geometry(),
                 QRect(0, menu + size.client.height(), size.client.width(), f.Form->StatusBar->height()));
        // The list keeps an 8-pixel margin on each side, so a 553-wide client gives it a width of
        // 537.
        QCOMPARE(grid->geometry(), QRect(8, 8, size.client.width() - 16, g));
        // The group sits 15 pixels below the list's height. With g of 273 that is 288, its
        // start-up place in the table.
        QCOMPARE(f.Get("EditorGroup")->geometry(), QRect(8, g + 15, 537, 337));
        for (const char* edit :
             {"YearEdit", "AuthorEdit", "DescriptionEdit", "StationEdit", "WeekStartDateEdit"}) {
            // With g of 273 this is 632, the start-up row of the header boxes.
            QCOMPARE(f.Get(edit)->y(), g + 359);
        }
        for (const char* row : {"RouteDefinitionEdit", "SearchEdit", "SaveButton", "OpenButton",
                                "SaveAsButton", "ChartButton", "SearchButton"})
            QCOMPARE(f.Get(row)->y(), g + 383);
        // Horizontal places stay fixed when the window is widened.
        QCOMPARE(f.Get("StationEdit")->x(), 40);
        QCOMPARE(f.Get("SaveAsButton")->x(), 472);
        // The first nine columns keep their widths; the last takes what the list has left.
        const int widths[] = {50, 45, 45, 35, 36, 29, 29, 35, 36};
        for (int column = 0; column < 9; ++column)
            QCOMPARE(grid->ColumnWidth(column), widths[column]);
        // The nine fixed widths add up to 340, and the last column gets the viewport width less
        // 350.
        QCOMPARE(grid->ColumnWidth(9), grid->viewport()->width() - 350);
    }
}

void MainWindowTest::labelsMoveWithTheirBoxes() {
    WindowFixture f;
    auto labelTop = [&](const QString& text) {
        for (QLabel* label : f.Form->Client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->text() == text) return label->y();
        return -1;
    };
    for (const int g : {273, 57, 400}) {
        // A client height of g plus 416 gives a list exactly g pixels high, by the rule of the
        // resize test.
        f.Form->resize(553, g + 416 + f.Form->MenuBar->height() + f.Form->StatusBar->height());
        // With g of 273 these labels sit at 635, three pixels below their boxes at 632.
        QCOMPARE(labelTop("post.:"), g + 362);
        QCOMPARE(labelTop("rok:"), g + 362);
        QCOMPARE(labelTop("autor:"), g + 362);
        QCOMPARE(labelTop("opis:"), g + 362);
        QCOMPARE(labelTop("dom. data"), g + 354);
        QCOMPARE(labelTop("pocz. tyg.:"), g + 367);
    }
}

void MainWindowTest::startsWithOneRouteDefinitionWithoutFile() {
    WindowFixture f;
    // The single entry comes from the start-up station and route boxes, "Tw" with
    // "Sl,5;Ls,4,Bk,5".
    QCOMPARE(f.Form->Routes.Entries.size(), std::size_t(1));
    QCOMPARE(f.Form->Routes.Entries[0].Station, std::string("Tw"));
    QCOMPARE(f.Form->Routes.Entries[0].Definition, std::string("Sl,5;Ls,4,Bk,5"));
    QVERIFY(f.Form->Routes.RouteFileWritable);
    QVERIFY(!f.Form->Doc->Modified());
}

void MainWindowTest::stationChangeLooksUpRouteDefinition() {
    QTemporaryDir folder;
    const QString routeFile = folder.filePath(QStringLiteral("szlaki.tmp"));
    {
        QFile file(routeFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // There are three entries, one per CRLF-ended line, each a station, a space and a route
        // definition.
        file.write("Tw Sl,5;Ls,4,Bk,5\r\nAb Tw,3\r\n\xA3\xF3 Xy,7\r\n"); // "Łó" in code page 1250
    }
    FakeDialogs fake;
    // The window is built directly with this file's path, without WindowFixture.
    MainWindow form(fake, routeFile);
    auto* station = form.findChild<QLineEdit*>("StationEdit");
    auto* route = form.findChild<QLineEdit*>("RouteDefinitionEdit");
    QCOMPARE(route->text(), QStringLiteral("Sl,5;Ls,4,Bk,5")); // start-up does not look up
    // TypeText appends to the start-up "Tw" key by key, so no prefix typed along the way names a
    // listed station.
    TypeText(station, QStringLiteral("Ab"));                   // "TwAb": no entry, box unchanged
    QCOMPARE(route->text(), QStringLiteral("Sl,5;Ls,4,Bk,5"));
    // setText replaces the whole text, so "Ab" is found and its definition fills the route box.
    station->setText(QStringLiteral("Ab"));
    QCOMPARE(route->text(), QStringLiteral("Tw,3"));
    // The station typed in Unicode matches the entry stored in code page 1250 bytes.
    station->setText(QStringLiteral("Łó"));
    QCOMPARE(route->text(), QStringLiteral("Xy,7"));
    station->setText(QStringLiteral("Ab😀")); // nothing in the list can match it
    QCOMPARE(route->text(), QStringLiteral("Xy,7"));
    // None of the lookups, including the one that cannot match, opened a dialog.
    QVERIFY(fake.Log.empty());
}

// A value longer than its box shows its beginning once the program has put it there, as the
// editor's boxes do when a train is shown: a header or a route read from a file is seen from
// its start, not from its end.
void MainWindowTest::valuesSetByTheProgramShowTheirBeginning() {
    WindowFixture f;
    const std::string longText = "Rozk\xB3"
                                 "ad zimowy pr\xF3"
                                 "bny, wersja z poprawkami dla wszystkich posterunk\xF3"
                                 "w";
    // This adds an entry for station "Ab", so putting "Ab" into the station box through SetHeader
    // fills the route box with this long definition by lookup.
    f.Form->Routes.Entries.push_back({"Ab", "Sl,5;Ls,4,Bk,5;Zw,12,Kr,7,Pz,3,Gd,9"});
    f.Form->SetHeader({"Ab", longText, longText, longText, longText});
    for (const char* name :
         {"YearEdit", "WeekStartDateEdit", "AuthorEdit", "DescriptionEdit", "RouteDefinitionEdit"}) {
        QLineEdit* box = f.Edit(name);
        // The value is longer than 20 characters, so it can overflow its box.
        QVERIFY2(box->text().size() > 20, name);
        // QLineEdit::setText leaves the cursor at the end of the text, so a position of 0 shows
        // that the program moved it back to the start.
        QVERIFY2(box->cursorPosition() == 0, name);
    }
}

void MainWindowTest::errorInAHandlerGoesToTheErrorBox() {
    WindowFixture f;
    const struct {
        const char* thrown;
        const char* shown;
    } cases[] = {
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"List index out of bounds (15)", "List index out of bounds (15)"},
        {"Nie znaleziono wybranego pliku.", "Nie znaleziono wybranego pliku."},
        {"B\xB3\xB9"
         "d",
         "Błąd."}, // code page 1250 bytes
    };
    for (const auto& c : cases) {
        // The log is cleared for each case, so the count below belongs to this throw alone.
        f.Fake.Log.clear();
        // Guarded has to report that the handler did not complete, and turn the exception into
        // exactly one error box.
        const bool completed = f.Form->Guarded([&] { throw std::runtime_error(c.thrown); });
        QVERIFY(!completed);
        QCOMPARE(f.Fake.Log.size(), std::size_t(1));
        QCOMPARE(f.Fake.Log[0].Kind, QStringLiteral("error"));
        // The thrown bytes are read as code page 1250. A period is added to the first and last
        // messages, but not to one already ending in a period or in a closing parenthesis.
        QCOMPARE(f.Fake.Log[0].Text, QString::fromUtf8(c.shown));
    }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
