// The document's history as the main window offers it: the menu bar and its shortcuts, undo and
// redo bringing the views up to date, the history window, the clean state and the close
// question after sequences of commands, the window title and the recently opened files.
#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QUndoView>
#include <functional>

#include "chart/chart.h"
#include "file/timetable_reader.h"
#include "ui/chart_window.h"
#include "window_fixture.h"

using namespace roz;

namespace {

// Drives a MainWindow through a WindowFixture whose fake dialogs record each question, file prompt
// and message in Fake.Log and answer from queued lists such as QuestionAnswers, FileAnswers and
// WarningsAnswers. A test queues the answers before the action that will ask. Each slot builds its
// own fixture. The helpers in the anonymous namespace read the document's train numbers in order,
// write a small timetable file, and check whether closing would raise the unsaved-changes
// question. Undo and redo go either through the menu actions, found by object name, or straight
// through Doc->History().
const QString kProgram = QStringLiteral("Edytor rozkładu jazdy dla ZEVO (wersja 2014.05.11)");
const QString kCloseQuestion =
    QStringLiteral("Dokonano zmian, czy zapisać rozkład przed zamknięciem programu?");

// Finds an action by its object name anywhere below the form and returns null when no action has
// that name; the shortcut test then fails and names the row.
QAction* Action(const WindowFixture& f, const char* name) {
    return f.Form->findChild<QAction*>(QString::fromLatin1(name));
}

// Gives the document's train numbers in list order. The order assertions compare against this
// list, and an empty document gives an empty list.
QStringList Numbers(const MainWindow& form) {
    QStringList numbers;
    for (const TTrain& train : form.Doc->Trains())
        numbers << QString::fromStdString(train.Number.str());
    return numbers;
}

// Truncate replaces any earlier content at the path. A failed QVERIFY returns only from this
// helper, so the calling test goes on without the file.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// One header line and one train record with CRLF line ends. The header's station field is Ab,
// which the route box test depends on when a second header line follows it.
const QByteArray kFileA =
    "info Ab 2016 none none\r\n"
    "1 0 1-5 none none 100 2 10 5 120 777 4 none none 0 none none none 12:05 none none "
    "none none none none Sl none none 0 ROJ none none 2 12:11 Tw Sl D none 1 0 none none "
    "none none none 1 0\r\n";

// Whether closing now would ask about unsaved changes (answered No, so the window closes).
bool CloseAsks(WindowFixture& f) {
    // Only log entries added by this close count, so questions asked during earlier steps cannot
    // make it report true.
    const std::size_t before = f.Fake.Log.size();
    // One No answer is queued, so a window that asks closes without saving. Clearing the list
    // afterwards keeps an unused answer from reaching the next step.
    f.Fake.QuestionAnswers = {false};
    bool allow = false;
    f.Form->FormClose(allow);
    f.Fake.QuestionAnswers.clear();
    // The last entry must be the close question itself, so some other dialog raised while closing
    // does not count as asking.
    return f.Fake.Log.size() > before && f.Fake.Log.back().Text == kCloseQuestion;
}

} // namespace

// QTest runs the private slots in declaration order, each with a window of its own.
class HistoryTest : public QObject {
    Q_OBJECT
  private slots:
    void menuBarAddsToTheWindowAndLeavesTheClientArea() {
        WindowFixture f;
        QMenuBar* bar = f.Form->MenuBar;
        QVERIFY(bar->isVisible());
        QStringList menus;
        for (QAction* menu : bar->actions())
            menus << menu->text().remove(QLatin1Char('&'));
        QCOMPARE(menus, (QStringList{"Plik", "Edycja", "Widok", "Pomoc"}));
        // The client area starts right below the menu bar and keeps the form's 553 by 689 size.
        // The window grows by the heights of the bar and the status bar instead, and so does its
        // minimum size.
        QCOMPARE(f.Form->Client->geometry(), QRect(0, bar->height(), 553, 689));
        const int status = f.Form->StatusBar->height();
        QCOMPARE(f.Form->size(), QSize(553, 689 + bar->height() + status));
        QCOMPARE(f.Form->minimumSize(), QSize(553, 473 + bar->height() + status));
        // The controls keep their places in the client area, and so on the screen below the bar.
        QCOMPARE(f.Get("TrainGrid")->geometry(), QRect(8, 8, 537, 273));
        QCOMPARE(f.Get("TrainGrid")->mapTo(f.Form.get(), QPoint(0, 0)), QPoint(8, 8 + bar->height()));
        // The new size leaves a 600 by 600 client area. The grid keeps an 8-pixel margin on each
        // side, so its width is 600 − 16 = 584. Its height is the client height minus 416, the
        // same rule that gives 689 − 416 = 273 above.
        f.Form->resize(600, 600 + bar->height() + status);
        QCOMPARE(f.Form->Client->size(), QSize(600, 600));
        QCOMPARE(f.Get("TrainGrid")->geometry(), QRect(8, 8, 584, 600 - 416));
    }

