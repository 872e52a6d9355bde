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

struct Place {
    const char* Name;
    QRect Rect;
};

// Client positions of the window's controls and, for the editor, positions inside the group.
const Place kWindowPlaces[] = {
    {"Edit42", {40, 632, 25, 21}},     {"Edit39", {96, 632, 33, 21}},     {"Edit43", {192, 632, 65, 21}},
    {"Edit40", {296, 632, 105, 21}},   {"Edit41", {432, 632, 113, 21}},   {"Edit24", {8, 656, 57, 21}},
    {"Button12", {64, 656, 65, 25}},   {"Edit22", {136, 656, 89, 21}},    {"Button6", {224, 656, 81, 25}},
    {"Button5", {320, 656, 73, 25}},   {"Button4", {400, 656, 73, 25}},   {"Button11", {472, 656, 73, 25}},
    {"GroupBox1", {8, 288, 537, 337}}, {"StringGrid1", {8, 8, 537, 273}},
};

const Place kEditorPlaces[] = {
    {"Edit1", {32, 32, 49, 21}},        {"Edit2", {88, 32, 59, 21}},      {"Edit27", {155, 32, 83, 21}},
    {"Edit3", {312, 32, 41, 21}},       {"Edit4", {352, 32, 41, 21}},     {"Edit5", {400, 32, 41, 21}},
    {"Edit7", {448, 32, 41, 21}},       {"Edit6", {488, 32, 41, 21}},     {"Edit8", {64, 56, 161, 21}},
    {"Edit28", {232, 56, 161, 21}},     {"Edit38", {488, 56, 41, 21}},    {"ComboBox4", {488, 80, 41, 21}},
    {"Edit32", {64, 80, 201, 21}},      {"Edit31", {328, 80, 121, 21}},   {"Edit29", {64, 104, 201, 21}},
    {"Edit37", {328, 104, 201, 21}},    {"Edit10", {8, 144, 41, 21}},     {"ComboBox2", {64, 144, 129, 21}},
    {"ComboBox3", {200, 144, 129, 21}}, {"Edit34", {408, 144, 41, 21}},   {"Edit35", {488, 144, 41, 21}},
    {"Edit21", {64, 172, 41, 21}},      {"Edit26", {64, 204, 41, 21}},    {"Edit36", {64, 228, 41, 21}},
    {"Edit9", {64, 252, 41, 21}},       {"Edit33", {64, 276, 41, 21}},    {"Edit11", {197, 204, 41, 21}},
    {"Edit12", {197, 228, 41, 21}},     {"Edit13", {197, 252, 41, 21}},   {"Edit14", {245, 228, 41, 21}},
    {"Edit15", {245, 252, 41, 21}},     {"Edit25", {378, 172, 41, 21}},   {"Edit16", {378, 228, 41, 21}},
    {"Edit17", {378, 252, 41, 21}},     {"Edit20", {155, 276, 264, 21}},  {"ComboBox1", {432, 172, 97, 21}},
    {"Edit23", {488, 204, 41, 21}},     {"Edit19", {488, 228, 41, 21}},   {"Edit18", {488, 252, 41, 21}},
    {"Edit30", {488, 276, 41, 21}},     {"Button1", {72, 304, 65, 25}},   {"Button2", {136, 304, 65, 25}},
    {"Button3", {200, 304, 65, 25}},    {"Button7", {272, 304, 65, 25}},  {"Button8", {336, 304, 65, 25}},
    {"Button9", {400, 304, 65, 25}},    {"Button10", {464, 304, 65, 25}}, {"Image1", {9, 33, 19, 19}},
};

