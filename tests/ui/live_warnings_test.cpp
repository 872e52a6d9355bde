// The live warnings in the main window: the window and the status bar follow a sequence of
// commands, undo, redo, a load and edits of the route definition box; F8 and the status bar open
// the window; a double click leads to the train.
#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "ui/live_checks.h"
#include "ui/live_warnings_window.h"
#include "window_fixture.h"

using namespace roz;

namespace {

// The fixture file read by the load step and by the tests below. Its trains sit at positions 0 to
// 5 as 10014, 10021, 20, 21, 30 and 31, which is what the chosen positions are compared with.
// ROZ_FIXTURES has to expand to a string literal, because it is joined to the path by literal
// concatenation.
const QString kConflicts = QStringLiteral(ROZ_FIXTURES "/cli/conflicts.roz");

// Reads the display text of every row of the window's model, headings and warnings alike, so that
// a step can compare the whole list in its order.
QStringList Rows(const MainWindow& form) {
    QStringList rows;
    const LiveWarningsModel& model = *form.LiveWarnings->Model;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.index(row).data().toString());
    return rows;
}

// The three parts of the status bar, left to right.
QStringList StatusTexts(const MainWindow& form) {
    // The middle part is a button rather than a label; clicking it opens the warnings window.
    return {form.TrainsLabel->text(), form.WarningsButton->text(), form.ModifiedLabel->text()};
}

// Fills the editor with a train: category, number, arrival, departure, station track.
void Enter(WindowFixture& f, const char* number, const char* arrival, const char* departure,
           const char* track) {
    // The category is always "ROJ", which is why the expected conflict text reads "ROJ 10" and
    // "ROJ 21".
    f.Edit("CategoryEdit")->setText(QStringLiteral("ROJ"));
    f.Edit("NumberEdit")->setText(QString::fromUtf8(number));
    f.Edit("ArrivalEdit")->setText(QString::fromUtf8(arrival));
    f.Edit("DepartureEdit")->setText(QString::fromUtf8(departure));
    f.Edit("StationTrackEdit")->setText(QString::fromUtf8(track));
}

// Waits until the window shows the checks of the document as it is now.
bool Settled(const MainWindow& form) {
    // qWaitFor processes events while it polls, so the worker's result can be delivered meanwhile.
    // If nothing arrives within 5000 ms it returns false, and the caller's QVERIFY fails.
    return QTest::qWaitFor([&] { return !form.Live->Pending(); }, 5000);
}