    void menuItemsCarryTheirShortcuts() {
        WindowFixture f;
        // Ponow carries two shortcuts in this order. An empty list means the item has no key at
        // all.
        const struct {
            const char* name;
            QList<QKeySequence> keys;
        } rows[] = {
            {"Wczytaj", {QKeySequence(QStringLiteral("Ctrl+O"))}},
            {"Zapisz", {QKeySequence(QStringLiteral("Ctrl+S"))}},
            {"Zapiszjako", {QKeySequence(QStringLiteral("Ctrl+Shift+S"))}},
            {"Zakoncz", {QKeySequence(QStringLiteral("Ctrl+Q"))}},
            {"Cofnij", {QKeySequence(QStringLiteral("Ctrl+Z"))}},
            {"Ponow", {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}},
            {"Szukaj", {QKeySequence(QStringLiteral("Ctrl+F"))}},
            {"Szukajdalej", {QKeySequence(QStringLiteral("F3"))}},
            {"Usun", {QKeySequence(QStringLiteral("Del"))}},
            {"Dogory", {QKeySequence(QStringLiteral("Alt+Up"))}},
            {"Nadol", {QKeySequence(QStringLiteral("Alt+Down"))}},
            {"Historiazmian", {}},
            {"Wykresruchu", {}},
            {"Ostrzezenianabiezaco", {QKeySequence(QStringLiteral("F8"))}},
            {"Skrotyklawiszowe", {}},
            {"Oprogramie", {}},
        };
        for (const auto& row : rows) {
            QAction* action = Action(f, row.name);
            QVERIFY2(action, row.name);
            QCOMPARE(action->shortcuts(), row.keys);
            QVERIFY2(!action->associatedObjects().isEmpty(), row.name); // shown in a menu
        }
    }