// Check boxes: left, top and width are fixed; the height follows their caption.
const Place kCheckPlaces[] = {
    {"CheckBox2", {250, 23, 60, 0}}, {"CheckBox3", {250, 38, 54, 0}},  {"CheckBox5", {400, 55, 53, 0}},
    {"CheckBox1", {8, 303, 60, 0}},  {"CheckBox4", {432, 211, 41, 0}},
};

} // namespace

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
    QCOMPARE(f.Form->Client->minimumSize(), QSize(553, 473));
    const int menu = f.Form->MenuBar->height();
    QCOMPARE(f.Form->Client->geometry(), QRect(0, menu, 553, 689));
    QCOMPARE(f.Form->StatusBar1->geometry(), QRect(0, menu + 689, 553, f.Form->StatusBar1->height()));
    QCOMPARE(f.Form->size(), QSize(553, menu + 689 + f.Form->StatusBar1->height()));
    QVERIFY(f.Form->StatusBar1->height() >= f.Form->fontMetrics().height());
    QCOMPARE(f.Form->minimumSize(), QSize(553, menu + 473 + f.Form->StatusBar1->height()));
    for (const Place& place : kWindowPlaces) {
        QWidget* widget = f.Get(place.Name);
        QVERIFY2(widget, place.Name);
        QVERIFY2(widget->parentWidget() == f.Form->Client, place.Name);
        QCOMPARE(widget->geometry(), place.Rect);
    }
    auto* group = f.Get<QGroupBox>("GroupBox1");
    QCOMPARE(group->title(), QStringLiteral("Parametry pociągu"));
    for (const Place& place : kEditorPlaces) {
        QWidget* widget = f.Get(place.Name);
        QVERIFY2(widget && widget->parentWidget() == group, place.Name);
        QCOMPARE(widget->geometry(), place.Rect);
    }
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
        {"Edit42", "Tw"},
        {"Edit39", "2014"},
        {"Edit43", "dd.mm.rrrr"},
        {"Edit40", ""},
        {"Edit41", ""},
        {"Edit24", "numer"},
        {"Edit22", "Sl,5;Ls,4,Bk,5"},
        {"Edit1", "ROPJr"},
        {"Edit2", ""},
        {"Edit10", "D"},
        {"Edit34", "0"},
        {"Edit35", "0"},
        {"Edit36", "1-5"},
        {"Edit9", "1"},
        {"Edit11", "100"},
        {"Edit12", "2"},
        {"Edit13", "10"},
        {"Edit14", "5"},
        {"Edit15", "120"},
        {"Edit20", "EN57,13,2"},
        {"Edit23", ""},
    };
    for (const auto& t : texts)
        QCOMPARE(f.Edit(t.name)->text(), QString::fromUtf8(t.text));
    QCOMPARE(f.Combo("ComboBox4")->currentText(), QStringLiteral("ph"));
    QCOMPARE(f.Combo("ComboBox2")->currentText(), QStringLiteral("Stałego kursowania"));
    QCOMPARE(f.Combo("ComboBox3")->currentText(), QStringLiteral("Roczny"));
    QCOMPARE(f.Combo("ComboBox1")->currentIndex(), 4);
    QCOMPARE(f.Combo("ComboBox1")->currentText(), QStringLiteral("osobowy"));
    const QStringList categories = {"roboczy", "zdawczy",    "towarowy",     "służbowy/lok.",
                                    "osobowy", "pospieszny", "kwalifikowany"};
    for (int i = 0; i < categories.size(); ++i)
        QCOMPARE(f.Combo("ComboBox1")->itemText(i), categories[i]);
    QCOMPARE(f.Combo("ComboBox1")->count(), 7);
    QCOMPARE(f.Combo("ComboBox4")->count(), 6);
    for (const char* check : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"})
        QVERIFY(!f.Check(check)->isChecked());
    QCOMPARE(f.Form->Image1->Color(), 0);
    QVERIFY(f.Form->Doc->Trains().empty());
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QVERIFY(!f.Form->Doc->Modified());
    QCOMPARE(f.Form->StringGrid1->model()->rowCount(), 0);
    QCOMPARE(f.Form->focusWidget(), f.Edit("Edit42"));
    QCOMPARE(f.Form->OpenDialog1.FileName, QStringLiteral("rozklad.roz"));
    QCOMPARE(f.Form->OpenDialog1.Folder, QDir::currentPath());
    QCOMPARE(f.Form->SaveDialog1.Folder, QDir::currentPath());
    QCOMPARE(f.Form->SaveDialog1.Filter, QStringLiteral("Rozkład jazdy dla ZEVO (*.roz)|*.roz|*.*|*.*"));
    const int widths[] = {50, 45, 45, 35, 36, 29, 29, 35, 36};
    for (int column = 0; column < 9; ++column)
        QCOMPARE(f.Form->StringGrid1->ColumnWidth(column), widths[column]);
    const QStringList headers = {"rodzaj", "nieparz.", "parz.", "odj.s.", "prz.",
                                 "tor",    "post.",    "odj.",  "prz.s.", "relacja, uwagi"};
    for (int column = 0; column < 10; ++column)
        QCOMPARE(f.Form->StringGrid1->model()->headerData(column, Qt::Horizontal).toString(),
                 headers[column]);
}