void DoubleClick(QListView* list, int row) {
    // The centre of the row's visual rectangle is clicked, so the row should be in view in the
    // list. The 600 passed to the first click is its delay in milliseconds.
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    // As the desktop delivers it: a click, then the second press as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center(), 600);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Every slot builds its own WindowFixture, so no document, history or fake answers carry over from
// one test to the next.
class LiveWarningsTest : public QObject {
    Q_OBJECT
  private slots:
    void followsCommandsUndoLoadAndTheRouteBox();
    void f8AndTheStatusBarOpenTheWindow();
    void doubleClickLeadsToTheTrains();
    void aTrainGoneBeforeTheRecheckIsNotChosen();
};

void LiveWarningsTest::followsCommandsUndoLoadAndTheRouteBox() {
    WindowFixture f;
    MainWindow& form = *f.Form;
    // In a fresh window the route box holds its start-up definition, but with no trains there is
    // nothing to warn about, and the modified part of the status bar is empty.
    QCOMPARE(Rows(form), (QStringList{"Ostrzeżenia przy zapisie: brak", "Konflikty torów: brak"}));
    QCOMPARE(StatusTexts(form), (QStringList{"Pociągi: 0", "Ostrzeżenia: 0, konflikty: 0", ""}));

    const QString overlap =
        QStringLiteral("Tor 3: ROJ 10 (6:08–6:14) i ROJ 21 (6:12–6:18) zajmują tor jednocześnie");
    const QString unordered = QStringLiteral("Brak uporządkowania według godzin przyjazdu i odjazdu");
    const QString repeated = QStringLiteral("Powtórzony numer 10 (6:14, 5:10)");
    const QString noNext = QStringLiteral(" - brak skrótu nast. post., brak godziny przyj. s.");
    const QString noPrevious =
        QStringLiteral(" - brak skrótu poprz. post., brak godziny odj. post. z., brak godziny odj. s.");
    const QString notStarting = QStringLiteral(" - niepotrzebne zestawienie składu (pociąg uruchamiany)");
    const QString modified = QStringLiteral("Niezapisane zmiany");
    // After the load: what "roz check" and "roz conflicts" print for the same file.
    const QStringList loadedChecks = {unordered,
                                      "Pociąg 10014" + noNext,
                                      "Pociąg 10021" + noPrevious,
                                      "Pociąg 20" + notStarting,
                                      "Pociąg 30" + noNext,
                                      "Pociąg 30" + noPrevious,
                                      "Pociąg 31" + noNext,
                                      "Pociąg 31" + notStarting};
    // These are the file's two station-track conflicts. The load step lists the line-track meeting
    // on Sl before them. In the last step the route names no post of the trains, so only these two
    // remain.
    const QStringList loadedStationTracks = {
        "Tor 3: ROJ 10014 (6:08–6:14) i TLJ 10021 (6:12–6:18) zajmują tor jednocześnie",
        "Tor 4: EC 30 (23:55–0:05) i EC 31 (0:02) zajmują tor jednocześnie"};
    // One step of the sequence: an action, then the complete list of rows and the three status
    // texts expected once the checks settle after it. Steps run in array order, and each starts
    // from the document the previous one left.
    const struct {
        const char* name;
        std::function<void()> act;
        // These are the expected rows, headings included. The rows after "redo all" show that
        // emptying the route box is not part of the undo history: the posts stay unchecked,
        // because the box is still empty.
        QStringList rows;
        QStringList status;
    } steps[] = {
        // Without a route definition the posts and the line tracks are not checked.
        {"route box emptied",
         [&] { f.Edit("RouteDefinitionEdit")->clear(); },
         {"Ostrzeżenia przy zapisie: brak", "Konflikty torów: brak"},
         {"Pociągi: 0", "Ostrzeżenia: 0, konflikty: 0", ""}},
        {"add",
         [&] {
             // Train 10 runs alone on track 3. With the route box emptied it draws no warning and
             // no conflict, yet the document is now modified.
             Enter(f, "10", "6:08", "6:14", "3");
             f.Click("AddButton");
         },
         {"Ostrzeżenia przy zapisie: brak", "Konflikty torów: brak"},
         {"Pociągi: 1", "Ostrzeżenia: 0, konflikty: 0", modified}},
        {"add on the same track",
         [&] {
             // Train 21 at 6:12–6:18 on track 3 overlaps train 10's 6:08–6:14, which gives the
             // single station-track conflict.
             Enter(f, "21", "6:12", "6:18", "3");
             f.Click("AddButton");
         },
         {"Ostrzeżenia przy zapisie: brak", "Konflikty torów: 1", overlap},
         {"Pociągi: 2", "Ostrzeżenia: 0, konflikty: 1", modified}},
        {"add a repeated number",
         [&] {
             // A second 10 at 5:00–5:10 comes after trains of 6:08 and 6:12, so it brings both the
             // order warning and the repeated-number warning. Being on track 1 keeps it out of the
             // conflicts.
             Enter(f, "10", "5:00", "5:10", "1");
             f.Click("AddButton");
         },
         {"Ostrzeżenia przy zapisie: 2", unordered, repeated, "Konflikty torów: 1", overlap},
         {"Pociągi: 3", "Ostrzeżenia: 2, konflikty: 1", modified}},
        {"update to another track",
         [&] {
             // Position 1 is train 21. Moving it to track 4 ends the overlap, while both warnings
             // about the repeated 10 stay.
             f.Form->ShowTrain(1, true);
             f.Edit("StationTrackEdit")->setText(QStringLiteral("4"));
             f.Click("UpdateButton");
         },
         {"Ostrzeżenia przy zapisie: 2", unordered, repeated, "Konflikty torów: brak"},
         {"Pociągi: 3", "Ostrzeżenia: 2, konflikty: 0", modified}},
        {"delete",
         [&] {
             // Position 2 is the repeated 10. The queued answer confirms the deletion question,
             // and with that train gone both warnings go too.
             f.Form->ShowTrain(2, true);
             f.Fake.QuestionAnswers.push_back(true); // "Potwierdzenie"
             f.Click("DeleteButton");
         },
         {"Ostrzeżenia przy zapisie: brak", "Konflikty torów: brak"},
         {"Pociągi: 2", "Ostrzeżenia: 0, konflikty: 0", modified}},
        {"undo the delete and the update",
         [&] {
             // The two undos take back the delete and then the update, which brings back exactly
             // the rows of the "add a repeated number" step.
             f.Form->Doc->History().undo();
             f.Form->Doc->History().undo();
         },
         {"Ostrzeżenia przy zapisie: 2", unordered, repeated, "Konflikty torów: 1", overlap},
         {"Pociągi: 3", "Ostrzeżenia: 2, konflikty: 1", modified}},
        {"redo the update",
         [&] { f.Form->Doc->History().redo(); },
         {"Ostrzeżenia przy zapisie: 2", unordered, repeated, "Konflikty torów: brak"},
         {"Pociągi: 3", "Ostrzeżenia: 2, konflikty: 0", modified}},
        {"undo all",
         [&] { f.Form->Doc->History().setIndex(0); },
         {"Ostrzeżenia przy zapisie: brak", "Konflikty torów: brak"},
         {"Pociągi: 0", "Ostrzeżenia: 0, konflikty: 0", ""}},
        {"redo all, the delete included",
         [&] { f.Form->Doc->History().setIndex(f.Form->Doc->History().count()); },
         {"Ostrzeżenia przy zapisie: brak", "Konflikty torów: brak"},
         {"Pociągi: 2", "Ostrzeżenia: 0, konflikty: 0", modified}},
        // Typed key by key: the checks run once the typing pauses.
        {"route box typed again",
         [&] { TypeText(f.Edit("RouteDefinitionEdit"), QStringLiteral("Sl,5;Ls,4,Bk,5")); },
         {"Ostrzeżenia przy zapisie: 4", "Pociąg 10" + noNext, "Pociąg 10" + noPrevious, "Pociąg 21" + noNext,
          "Pociąg 21" + noPrevious, "Konflikty torów: brak"},
         {"Pociągi: 2", "Ostrzeżenia: 4, konflikty: 0", modified}},
        {"load",
         [&] { f.Form->LoadTimetable(kConflicts); },
         QStringList{"Ostrzeżenia przy zapisie: 8"} + loadedChecks +
             QStringList{"Konflikty torów: 3",
                         "Szlak Sl, tor 1: EC 20 i EC 21 jadą naprzeciw siebie, spotkanie o 7:05"} +
             loadedStationTracks,
         {"Pociągi: 6", "Ostrzeżenia: 8, konflikty: 3", ""}},
        {"header edited",
         [&] { TypeText(f.Edit("AuthorEdit"), QStringLiteral("Jan")); },
         QStringList{"Ostrzeżenia przy zapisie: 8"} + loadedChecks +
             QStringList{"Konflikty torów: 3",
                         "Szlak Sl, tor 1: EC 20 i EC 21 jadą naprzeciw siebie, spotkanie o 7:05"} +
             loadedStationTracks,
         {"Pociągi: 6", "Ostrzeżenia: 8, konflikty: 3", modified}},
        // "Ж" is no character of code page 1250: the post "Жl" is none of the trains' posts.
        {"route box with a character outside code page 1250",
         [&] { f.Edit("RouteDefinitionEdit")->setText(QStringLiteral("Жl,5;Ls,4,Bk,5")); },
         QStringList{"Ostrzeżenia przy zapisie: 12", unordered,
                     "Nie znaleziono skrótu na wykresie ruchu - 10014 jazda z Sl",
                     "Nie znaleziono skrótu na wykresie ruchu - 10021 jazda do Sl",
                     "Nie znaleziono skrótu na wykresie ruchu - 20 jazda do Sl",
                     "Nie znaleziono skrótu na wykresie ruchu - 21 jazda z Sl"} +
             loadedChecks.mid(1) + QStringList{"Konflikty torów: 2"} + loadedStationTracks,
         {"Pociągi: 6", "Ostrzeżenia: 12, konflikty: 2", modified}},
    };
    // Each step is checked in two phases. Right after the action, with no events processed yet,
    // the checks must already be pending, and both the status button and the window's state label
    // must say the list is outdated. Only after that is the settled result compared.
    for (const auto& step : steps) {
        step.act();
        // No events run between the action and this check. A step whose change never reached the
        // live checks fails here, named by its step.
        QVERIFY2(form.Live->Pending(), step.name);
        QVERIFY2(form.WarningsButton->text().endsWith(QStringLiteral(" …")), step.name);
        QVERIFY2(form.LiveWarnings->StateLabel->text() == QStringLiteral("Sprawdzanie zmian…"), step.name);
        // Settled also fails the step, named by its step, when no fresh result arrives within five
        // seconds.
        QVERIFY2(Settled(form), step.name);
        // Which step a failed comparison below belongs to.
        qInfo("%s", step.name);
        QCOMPARE(Rows(form), step.rows);
        QCOMPARE(StatusTexts(form), step.status);
    }
}

void LiveWarningsTest::f8AndTheStatusBarOpenTheWindow() {
    WindowFixture f;
    // The main window is activated, and the test waits for that, so that F8 pressed on the train
    // grid is handled as a key press in the active window.
    QApplication::setActiveWindow(f.Form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
    LiveWarningsWindow* window = f.Form->LiveWarnings;
    QVERIFY(!window->isVisible());
    QTest::keyClick(f.Form->TrainGrid, Qt::Key_F8);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Ostrzeżenia na bieżąco"));
    QVERIFY(window->windowFlags().testFlag(Qt::Tool));
    QVERIFY(!window->isModal());
    // Beside the main window where the screen has room, and on the screen.
    const QRect screen = f.Form->screen()->availableGeometry();
    QVERIFY(screen.contains(window->frameGeometry()));
    // The exact place is asserted only when the room to the right of the main window is wider than
    // the warnings window. In that case its left frame edge lies two pixels past the main window's
    // right frame edge. Otherwise only staying on the screen is checked.
    if (screen.right() - f.Form->frameGeometry().right() > window->frameGeometry().width())
        QCOMPARE(window->frameGeometry().left(), f.Form->frameGeometry().right() + 2);
    window->close();
    QVERIFY(!window->isVisible());
    // Clicking the warnings part of the status bar opens the closed window again.
    QTest::mouseClick(f.Form->WarningsButton, Qt::LeftButton);
    QVERIFY(window->isVisible());
    // The menu names the key.
    auto* action = f.Get<QAction>("Ostrzezenianabiezaco");
    QVERIFY(action && f.Form->ViewMenu->actions().contains(action));
}

void LiveWarningsTest::doubleClickLeadsToTheTrains() {
    WindowFixture f;
    f.Form->LoadTimetable(kConflicts);
    // The test waits for the settled result before opening the window, so the list already holds
    // the file's rows when it is clicked.
    QVERIFY(Settled(*f.Form));
    f.Form->ShowLiveWarnings();
    QVERIFY(QTest::qWaitForWindowExposed(f.Form->LiveWarnings));
    QListView* list = f.Form->LiveWarnings->WarningList;
    // The conflict rows follow this heading in the order of the load step: the line-track meeting
    // on Sl first, then track 3, then track 4.
    const int conflicts = f.Form->LiveWarnings->Model->ConflictsHeadingRow();
    // Repeated double clicks on one pair alternate: the first chooses the pair's first train, the
    // next one the other train. Row 3 is the warning of 10021, because row 0 is a heading, row 1
    // the order warning and row 2 train 10014. The heading then leaves the current train where the
    // row 3 click put it, at 1.
    const struct {
        int row;
        int32_t train;
        const char* number;
    } clicks[] = {
        {conflicts + 2, 0, "10014"}, // "Tor 3": the first of the pair
        {conflicts + 2, 1, "10021"}, // and again: the other
        {conflicts + 1, 2, "20"},    // "Szlak Sl": EC 20, then EC 21
        {conflicts + 1, 3, "21"},
        {3, 1, "10021"}, // a warning of one train
        {0, 1, "10021"}, // a heading leads nowhere
    };
    // Each double click must set the document's current train, select the grid row one past that
    // position, and fill the editor's number box with that train's number.
    for (const auto& click : clicks) {
        DoubleClick(list, click.row);
        QCOMPARE(f.Form->Doc->CurrentTrain(), click.train);
        QCOMPARE(f.Form->TrainGrid->SelectedRow(), click.train + 1);
        QCOMPARE(f.Edit("NumberEdit")->text(), QString::fromLatin1(click.number));
    }
    // Enter on the selected warning does the same.
    list->setCurrentIndex(list->model()->index(conflicts + 3, 0)); // "Tor 4": EC 30 and EC 31
    // Enter on the "Tor 4" conflict chooses its first train, EC 30, at position 4.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 4);

    // In a long list the row comes into view.
    TrainVector trains;
    // The numbers 1000 to 1299 are all distinct. A second 1000 appended at position 300 gives a
    // repeated-number pair that spans the whole grid.
    for (int i = 0; i < 300; ++i)
        trains.push_back(MakeTrain(std::to_string(1000 + i)));
    trains.push_back(MakeTrain("1000"));
    f.SetTrains(trains);
    QVERIFY(Settled(*f.Form));
    // The grid is scrolled to its top, far from row 301, which is the grid row of position 300.
    f.Form->TrainGrid->SetTopRow(1);
    const LiveWarningsModel& model = *f.Form->LiveWarnings->Model;
    int repeated = 0; // "Powtórzony numer 1000 (10:00, 10:00)"
    // Looks for the warning whose second train is at position 300. Rows for which WarningAt gives
    // null are skipped by the null test.
    while (repeated < model.rowCount() &&
           !(model.WarningAt(repeated) && model.WarningAt(repeated)->Second == 300))
        ++repeated;
    QVERIFY(repeated < model.rowCount());
    // The first double click chooses the pair's first train, at position 0. The second one chooses
    // position 300.
    DoubleClick(list, repeated);
    DoubleClick(list, repeated);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 300);
    const int top = f.Form->TrainGrid->TopRow();
    // The grid must have scrolled so that row 301 lies between its top row and its top row plus
    // the visible row count.
    QVERIFY(top <= 301 && 301 <= top + f.Form->TrainGrid->VisibleRowCount());
}

void LiveWarningsTest::aTrainGoneBeforeTheRecheckIsNotChosen() {
    WindowFixture f;
    f.Form->LoadTimetable(kConflicts);
    QVERIFY(Settled(*f.Form));
    // The last two trains go; the list still shows their conflict until the checks run again.
    f.Form->ShowTrain(5, true);
    f.Fake.QuestionAnswers = {true, true};
    f.Click("DeleteButton");
    f.Click("DeleteButton");
    QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(4));
    // No events have run since the deletions, so the shown result is still the one from before
    // them.
    QVERIFY(f.Form->Live->Pending());
    const int current = f.Form->Doc->CurrentTrain();
    // Choosing a row whose trains no longer exist must leave the current train unchanged.
    f.Form->LiveWarnings->ChooseRow(f.Form->LiveWarnings->Model->ConflictsHeadingRow() + 3); // EC 30, EC 31
    QCOMPARE(f.Form->Doc->CurrentTrain(), current);
    QCOMPARE(f.Fake.Log.size(), std::size_t(2)); // the two questions, no error
}

QTEST_MAIN(LiveWarningsTest)
#include "live_warnings_test.moc"