    // Each key, pressed where the user would press it, runs its command.
    void shortcutsReachTheirCommands() {
        WindowFixture f;
        // Window shortcuts fire only in the active window, so the test waits for activation before
        // pressing any keys.
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        f.SetTrains({MakeTrain("10"), MakeTrain("20"), MakeTrain("30"), MakeTrain("31")});
        QWidget* list = f.Get("TrainGrid");
        auto press = [&](QWidget* target, const char* keys) {
            target->setFocus();
            QTest::keySequence(target, QKeySequence(QString::fromLatin1(keys)));
        };
        // Train 20 at index 1 is current, so Alt+Down swaps it with 30 and Alt+Up brings it back
        // to index 1.
        f.Form->ShowTrain(1, true);
        press(list, "Alt+Down");
        QCOMPARE(Numbers(*f.Form), (QStringList{"10", "30", "20", "31"}));
        press(list, "Alt+Up");
        QCOMPARE(Numbers(*f.Form), (QStringList{"10", "20", "30", "31"}));
        QCOMPARE(f.Form->Doc->CurrentTrain(), 1);
        press(list, "Ctrl+Z");
        QCOMPARE(Numbers(*f.Form), (QStringList{"10", "30", "20", "31"}));
        press(list, "Ctrl+Y");
        QCOMPARE(Numbers(*f.Form), (QStringList{"10", "20", "30", "31"}));
        // An undo followed by Ctrl+Shift+Z must land on the same state as Ctrl+Y did, which checks
        // the second redo key.
        press(list, "Ctrl+Z");
        press(list, "Ctrl+Shift+Z");
        QCOMPARE(Numbers(*f.Form), (QStringList{"10", "20", "30", "31"}));
        // The delete question is answered Yes; the current train is still 20 at index 1.
        f.Fake.QuestionAnswers = {true};
        press(list, "Del");
        QCOMPARE(f.Fake.Log.back().Text, QStringLiteral("Czy na pewno chcesz usunąć 20?"));
        QCOMPARE(Numbers(*f.Form), (QStringList{"10", "30", "31"}));
        // Delete and Alt+Up keep their meaning in a text box.
        QLineEdit* number = f.Edit("NumberEdit");
        number->setText(QStringLiteral("123"));
        number->setCursorPosition(0);
        // With the cursor at the start, Del removes the 1 inside the box while the train list
        // stays as it was.
        press(number, "Del");
        QCOMPARE(number->text(), QStringLiteral("23"));
        QCOMPARE(Numbers(*f.Form), (QStringList{"10", "30", "31"}));

        press(list, "Ctrl+F");
        QCOMPARE(QApplication::focusWidget(), f.Get("SearchEdit"));
        // The list is now 10, 30, 31 with 30 current at index 1, so the matches for 3 are at
        // indices 1 and 2.
        f.Edit("SearchEdit")->setText(QStringLiteral("3"));
        press(list, "F3"); // after 30, the current train
        QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
        press(list, "F3"); // round to the first match
        QCOMPARE(f.Form->Doc->CurrentTrain(), 1);

        // Each nullopt answers one file dialog with no file chosen, one for each prompt below.
        f.Fake.FileAnswers = {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        f.Fake.Log.clear();
        press(list, "Ctrl+O"); // unsaved changes: the question first, answered No
        QCOMPARE(f.Fake.Log.size(), std::size_t(2));
        QCOMPARE(f.Fake.Log[0].Kind, QStringLiteral("question"));
        QCOMPARE(f.Fake.Log[1].Kind, QStringLiteral("open"));
        f.Fake.Log.clear();
        // With the change flag cleared, Ctrl+O goes straight to the open dialog without a
        // question, and both save keys prompt for a file here.
        f.SetModified(false);
        press(list, "Ctrl+O");
        press(list, "Ctrl+S");
        press(list, "Ctrl+Shift+S");
        QStringList kinds;
        for (const auto& asked : f.Fake.Log)
            kinds << asked.Kind;
        QCOMPARE(kinds, (QStringList{"open", "save", "save"}));
        // Ctrl+Q hides the window.
        press(list, "Ctrl+Q");
        QVERIFY(!f.Form->isVisible());
    }

    // A text box keeps its own undo of typing; the document's stays in the menu and the list.
    void ctrlZInATextBoxUndoesItsTyping() {
        WindowFixture f;
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        f.SetTrains({MakeTrain("1"), MakeTrain("2")});
        f.Form->ShowTrain(0, true);
        f.Form->SortByTime(); // a step in the history
        QLineEdit* name = f.Edit("TrainNameEdit");
        name->clear();
        TypeText(name, QStringLiteral("ab"));
        // The line edit handles Ctrl+Z itself and clears the typed text. The document's history
        // index stays at 1, the sort, and only the Cofnij action moves it back to 0.
        QTest::keySequence(name, QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(name->text(), QString());
        QCOMPARE(f.Form->Doc->History().index(), 1);
        Action(f, "Cofnij")->trigger();
        QCOMPARE(f.Form->Doc->History().index(), 0);
    }

    void undoAndRedoBringTheViewsUpToDate() {
        WindowFixture f;
        // The chart window has the form as its parent and is deleted by hand at the end of the
        // test.
        auto* chart = new ChartWindow(f.Form.get());
        f.Form->AttachChartWindow(chart);
        f.SetTrains({MakeTrain("1", "8:00"), MakeTrain("2", "9:00")});
        f.Form->ShowTrain(0, true);
        f.Form->ShowChart();
        chart->show();
        f.FillValidTrain("77", "8:30");
        f.Click("AddButton");
        QCOMPARE(f.Form->TrainGrid->model()->rowCount(), 3);
        // A shown chart is drawn again: its hit table is rebuilt from the list as it is now.
        auto fresh = [&] {
            // Draws the document's current trains again with the route definition converted to
            // CP1250 and counts the segments, for comparison with the chart the form keeps.
            return DrawChart(f.Form->Doc->Trains(), ToCp1250(f.Edit("RouteDefinitionEdit")->text()).value())
                .Segments.size();
        };
        QCOMPARE(f.Form->ChartShown.Segments.size(), fresh());
        // Undo removes train 77. The chart is drawn again to match, and the editor returns to
        // train 0.
        f.Form->Doc->History().undo();
        QCOMPARE(f.Form->TrainGrid->model()->rowCount(), 2);
        QCOMPARE(f.Form->ChartShown.Segments.size(), fresh());
        QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
        QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("1")); // the editor shows train 0 again
        f.Form->Doc->History().redo();
        // Grid rows are one above train indices, so row 2 is index 1, the current train, which the
        // update below changes.
        QCOMPARE(f.Form->TrainGrid->SelectedRow(), 2);
        QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("77"));
        // Updating, then undoing it: the editor shows the record as it was.
        f.Edit("TrainNameEdit")->setText(QStringLiteral("Nowa"));
        f.Click("UpdateButton");
        QCOMPARE(f.Form->Doc->Trains()[1].TrainName, std::string("Nowa"));
        f.Form->Doc->History().undo();
        // Undoing the update brings the empty train name back into the box.
        QCOMPARE(f.Edit("TrainNameEdit")->text(), QString());
        // A header value: the box shows it and the station looks its route definition up.
        f.Form->Routes.Entries.push_back({"Kr", "Kr,3;Sl,4"});
        TypeText(f.Edit("StationEdit"), QStringLiteral("Kr"));
        // TypeText appends through key events; setText then leaves the box holding exactly Kr,
        // whatever it held before.
        f.Edit("StationEdit")->setText(QStringLiteral("Kr"));
        QCOMPARE(f.Form->Doc->Header().Station, std::string("Kr"));
        QCOMPARE(f.Edit("RouteDefinitionEdit")->text(), QStringLiteral("Kr,3;Sl,4"));
        f.Form->Doc->History().undo();
        // Undo brings back Tw, the station before the change.
        QCOMPARE(f.Edit("StationEdit")->text(), QStringLiteral("Tw"));
        delete chart;
    }