void MainWindowTest::tabOrderFollowsTheTables() {
    WindowFixture f;
    const QStringList expected = {
        "Edit42",     "Edit39",    "Edit43",    "Edit40",    "Edit41",  "Edit24",    "Button12", "Edit22",
        "Button6",    "Button5",   "Button4",   "Button11",  "Edit1",   "Edit2",     "Edit27",   "CheckBox2",
        "CheckBox3",  "Edit3",     "Edit4",     "Edit5",     "Edit7",   "Edit6",     "Edit8",    "Edit28",
        "CheckBox5",  "Edit38",    "ComboBox4", "Edit32",    "Edit31",  "Edit29",    "Edit37",   "Edit10",
        "ComboBox2",  "ComboBox3", "Edit34",    "Edit35",    "Edit21",  "Edit26",    "Edit36",   "Edit9",
        "Edit33",     "CheckBox1", "Edit11",    "Edit12",    "Edit13",  "Edit14",    "Edit15",   "Edit25",
        "Edit16",     "Edit17",    "Edit20",    "ComboBox1", "Edit23",  "CheckBox4", "Edit19",   "Edit18",
        "Edit30",     "Button1",   "Button2",   "Button3",   "Button7", "Button8",   "Button9",  "Button10",
        "StringGrid1"};
    QStringList chain;
    QWidget* widget = f.Edit("Edit42");
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != f.Edit("Edit42"));
    QCOMPARE(chain, expected);
}

void MainWindowTest::resizeMovesEverythingBelowTheList() {
    const struct {
        QSize client;
        int listHeight;
    } sizes[] = {{{553, 689}, 273}, {{553, 473}, 57}, {{800, 689}, 273}, {{700, 900}, 484}};
    WindowFixture f;
    auto* grid = f.Form->StringGrid1;
    for (const auto& size : sizes) {
        const int menu = f.Form->MenuBar->height();
        f.Form->resize(size.client + QSize(0, menu + f.Form->StatusBar1->height()));
        const int g = size.listHeight;
        QCOMPARE(f.Form->Client->size(), size.client);
        QCOMPARE(f.Form->StatusBar1->geometry(),
                 QRect(0, menu + size.client.height(), size.client.width(), f.Form->StatusBar1->height()));
        QCOMPARE(grid->geometry(), QRect(8, 8, size.client.width() - 16, g));
        QCOMPARE(f.Get("GroupBox1")->geometry(), QRect(8, g + 15, 537, 337));
        for (const char* edit : {"Edit39", "Edit40", "Edit41", "Edit42", "Edit43"}) {
            QCOMPARE(f.Get(edit)->y(), g + 359);
        }
        for (const char* row : {"Edit22", "Edit24", "Button4", "Button5", "Button11", "Button6", "Button12"})
            QCOMPARE(f.Get(row)->y(), g + 383);
        QCOMPARE(f.Get("Edit42")->x(), 40);
        QCOMPARE(f.Get("Button11")->x(), 472);
        // The first nine columns keep their widths; the last takes what the list has left.
        const int widths[] = {50, 45, 45, 35, 36, 29, 29, 35, 36};
        for (int column = 0; column < 9; ++column)
            QCOMPARE(grid->ColumnWidth(column), widths[column]);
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
        f.Form->resize(553, g + 416 + f.Form->MenuBar->height() + f.Form->StatusBar1->height());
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
        file.write("Tw Sl,5;Ls,4,Bk,5\r\nAb Tw,3\r\n\xA3\xF3 Xy,7\r\n"); // "Łó" in code page 1250
    }
    FakeDialogs fake;
    TForm1 form(fake, routeFile);
    auto* station = form.findChild<QLineEdit*>("Edit42");
    auto* route = form.findChild<QLineEdit*>("Edit22");
    QCOMPARE(route->text(), QStringLiteral("Sl,5;Ls,4,Bk,5")); // start-up does not look up
    TypeText(station, QStringLiteral("Ab"));                   // "TwAb": no entry, box unchanged
    QCOMPARE(route->text(), QStringLiteral("Sl,5;Ls,4,Bk,5"));
    station->setText(QStringLiteral("Ab"));
    QCOMPARE(route->text(), QStringLiteral("Tw,3"));
    station->setText(QStringLiteral("Łó"));
    QCOMPARE(route->text(), QStringLiteral("Xy,7"));
    station->setText(QStringLiteral("Ab😀")); // nothing in the list can match it
    QCOMPARE(route->text(), QStringLiteral("Xy,7"));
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
    f.Form->Routes.Entries.push_back({"Ab", "Sl,5;Ls,4,Bk,5;Zw,12,Kr,7,Pz,3,Gd,9"});
    f.Form->SetHeader({"Ab", longText, longText, longText, longText});
    for (const char* name : {"Edit39", "Edit43", "Edit40", "Edit41", "Edit22"}) {
        QLineEdit* box = f.Edit(name);
        QVERIFY2(box->text().size() > 20, name);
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
        f.Fake.Log.clear();
        const bool completed = f.Form->Guarded([&] { throw std::runtime_error(c.thrown); });
        QVERIFY(!completed);
        QCOMPARE(f.Fake.Log.size(), std::size_t(1));
        QCOMPARE(f.Fake.Log[0].Kind, QStringLiteral("error"));
        QCOMPARE(f.Fake.Log[0].Text, QString::fromUtf8(c.shown));
    }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