    void historyWindowNamesTheStepsAndGoesBackToOne() {
        WindowFixture f;
        f.SetTrains({MakeTrain("64012", "9:00"), MakeTrain("12", "8:00")});
        f.Form->ShowTrain(0, true);
        f.FillValidTrain("12345");
        f.Click("AddButton");
        f.Fake.QuestionAnswers = {true};
        // After the add, train 0 is still 64012, so this delete removes 64012.
        f.Form->ShowTrain(0, true);
        f.Click("DeleteButton");
        f.Click("SortByTimeButton");
        f.Edit("StationEdit")->setFocus();
        TypeText(f.Edit("StationEdit"), QStringLiteral("Kr"));
        f.Edit("StationEdit")->setText(QStringLiteral("Kr"));
        Action(f, "Historiazmian")->trigger();
        QWidget* window = f.Form->HistoryWindow;
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Historia zmian"));
        auto* view = window->findChild<QUndoView*>();
        QStringList names;
        // Row 0 of a QUndoView is the state before any command, so the step names start at row 1.
        for (int row = 1; row < view->model()->rowCount(); ++row)
            names << view->model()->index(row, 0).data().toString();
        // The station change is one step that names its old and new values.
        QCOMPARE(names, (QStringList{"Dodaj 12345", "Usuń 64012", "Sortuj (T)", "post.: Tw → Kr"}));
        // A click on a step returns to the state after it.
        view->setCurrentIndex(view->model()->index(1, 0));
        QCOMPARE(Numbers(*f.Form), (QStringList{"64012", "12345", "12"}));
        QCOMPARE(f.Edit("StationEdit")->text(), QStringLiteral("Tw"));
        QCOMPARE(f.Form->TrainGrid->model()->rowCount(), 3);
    }

    // After each step of a sequence: whether there is anything to save and whether closing asks.
    void cleanStateAndCloseQuestionFollowTheHistory() {
        using Step = std::function<void(WindowFixture&)>;
        const Step add = [](WindowFixture& f) {
            f.FillValidTrain("5");
            f.Click("AddButton");
        };
        const Step save = [](WindowFixture& f) {
            // Yes to any question and to the warnings dialog, so the save goes through to a.roz in
            // the fixture's folder.
            f.Fake.QuestionAnswers = {true};
            f.Fake.WarningsAnswers = {true};
            f.Form->SaveTimetable(f.Folder.filePath(QStringLiteral("a.roz")));
        };
        const Step undo = [](WindowFixture& f) { f.Form->Doc->History().undo(); };
        const Step redo = [](WindowFixture& f) { f.Form->Doc->History().redo(); };
        const Step sort = [](WindowFixture& f) { f.Click("SortByRelationButton"); };
        // Each call types one letter into the author box. In the header typing row the two calls
        // undo as one step, because a single undo makes the document clean again.
        const Step author = [](WindowFixture& f) { TypeText(f.Edit("AuthorEdit"), QStringLiteral("J")); };
        const Step load = [](WindowFixture& f) {
            f.Form->LoadTimetable(f.Folder.filePath(QStringLiteral("a.roz")));
        };
        // The save resets the clean point: undo after a save is a change and redo returns to
        // clean. A sort that moves nothing still counts as a step. Loading a file makes the
        // document clean. A new step after undoing past the save stays modified.
        const struct {
            const char* name;
            std::vector<Step> steps;
            std::vector<bool> modified; // after each step
        } rows[] = {
            {"add, undo, redo", {add, undo, redo}, {true, false, true}},
            {"add, save, undo, redo", {add, save, undo, redo}, {true, false, true, false}},
            {"sort that moves nothing", {sort, undo}, {true, false}},
            {"header typing", {author, author, undo}, {true, true, false}},
            {"save, add, load", {add, save, add, load}, {true, false, true, false}},
            {"undo past the save, then a new step", {add, save, undo, sort}, {true, false, true, true}},
        };
        for (const auto& row : rows) {
            // Each row starts from a new window.
            WindowFixture f;
            for (std::size_t i = 0; i < row.steps.size(); ++i) {
                row.steps[i](f);
                QVERIFY2(f.Form->Doc->Modified() == row.modified[i], row.name);
                // The close question must agree with the change flag after every step, not only at
                // the end.
                QVERIFY2(CloseAsks(f) == row.modified[i], row.name);
            }
        }
    }

    void titleNamesTheFileAndMarksChanges() {
        WindowFixture f;
        // With no file, the title is the program name alone.
        QCOMPARE(f.Form->windowTitle(), kProgram);
        const QString file = f.Folder.filePath(QStringLiteral("rozklad.roz"));
        WriteFile(file, kFileA);
        f.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        f.Click("OpenButton");
        // Qt shows the [*] marker only while windowModified is set. Just after opening it is
        // hidden, and the sort below turns it on.
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("rozklad.roz[*] – ") + kProgram);
        QVERIFY(!f.Form->isWindowModified());
        f.Click("SortByRelationButton");
        QVERIFY(f.Form->isWindowModified());
    }

    void recentFilesAreKeptAndAMissingOneIsRemoved() {
        WindowFixture f;
        QStringList files;
        // Ten files are opened in turn. The list keeps eight, newest first, so r9 down to r2
        // remain.
        for (int i = 0; i < 10; ++i) {
            files << f.Folder.filePath(QStringLiteral("r%1.roz").arg(i));
            WriteFile(files.last(), kFileA);
            f.Fake.FileAnswers = {FileDialogAnswer{files.last(), 1}};
            f.Click("OpenButton");
        }
        QStringList expected;
        for (int i = 9; i >= 2; --i)
            expected << files[i];
        QCOMPARE(f.Form->RecentFiles(), expected);
        // Kept for the next run of the program.
        QCOMPARE(QSettings(QStringLiteral("zevo-rozklad"), QStringLiteral("zevo-rozklad"))
                     .value(QStringLiteral("OstatnioOtwierane"))
                     .toStringList(),
                 expected);
        // Reopening r5 moves it to the front of the list and loads it.
        f.Form->OpenRecentFile(files[5]);
        QCOMPARE(f.Form->RecentFiles().first(), files[5]);
        QCOMPARE(f.Form->Doc->FileName(), files[5]);
        // r7 is deleted from disk before it is opened from the list. Opening it shows a message,
        // drops it from the list, and leaves r5 as the loaded file.
        QFile::remove(files[7]);
        f.Form->OpenRecentFile(files[7]);
        QCOMPARE(f.Fake.Messages().last(),
                 QStringLiteral("Nie znaleziono pliku „%1”. Usunięto go z listy ostatnio otwieranych.")
                     .arg(files[7]));
        QVERIFY(!f.Form->RecentFiles().contains(files[7]));
        QCOMPARE(f.Form->Doc->FileName(), files[5]);
    }

    // The station box passes through every header line of a file, as roz takes it.
    void routeBoxAfterALoadOfSeveralHeaderLines() {
        WindowFixture f;
        // Only Tw and Ab have route entries.
        f.Form->Routes.Entries = {{"Tw", "Sl,5"}, {"Ab", "Xy,3"}};
        const QString file = f.Folder.filePath(QStringLiteral("dwa.roz"));
        WriteFile(file, kFileA + "info Zz 2014 none none\r\n");
        // The station box ends on Zz from the last header line. Zz has no entry, and the route box
        // keeps Xy,3 from the Ab line before it.
        f.Form->LoadTimetable(file);
        QCOMPARE(f.Edit("StationEdit")->text(), QStringLiteral("Zz"));
        QCOMPARE(f.Edit("RouteDefinitionEdit")->text(), QStringLiteral("Xy,3"));
    }
};

QTEST_MAIN(HistoryTest)
#include "history_test.moc"
