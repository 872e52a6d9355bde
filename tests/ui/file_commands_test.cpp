// The main window's file commands against files in a temporary folder: the dialogs they open,
// the ".roz" rule, overwriting, the warnings window's answer, the close and open questions, a
// load that fails, a folder that cannot be written, and a round trip through the window.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file/atomic_file.h"
#include "file/timetable_reader.h"
#include "ui/chart_window.h"
#include "unwritable_folder.h"
#include "window_fixture.h"

using namespace roz;

namespace {

// The filter text is pairs of entries joined by "|". Index 1 selects the first pair, the ".roz"
// pattern, and index 2 selects the all-files pair. The rows of rozExtensionRule show that ".roz"
// is appended only under index 1.
const QString kFilter = QStringLiteral("Rozkład jazdy dla ZEVO (*.roz)|*.roz|*.*|*.*");
// The window asks this question, with the caption "Potwierdzenie", before it writes over any file
// that already exists, whether the name came from the save dialog or was already current.
const QString kOverwrite = QStringLiteral("Plik istnieje, nadpisać?");
// The window asks this question on close() only while the document is marked modified. It carries
// the caption "Koniec pracy".
const QString kCloseQuestion =
    QStringLiteral("Dokonano zmian, czy zapisać rozkład przed zamknięciem programu?");
// The open command asks this question before its dialog, and only over unsaved changes. It carries
// the caption "Potwierdzenie".
const QString kOpenQuestion =
    QStringLiteral("Dokonano zmian, czy zapisać rozkład przed wczytaniem innego pliku?");

// The file is created or truncated before the write. A failing QVERIFY or QCOMPARE here returns
// only from this helper, so the calling test records the failure but goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A train that gives no warning at all with any route definition: no times, posts or consist.
TTrain QuietTrain(const std::string& number) {
    // Only the category and the number are set. Every other field keeps its default, and that is
    // why the checks find nothing to warn about.
    TTrain train;
    train.Category = "ROJ";
    train.Number = number;
    return train;
}

// Two trains out of time order, one with a delay limit above 360 minutes: two warnings that
// the checks produce in the opposite of their display order (with an empty route definition).
TrainVector TrainsWithWarnings() {
    // Train "1" arrives at 12:00, before train "2" at 10:00, so the list is out of order. Its
    // MaxDelay of 400 is 40 above the 360 limit, which gives the second warning.
    TTrain late = QuietTrain("1");
    late.Arrival = "12:00";
    late.MaxDelay = "400";
    TTrain early = QuietTrain("2");
    early.Arrival = "10:00";
    return {late, early};
}

// A timetable file of station Ab with the trains 777 and 778.
const QByteArray kOtherFile =
    "info Ab 2016 Autor_pliku Opis_pliku\r\n"
    "1 0 1-5 none none 100 2 10 5 120 777 4 none none 0 none none none 12:05 none none "
    "none none none none Sl none none 0 ROJ none none 2 12:11 Tw Sl D none 1 0 none none "
    "none none 0 0 0 none ph\r\n"
    "1 0 1-5 none none 100 2 10 5 120 778 4 none none 0 none none none 13:05 none none "
    "none none none none Sl none none 0 ROJ none none 2 13:11 Tw Sl D none 1 0 none none "
    "none none 0 0 0 none ph\r\n";

// The texts of the six header boxes are collected in a fixed order. Tests compare either the first
// five or all six against the expected lists.
QStringList HeaderBoxes(const WindowFixture& fx) {
    QStringList texts;
    for (const char* name : {"StationEdit", "YearEdit", "WeekStartDateEdit", "AuthorEdit", "DescriptionEdit",
                             "RouteDefinitionEdit"})
        texts << fx.Edit(name)->text();
    return texts;
}

} // namespace

// Each slot builds its own WindowFixture. It queues answers in fx.Fake before it clicks a button
// or closes the window, then checks the dialogs asked, the files on disk and the window's state.
class FileCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    // On a fresh window, both file dialogs start in the process's current folder and carry the
    // same filter and index. Only the open dialog carries the preset name.
    void dialogsStartInTheStartFolder() {
        WindowFixture fx;
        const QString startFolder = QDir::currentPath();
        // The first "Zapisz" has no file name yet and so asks for one.
        fx.Click("SaveButton");
        // The queued No would answer an open question, but none is asked: the logged kinds show
        // the open dialog comes straight away because nothing is marked modified.
        fx.Fake.QuestionAnswers = {false};
        fx.Click("OpenButton");
        QCOMPARE(Kinds(fx.Fake), (QStringList{"save", "open"}));
        const FileDialogRequest& save = fx.Fake.FileRequests[0];
        QCOMPARE(save.Folder, startFolder);
        QCOMPARE(save.FileName, QString());
        QCOMPARE(save.Filter, kFilter);
        QCOMPARE(save.FilterIndex, 1);
        const FileDialogRequest& open = fx.Fake.FileRequests[1];
        QCOMPARE(open.Folder, startFolder);
        QCOMPARE(open.FileName, QStringLiteral("rozklad.roz"));
        QCOMPARE(open.Filter, kFilter);
        QCOMPARE(open.FilterIndex, 1);
        QVERIFY(!fx.Form->Doc->Modified());
    }

    // With filter index 1, ".roz" is appended unless the file's own name already ends in it, in
    // any letter case. "plan.rozx" becomes "plan.rozx.roz", and a folder called stary.roz does not
    // count. With index 2, the chosen name is used exactly as given.
    void rozExtensionRule_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("written");
        QTest::newRow("plan") << "plan" << 1 << "plan.roz";
        QTest::newRow("plan.ROZ") << "plan.ROZ" << 1 << "plan.ROZ";
        QTest::newRow("plan.RoZ") << "plan.RoZ" << 1 << "plan.RoZ";
        QTest::newRow("plan.rozx") << "plan.rozx" << 1 << "plan.rozx.roz";
        QTest::newRow("in stary.roz") << "stary.roz/plan" << 1 << "stary.roz/plan.roz";
        QTest::newRow("plan.roz in stary.roz") << "stary.roz/plan.roz" << 1 << "stary.roz/plan.roz";
        QTest::newRow("all files: plan") << "plan" << 2 << "plan";
        QTest::newRow("all files: stary.roz/plan") << "stary.roz/plan" << 2 << "stary.roz/plan";
    }
    void rozExtensionRule() {
        QFETCH(QString, chosen);
        QFETCH(int, filterIndex);
        QFETCH(QString, written);
        WindowFixture fx;
        // This folder exists for the rows whose chosen path lies inside stary.roz, so that the
        // write has somewhere to go.
        QVERIFY(QDir(fx.Folder.path()).mkdir(QStringLiteral("stary.roz")));
        // The document is marked changed, so the check after the save shows that a successful
        // write clears the mark.
        fx.SetModified(true);
        fx.Fake.FileAnswers = {FileDialogAnswer{fx.Folder.filePath(chosen), filterIndex}};
        fx.Click("SaveAsButton");
        // An empty timetable is the header line alone; no warning comes up for it.
        QCOMPARE(ReadBytes(fx.Folder.filePath(written)), QByteArray("info Tw 2014 none none\r\n"));
        // The count of listed files across the folder and stary.roz is exactly one, so the
        // timetable was written under one name only and no second spelling appeared.
        QCOMPARE(QDir(fx.Folder.path()).entryList(QDir::Files).size() +
                     QDir(fx.Folder.filePath(QStringLiteral("stary.roz"))).entryList(QDir::Files).size(),
                 1);
        QCOMPARE(Kinds(fx.Fake), QStringList{"save"});
        QVERIFY(!fx.Form->Doc->Modified());
        // SaveDialog keeps the full written name and the filter index. "Zapisz" reuses them
        // without opening a dialog.
        QCOMPARE(fx.Form->SaveDialog.FileName, fx.Folder.filePath(written));
        QCOMPARE(fx.Form->SaveDialog.FilterIndex, filterIndex);
        // The next "Zapisz" uses that name and, since the file exists now, asks first.
        fx.Fake.QuestionAnswers = {true};
        fx.Click("SaveButton");
        QCOMPARE(Kinds(fx.Fake), (QStringList{"save", "question"}));
        QCOMPARE(fx.Fake.Log[1].Text, kOverwrite);
        QCOMPARE(fx.Fake.Log[1].Caption, QStringLiteral("Potwierdzenie"));
    }

    void overwriteQuestion_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    // A save-as lands on an existing plan.roz. Yes writes the document and records the station's
    // route definition. No leaves the old bytes, the changed mark and the route definitions as
    // they were.
    void overwriteQuestion() {
        QFETCH(bool, yes);
        WindowFixture fx;
        const QString target = fx.Folder.filePath(QStringLiteral("plan.roz"));
        const QString routeFile = fx.Folder.filePath(QStringLiteral("szlaki.tmp"));
        WriteBytes(target, "stary plik\r\n");
        fx.Edit("StationEdit")->setText(QStringLiteral("Ab"));
        // This route definition belongs to the station Ab. It is what the route file should gain
        // after a save that goes ahead.
        fx.Edit("RouteDefinitionEdit")->setText(QStringLiteral("Tw,3;Xy,7"));
        fx.SetTrains({QuietTrain("101"), QuietTrain("102")});
        fx.SetModified(true);
        fx.Fake.FileAnswers = {FileDialogAnswer{target, 1}};
        fx.Fake.QuestionAnswers = {yes};
        fx.Click("SaveAsButton");
        QCOMPARE(Kinds(fx.Fake), (QStringList{"save", "question"}));
        QCOMPARE(fx.Fake.Log[1].Text, kOverwrite);
        // Refusing the overwrite does not count as a cancel. The closing rows show that only
        // "Anuluj" in the warnings window sets SaveCancelled.
        QCOMPARE(fx.Form->SaveCancelled, false);
        // The name confirmed in the save dialog becomes the current one even when the overwrite
        // question is answered No.
        QCOMPARE(fx.Form->SaveDialog.FileName, target);
        if (yes) {
            // The file is read back through ReadTimetable, so this checks what another load would
            // see, not just that some bytes changed.
            const Timetable back = ReadTimetable(ReadBytes(target).toStdString());
            QCOMPARE(back.Trains, fx.Form->Doc->Trains());
            QCOMPARE(back.Header.Station, std::string("Ab"));
            QVERIFY(!fx.Form->Doc->Modified());
            // The station's route definition is remembered beside the executable.
            QCOMPARE(ReadBytes(routeFile), QByteArray("Tw Sl,5;Ls,4,Bk,5\r\nAb Tw,3;Xy,7\r\n"));
        } else {
            QCOMPARE(ReadBytes(target), QByteArray("stary plik\r\n"));
            QVERIFY(fx.Form->Doc->Modified());
            QVERIFY(!QFile::exists(routeFile));
            // Only the initial entry remains: a save refused at the overwrite question does not
            // record the Ab definition, in memory or on disk.
            QCOMPARE(fx.Form->Routes.Entries.size(), std::size_t(1));
        }
    }

    void warningsDecideTheSave_data() {
        QTest::addColumn<bool>("continueSave");
        QTest::newRow("Kontynuuj") << true;
        QTest::newRow("Anuluj") << false;
    }
    // A save-as with two warnings on the list. "Kontynuuj" writes the file, and "Anuluj" leaves no
    // file, keeps the changed mark and sets SaveCancelled. The cancelled row then saves again with
    // "Zapisz".
    void warningsDecideTheSave() {
        QFETCH(bool, continueSave);
        WindowFixture fx;
        const QString target = fx.Folder.filePath(QStringLiteral("plan.roz"));
        // The route definition is emptied so that the trains from TrainsWithWarnings give exactly
        // their two warnings and no others.
        fx.Edit("RouteDefinitionEdit")->setText(QString());
        fx.SetTrains(TrainsWithWarnings());
        fx.SetModified(true);
        // The name is chosen without ".roz" under filter index 1, so the file is written, when at
        // all, as target, that is plan.roz.
        fx.Fake.FileAnswers = {FileDialogAnswer{fx.Folder.filePath(QStringLiteral("plan")), 1}};
        fx.Fake.WarningsAnswers = {continueSave};
        fx.Click("SaveAsButton");
        QCOMPARE(fx.Fake.WarningsShown.size(), std::size_t(1));
        // The order warning comes first, although the checks produce it second. The window shows
        // the warnings in its own display order.
        QCOMPARE(fx.Fake.WarningsShown[0],
                 (QStringList{QStringLiteral("Brak uporządkowania według godzin przyjazdu i odjazdu"),
                              QStringLiteral("Pociąg 1 - max. wyprzedzenie lub opóźnienie nie powinno "
                                             "przekraczać 360 [min]")}));
        QCOMPARE(QFile::exists(target), continueSave);
        QCOMPARE(fx.Form->Doc->Modified(), !continueSave);
        QCOMPARE(fx.Form->SaveCancelled, !continueSave);
        // The name confirmed in the dialog stays the current one either way.
        QCOMPARE(fx.Form->SaveDialog.FileName, target);
        // Only the cancelled row goes on to the second save.
        if (continueSave) return;
        // The next "Zapisz" goes straight to that name, and a later "Kontynuuj" does not clear
        // the flag the cancel set.
        fx.Fake.WarningsAnswers = {true};
        fx.Click("SaveButton");
        QCOMPARE(Kinds(fx.Fake), (QStringList{"save", "warnings", "warnings"}));
        QVERIFY(QFile::exists(target));
        QVERIFY(!fx.Form->Doc->Modified());
        QVERIFY(fx.Form->SaveCancelled);
    }

    // Each row names a text box whose content is written into the file, and the label that the
    // refusal message must quote for that box.
    void textsOutsideCodePage1250StopTheSave_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        QTest::newRow("station") << "StationEdit" << QStringLiteral("post.:");
        QTest::newRow("description") << "DescriptionEdit" << QStringLiteral("opis:");
        QTest::newRow("route definition") << "RouteDefinitionEdit" << QStringLiteral("definicja szlaku");
    }
    void textsOutsideCodePage1250StopTheSave() {
        QFETCH(QString, box);
        QFETCH(QString, label);
        WindowFixture fx;
        const QString target = fx.Folder.filePath(QStringLiteral("plan.roz"));
        fx.SetTrains({QuietTrain("1")});
        fx.SetModified(true);
        // Setting SaveDialog.FileName directly gives the window a current name, so "Zapisz" goes
        // to the checks without asking for a file name.
        fx.Form->SaveDialog.FileName = target;
        // "→" has no code in code page 1250. The save stops with one plain message naming the
        // box's label and the character, before any other dialog or any write.
        fx.Get<QLineEdit>(box.toLatin1().constData())->setText(QStringLiteral("a→b"));
        fx.Click("SaveButton");
        QCOMPARE(Kinds(fx.Fake), QStringList{"message"});
        const QString message = fx.Fake.Log[0].Text;
        QVERIFY2(message.contains(label) && message.contains(QStringLiteral("→")), qPrintable(message));
        QVERIFY(!QFile::exists(target));
        QVERIFY(fx.Form->Doc->Modified());
    }

    // The target exists, so a normal save would ask the overwrite question. Here the error is the
    // only dialog, which shows the value is rejected before anything is asked or written.
    void unwritableValueIsRefusedBeforeAsking() {
        WindowFixture fx;
        const QString target = fx.Folder.filePath(QStringLiteral("plan.roz"));
        WriteBytes(target, "stary\r\n");
        TTrain train = QuietTrain("1");
        // A train field holding "info" would read back as a header line, so the save refuses it.
        // The error text must quote the value.
        train.LineTracks = "info"; // would read back as a header line
        fx.SetTrains({train});
        fx.SetModified(true);
        fx.Form->SaveDialog.FileName = target;
        fx.Click("SaveButton");
        QCOMPARE(Kinds(fx.Fake), QStringList{"error"});
        QVERIFY2(fx.Fake.Log[0].Text.contains(QStringLiteral("info")), qPrintable(fx.Fake.Log[0].Text));
        QCOMPARE(ReadBytes(target), QByteArray("stary\r\n"));
        QVERIFY(fx.Form->Doc->Modified());
    }

    // Each row describes one path through closing: the changed mark, the answer to the close
    // question, the current name or the dialog's name, an existing file, the warnings and their
    // answer, and the overwrite answer. It then gives the dialogs expected, whether the window
    // closes and whether a new file was written.
    void closing_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("saveAnswer");
        QTest::addColumn<QString>("currentName"); // empty: no current file yet
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("dialogName"); // empty: the save dialog is cancelled
        QTest::addColumn<bool>("warnings");
        QTest::addColumn<bool>("continueSave");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("no changes") << false << false << "" << false << "" << false << false << false
                                    << QStringList{} << true << false;
        QTest::newRow("No") << true << false << "" << false << "" << false << false << false
                            << QStringList{"question"} << true << false;
        QTest::newRow("Yes, save dialog cancelled")
            << true << true << "" << false << "" << false << false << false << QStringList{"question", "save"}
            << false << false;
        QTest::newRow("Yes, name chosen") << true << true << "" << false << "plan.roz" << false << false
                                          << false << QStringList{"question", "save"} << true << true;
        QTest::newRow("Yes, Anuluj in the warnings")
            << true << true << "plan.roz" << false << "" << true << false << false
            << QStringList{"question", "warnings"} << false << false;
        QTest::newRow("Yes, Kontynuuj in the warnings")
            << true << true << "plan.roz" << false << "" << true << true << false
            << QStringList{"question", "warnings"} << true << true;
        QTest::newRow("Yes, No to overwriting")
            << true << true << "plan.roz" << true << "" << false << false << false
            << QStringList{"question", "question"} << false << false;
        QTest::newRow("Yes, Yes to overwriting")
            << true << true << "plan.roz" << true << "" << false << false << true
            << QStringList{"question", "question"} << true << true;
        // No folder called "Rozkłady" exists inside the temporary folder, so the write fails. The
        // error must name the path with its Polish letters intact.
        QTest::newRow("Yes, write fails")
            << true << true << "Rozkłady/plan.roz" << false << "" << false << false << false
            << QStringList{"question", "error"} << false << false;
    }
    // The row's answers are queued, the window is closed, and the test checks which dialogs came
    // and what ended up on disk.
    void closing() {
        QFETCH(bool, modified);
        QFETCH(bool, saveAnswer);
        QFETCH(QString, currentName);
        QFETCH(bool, exists);
        QFETCH(QString, dialogName);
        QFETCH(bool, warnings);
        QFETCH(bool, continueSave);
        QFETCH(bool, overwrite);
        QFETCH(QStringList, asked);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        WindowFixture fx;
        // The file is the current name when the row has one, otherwise the name the save dialog
        // returns. Rows with neither read nothing and expect nothing written.
        const QString target = fx.Folder.filePath(currentName.isEmpty() ? dialogName : currentName);
        // Emptying the route definition lets TrainsWithWarnings produce its warnings for the rows
        // that ask for them.
        if (warnings) fx.Edit("RouteDefinitionEdit")->setText(QString());
        fx.SetTrains(warnings ? TrainsWithWarnings() : TrainVector{QuietTrain("1")});
        fx.SetModified(modified);
        if (!currentName.isEmpty()) fx.Form->SaveDialog.FileName = target;
        if (exists) WriteBytes(target, "stary\r\n");
        // Answers are taken in order: first the close question, then the overwrite question if one
        // is asked. Answers that are never used stay in the queue.
        fx.Fake.QuestionAnswers = {saveAnswer, overwrite};
        // Without a queued answer, an empty queue makes the fake's save dialog act as cancelled.
        if (!dialogName.isEmpty()) fx.Fake.FileAnswers = {FileDialogAnswer{target, 1}};
        fx.Fake.WarningsAnswers = {continueSave};

        // QWidget::close() returns whether the window actually closed, so a refused or failed save
        // must make it return false.
        QCOMPARE(fx.Form->close(), closes);
        QCOMPARE(fx.Form->isVisible(), !closes);
        QCOMPARE(Kinds(fx.Fake), asked);
        if (modified) {
            QCOMPARE(fx.Fake.Log[0].Text, kCloseQuestion);
            QCOMPARE(fx.Fake.Log[0].Caption, QStringLiteral("Koniec pracy"));
        }
        // A failed write names the file as it is spelled, Polish letters included.
        if (asked.endsWith(QStringLiteral("error")))
            QVERIFY2(fx.Fake.Log.back().Text.contains(target), qPrintable(fx.Fake.Log.back().Text));
        // Every way the window stays open keeps the changes marked as unsaved.
        if (!closes) QVERIFY(fx.Form->Doc->Modified());
        const QByteArray bytes = ReadBytes(target);
        // The file counts as written only if it holds something other than the planted "stary"
        // line. A missing file and an untouched file both count as not written.
        QCOMPARE(!bytes.isEmpty() && bytes != "stary\r\n", written);
        // SaveCancelled is set only when the warnings window was answered "Anuluj". The other
        // refusals, such as a cancelled dialog, No to overwriting or a failed write, leave it
        // false.
        QCOMPARE(fx.Form->SaveCancelled, warnings && !continueSave);
    }

    // Typing into the five header boxes marks the document changed. The route definition box and
    // the search box do not.
    void headerEditsByTheUserMarkTheDocumentChanged_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("marks");
        QTest::newRow("station") << "StationEdit" << true;
        QTest::newRow("year") << "YearEdit" << true;
        QTest::newRow("week start") << "WeekStartDateEdit" << true;
        QTest::newRow("author") << "AuthorEdit" << true;
        QTest::newRow("description") << "DescriptionEdit" << true;
        QTest::newRow("route definition") << "RouteDefinitionEdit" << false;
        QTest::newRow("search") << "SearchEdit" << false;
    }
    void headerEditsByTheUserMarkTheDocumentChanged() {
        QFETCH(QString, box);
        QFETCH(bool, marks);
        WindowFixture fx;
        // The text goes in through TypeText, not setText, because this test is about edits made as
        // the user types.
        TypeText(fx.Get(box.toLatin1().constData()), QStringLiteral("ż"));
        QCOMPARE(fx.Form->Doc->Modified(), marks);
        // So closing asks instead of losing the edit.
        fx.Fake.QuestionAnswers = {false};
        QVERIFY(fx.Form->close());
        QCOMPARE(Kinds(fx.Fake), marks ? QStringList{"question"} : QStringList{});
    }

    // Rows cover opening over unchanged and changed documents. When the save dialog is cancelled,
    // the open is abandoned before its own dialog appears.
    void openingOverUnsavedChanges_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("saveAnswer");
        QTest::addColumn<QString>("saveName"); // empty: the save dialog is cancelled
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("no changes") << false << false << "" << QStringList{"open"} << true;
        QTest::newRow("No") << true << false << "" << QStringList{"question", "open"} << true;
        QTest::newRow("Yes, saved") << true << true << "zmiany.roz" << QStringList{"question", "save", "open"}
                                    << true;
        QTest::newRow("Yes, save dialog cancelled")
            << true << true << "" << QStringList{"question", "save"} << false;
    }
    void openingOverUnsavedChanges() {
        QFETCH(bool, modified);
        QFETCH(bool, saveAnswer);
        QFETCH(QString, saveName);
        QFETCH(QStringList, asked);
        QFETCH(bool, loaded);
        WindowFixture fx;
        const QString other = fx.Folder.filePath(QStringLiteral("inny.roz"));
        WriteBytes(other, kOtherFile);
        fx.SetTrains({QuietTrain("1")});
        fx.SetModified(modified);
        fx.Fake.QuestionAnswers = {saveAnswer};
        // The save dialog is answered first, with an empty optional meaning it is cancelled, and
        // the open dialog second. In the cancelled row the open answer is never taken.
        if (saveAnswer)
            fx.Fake.FileAnswers.push_back(saveName.isEmpty()
                                              ? std::optional<FileDialogAnswer>{}
                                              : FileDialogAnswer{fx.Folder.filePath(saveName), 1});
        // This open answer is queued behind any save answer, so it is used only if the window
        // reaches the open dialog.
        fx.Fake.FileAnswers.push_back(FileDialogAnswer{other, 1});
        fx.Click("OpenButton");
        QCOMPARE(Kinds(fx.Fake), asked);
        if (modified) {
            QCOMPARE(fx.Fake.Log[0].Text, kOpenQuestion);
            QCOMPARE(fx.Fake.Log[0].Caption, QStringLiteral("Potwierdzenie"));
        }
        if (!saveName.isEmpty())
            QCOMPARE(ReadTimetable(ReadBytes(fx.Folder.filePath(saveName)).toStdString()).Trains.size(),
                     std::size_t(1));
        // A completed load replaces the list with the two trains of kOtherFile, shows station Ab
        // and clears the mark. A load that did not happen keeps the train, the mark and the
        // default station Tw.
        QCOMPARE(fx.Form->Doc->Trains().size(), loaded ? std::size_t(2) : std::size_t(1));
        QCOMPARE(fx.Form->Doc->Modified(), !loaded);
        QCOMPARE(fx.Edit("StationEdit")->text(), loaded ? QStringLiteral("Ab") : QStringLiteral("Tw"));
        if (loaded) QCOMPARE(fx.Form->SaveDialog.FileName, other);
    }

    // A name that is no UTF-8 (code page 1250 from Windows: "łódź") comes from the file dialog
    // with U+FFFD for each byte Qt could not read. The file is opened and saved again by its own
    // bytes, and no timetable of another name appears (the folder also holds the route
    // definitions and the settings, which every save writes).
    void fileNamesThatAreNoUtf8AreUsedByTheirBytes() {
        WindowFixture fx;
        const std::string bytes = (QFile::encodeName(fx.Folder.path()) + "/\xB3\xF3"
                                                                         "d\x9F.roz")
                                      .toStdString();
        // The guard removes the byte-named file when the test returns, including an early return
        // from a failed QCOMPARE.
        struct Remove { // QTemporaryDir cannot remove a name that is no text
            std::string path;
            ~Remove() { std::filesystem::remove(path); }
        } remove{bytes};
        {
            // The file is created through std::ofstream with the raw bytes of the name, so its
            // name on disk is not passed through any text conversion.
            std::ofstream file(bytes, std::ios::binary);
            file.write(kOtherFile.constData(), kOtherFile.size());
        }
        // The fake dialog returns only this text with replacement characters. Reaching two rows in
        // the train list shows that the load still found the file.
        const QString shown = fx.Folder.path() + QStringLiteral("/\uFFFD\uFFFDd\uFFFD.roz");
        fx.Fake.FileAnswers = {FileDialogAnswer{shown, 1}};
        fx.Click("OpenButton");
        QCOMPARE(Kinds(fx.Fake), QStringList{"open"});
        QCOMPARE(fx.Form->TrainList->rowCount(), 2);
        // Changing the station gives the saved file a header that can be recognised: it must start
        // with "info Cd 2016".
        fx.Edit("StationEdit")->setText(QStringLiteral("Cd"));
        fx.Fake.QuestionAnswers = {true};
        fx.Click("SaveButton");
        QCOMPARE(Kinds(fx.Fake), (QStringList{"open", "question"}));
        QCOMPARE(fx.Fake.Log[1].Text, kOverwrite);
        // std::filesystem lists the folder by raw bytes. Exactly one ".roz" entry, equal to the
        // original byte name, means the save did not create a second timetable under the replaced
        // spelling.
        std::vector<std::string> timetables;
        for (const auto& entry :
             std::filesystem::directory_iterator(QFile::encodeName(fx.Folder.path()).toStdString()))
            if (entry.path().extension() == ".roz") timetables.push_back(entry.path().string());
        QCOMPARE(timetables, std::vector<std::string>{bytes});
        std::ifstream saved(bytes, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(saved), {}};
        QVERIFY2(text.starts_with("info Cd 2016 "), text.substr(0, 40).c_str());
    }

    // The opened file has no ".roz" and filter index 2. Its header fills the boxes: the year comes
    // from the second field, underscores turn into spaces and the week start box shows
    // "dd.mm.rrrr".
    void loadSetsHeaderListAndNames() {
        WindowFixture fx;
        const QString other = fx.Folder.filePath(QStringLiteral("inny"));
        WriteBytes(other, kOtherFile);
        fx.Fake.FileAnswers = {FileDialogAnswer{other, 2}};
        fx.Click("OpenButton");
        QCOMPARE(HeaderBoxes(fx).mid(0, 5),
                 (QStringList{"Ab", "2016", "dd.mm.rrrr", "Autor pliku", "Opis pliku"}));
        QCOMPARE(fx.Form->TrainList->rowCount(), 2);
        QVERIFY(!fx.Form->Doc->Modified());
        // The save dialog takes the name and the filter entry the open dialog gave.
        QCOMPARE(fx.Form->SaveDialog.FileName, other);
        QCOMPARE(fx.Form->SaveDialog.FilterIndex, 2);
        QCOMPARE(fx.Form->OpenDialog.FileName, other);
        QCOMPARE(fx.Form->OpenDialog.FilterIndex, 2);
        // "Zapisz" now writes the opened file, after asking; the name stays without ".roz".
        fx.Fake.QuestionAnswers = {true};
        fx.Click("SaveButton");
        QCOMPARE(Kinds(fx.Fake), (QStringList{"open", "question"}));
        QCOMPARE(fx.Fake.Log[1].Text, kOverwrite);
        // Writing the loaded document back reproduces kOtherFile byte for byte. Because filter 2
        // was carried over, no ".roz" is added to the name.
        QCOMPARE(ReadBytes(other), kOtherFile);
        QVERIFY(!QFile::exists(other + QStringLiteral(".roz")));
    }

    // Another program changes the opened file before "Zapisz": in place, by replacing it
    // through a rename, by deleting it, or it only rewrites the same bytes.
    void saveOverAFileChangedOnDisk_data() {
        // Each row gives the change made on disk, whether the changed-file question is expected
        // and how it is answered. Rewriting the same bytes and deleting the file raise no such
        // question.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::newRow("untouched") << "none" << false << true;
        QTest::newRow("same bytes rewritten") << "same" << false << true;
        QTest::newRow("rewritten in place, Yes") << "inplace" << true << true;
        QTest::newRow("rewritten in place, No") << "inplace" << true << false;
        QTest::newRow("replaced by rename, No") << "rename" << true << false;
        QTest::newRow("replaced by rename, Yes") << "rename" << true << true;
        QTest::newRow("deleted") << "delete" << false << true;
    }
    // The test opens the file, replaces the trains, changes the file on disk as the row says, and
    // saves. The overwrite question always comes first while the file exists, and the
    // changed-on-disk question follows for real changes.
    void saveOverAFileChangedOnDisk() {
        QFETCH(QString, change);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        WindowFixture fx;
        const QString file = fx.Folder.filePath(QStringLiteral("plan.roz"));
        WriteBytes(file, kOtherFile);
        fx.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        fx.Click("OpenButton");
        fx.SetTrains({QuietTrain("101")});
        fx.SetModified(true);

        QByteArray onDisk = kOtherFile;
        if (change == u"same") {
            WriteBytes(file, kOtherFile);
        } else if (change == u"inplace") {
            // Only the train number 777 changes to 779, so the file keeps the same name and size
            // but its bytes differ.
            onDisk.replace("777", "779");
            WriteBytes(file, onDisk);
        } else if (change == u"rename") {
            // The replacement is written to plan.roz.tmp and renamed over plan.roz, so the name
            // stays while the file under it is new, with a different header.
            onDisk = "info Kr 2020 none none\r\n";
            const QString replacement = fx.Folder.filePath(QStringLiteral("plan.roz.tmp"));
            WriteBytes(replacement, onDisk);
            QVERIFY(std::rename(QFile::encodeName(replacement).constData(),
                                QFile::encodeName(file).constData()) == 0);
        } else if (change == u"delete") {
            QVERIFY(QFile::remove(file));
            onDisk.clear();
        }

        const bool exists = change != u"delete";
        // The first Yes answers the overwrite question and the second answers the changed-on-disk
        // question. A deleted file gets no questions and is simply written.
        fx.Fake.QuestionAnswers = exists ? std::deque<bool>{true, yes} : std::deque<bool>{};
        fx.Click("SaveButton");
        QStringList expected = {"open"};
        if (exists) expected << "question";
        if (asked) expected << "question";
        QCOMPARE(Kinds(fx.Fake), expected);
        if (asked)
            QCOMPARE(
                fx.Fake.Log.back().Text,
                QStringLiteral("Plik plan.roz został zmieniony na dysku przez inny program. Nadpisać go?"));
        // Answering No keeps what the other program left and the document's changed mark.
        if (asked && !yes) {
            QCOMPARE(ReadBytes(file), onDisk);
            QVERIFY(fx.Form->Doc->Modified());
            return;
        }
        // The saved file, read back, holds the document's trains.
        QCOMPARE(ReadTimetable(ReadBytes(file).toStdString()).Trains, fx.Form->Doc->Trains());
        QVERIFY(!fx.Form->Doc->Modified());
        // What was just saved is the new reference: the next save asks only about the file existing.
        fx.SetModified(true);
        fx.Fake.QuestionAnswers = {true};
        fx.Click("SaveButton");
        QCOMPARE(Kinds(fx.Fake).size(), expected.size() + 1);
        QVERIFY(!fx.Form->Doc->Modified());
    }

    // Each row gives the content to plant (a missing file, a short train line, a category that is
    // not a number, or a folder under the chosen name) and the exact error expected. An empty
    // string means only the path is checked.
    void failedLoadChangesNothing_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file of that name
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing file")
            << QByteArray() << false << QStringLiteral("Nie znaleziono wybranego pliku.");
        QTest::newRow("short train line")
            << QByteArray("info Zz 2015 a b\r\n1 0 1-5 none none 100 2 10 5 120 12345 4 none none\r\n")
            << false << QStringLiteral("List index out of bounds (15)\nPlik: zły.roz, wiersz 2.");
        // kOtherFile already holds the header and two trains, so the appended line is row 4 of the
        // file, as the expected error says.
        QTest::newRow("category not a number")
            << kOtherFile +
                   QByteArray("1 0 1-5 none none 100 2 10 5 120 9 x none none 0 none none none 12:05 none "
                              "none none none none none Sl none none 0 ROJ none none 2 12:11 Tw Sl D none "
                              "1 0 none none none none 0 0 0\r\n")
            << false << QStringLiteral("'x' is not a valid integer value.\nPlik: zły.roz, wiersz 4.");
        QTest::newRow("a folder") << QByteArray() << true << QString();
    }
    void failedLoadChangesNothing() {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QFETCH(QString, error);
        WindowFixture fx;
        const QString chosen = fx.Folder.filePath(QStringLiteral("zły.roz"));
        if (!content.isEmpty()) WriteBytes(chosen, content);
        if (folder) QVERIFY(QDir(fx.Folder.path()).mkdir(QStringLiteral("zły.roz")));
        // The header, the list, the changed mark and both dialog states are set before the open,
        // so any of them changed by the failed load would show in the checks.
        const QStringList boxes{"Ab", "2020", "06.01.2020", "Autor", "Opis", "Tw,3;Xy,7"};
        const char* names[] = {"StationEdit", "YearEdit",        "WeekStartDateEdit",
                               "AuthorEdit",  "DescriptionEdit", "RouteDefinitionEdit"};
        for (int i = 0; i < 6; ++i)
            fx.Edit(names[i])->setText(boxes[i]);
        fx.SetTrains({QuietTrain("1"), QuietTrain("2")});
        const TrainVector trains = fx.Form->Doc->Trains();
        fx.SetModified(true);
        fx.Form->SaveDialog.FileName = fx.Folder.filePath(QStringLiteral("poprzedni.roz"));
        fx.Form->SaveDialog.FilterIndex = 1;
        const FileDialogRequest open = fx.Form->OpenDialog;
        // The No answers the question about unsaved changes, so the open goes straight to its
        // dialog without saving.
        fx.Fake.QuestionAnswers = {false};
        // The open dialog returns filter index 2, which must not be stored, since the load fails.
        fx.Fake.FileAnswers = {FileDialogAnswer{chosen, 2}};
        fx.Click("OpenButton");
        QCOMPARE(Kinds(fx.Fake), (QStringList{"question", "open", "error"}));
        const QString shown = fx.Fake.Log[2].Text;
        if (error.isEmpty())
            QVERIFY2(shown.contains(chosen), qPrintable(shown));
        else
            QCOMPARE(shown, error);
        QCOMPARE(fx.Form->Doc->Trains(), trains);
        QCOMPARE(fx.Form->TrainList->rowCount(), 2);
        QCOMPARE(HeaderBoxes(fx), boxes);
        QVERIFY(fx.Form->Doc->Modified());
        QCOMPARE(fx.Form->SaveDialog.FileName, fx.Folder.filePath(QStringLiteral("poprzedni.roz")));
        QCOMPARE(fx.Form->SaveDialog.FilterIndex, 1);
        // OpenDialog keeps its earlier name and filter index: only a successful load records what
        // the dialog returned.
        QCOMPARE(fx.Form->OpenDialog.FileName, open.FileName);
        QCOMPARE(fx.Form->OpenDialog.FilterIndex, open.FilterIndex);
    }

    // Routes holds a definition for Ab next to the built-in one for Tw. After a load, the route
    // box shows the remembered definition of the file's station, unless the station box never
    // changes text.
    void stationOfTheLoadLooksUpItsRoute_data() {
        QTest::addColumn<QString>("stationBefore");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("route");
        QTest::newRow("remembered station")
            << "Tw" << QByteArray("info Ab 2014 none none\r\n") << "Tw,3;Xy,7";
        // The box already shows the file's station: the reading passes through Tw and back, so
        // the remembered definition replaces what was typed.
        QTest::newRow("same station again")
            << "Ab" << QByteArray("info Ab 2014 none none\r\n") << "Tw,3;Xy,7";
        QTest::newRow("back to Tw") << "Ab" << QByteArray("info Tw 2014 none none\r\n") << "Sl,5;Ls,4,Bk,5";
        // A file without a header line leaves the station at Tw, so Tw's definition fills the box.
        QTest::newRow("no header line") << "Ab" << QByteArray() << "Sl,5;Ls,4,Bk,5";
        // Here the station box shows Tw before and after, so nothing replaces the typed "moja".
        QTest::newRow("Tw over Tw keeps the box")
            << "Tw" << QByteArray("info Tw 2014 none none\r\n") << "moja";
    }
    void stationOfTheLoadLooksUpItsRoute() {
        QFETCH(QString, stationBefore);
        QFETCH(QByteArray, header);
        QFETCH(QString, route);
        WindowFixture fx;
        fx.Form->Routes.Entries.push_back({"Ab", "Tw,3;Xy,7"});
        fx.Edit("StationEdit")->setText(stationBefore);
        fx.Edit("RouteDefinitionEdit")->setText(QStringLiteral("moja"));
        const QString file = fx.Folder.filePath(QStringLiteral("plik.roz"));
        // kOtherFile's own header line is cut off at the first newline, and the row's header,
        // possibly empty, is put in front of its two train lines.
        WriteBytes(file, header + kOtherFile.mid(kOtherFile.indexOf('\n') + 1));
        fx.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        fx.Click("OpenButton");
        QCOMPARE(fx.Form->Doc->Trains().size(), std::size_t(2));
        QCOMPARE(fx.Edit("RouteDefinitionEdit")->text(), route);
    }

    // With the chart window shown, a load redraws it at once. There is one segment per loaded
    // train, and the second segment points at train index 1.
    void shownChartIsRedrawnAfterLoad() {
        WindowFixture fx;
        ChartWindow chart(fx.Form.get());
        fx.Form->AttachChartWindow(&chart);
        fx.Click("ChartButton");
        QVERIFY(chart.isVisible());
        QVERIFY(fx.Form->ChartShown.Segments.empty());
        const QString file = fx.Folder.filePath(QStringLiteral("plik.roz"));
        WriteBytes(file, kOtherFile);
        fx.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        fx.Click("OpenButton");
        QCOMPARE(Kinds(fx.Fake), QStringList{"open"});
        QCOMPARE(fx.Form->ChartShown.Segments.size(), std::size_t(2));
        QCOMPARE(fx.Form->ChartShown.Segments[1].TrainIndex, 1);
    }

    // When RanAsUnprivilegedChild returns true, this process ran the save lambda in the child's
    // place and the test ends. Otherwise it prepares the folder and hands it to
    // SaveAsUnprivileged, which skips the test or reports the child's result.
    void unwritableFolderKeepsTheFormerFile() {
        const auto save = [this](const QString& folder) { SaveIntoUnwritableFolder(folder); };
        if (RanAsUnprivilegedChild(save)) return;
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("tylko_odczyt"));
        QVERIFY(QDir().mkdir(folder));
        const QString former = folder + QStringLiteral("/rozklad.roz");
        WriteBytes(former, "info Tw 2014 none none\r\n");
        const auto outcome = SaveAsUnprivileged(parent.path(), folder, QTest::currentTestFunction(), save);
        if (outcome.Skipped) QSKIP(outcome.Output.constData());
        QVERIFY2(outcome.Ok, outcome.Output.constData());
        QCOMPARE(ReadBytes(former), QByteArray("info Tw 2014 none none\r\n"));
        // QDir::Hidden is included so that a leftover temporary file whose name starts with a dot
        // would show up as a second entry.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"rozklad.roz"});
    }

    // The editor ended by SIGINT, SIGTERM or SIGHUP between naming its temporary file and the
    // rename: the name is removed, the former file stays and the editor ends by the signal. The
    // save runs in a child (this program running only this test) into which a library is
    // preloaded that raises the signal at that moment, also acting as a file system without
    // unnamed files, where the name exists during the whole write.
    void signalDuringASaveLeavesNothingBehind() {
        // The parent loop below sets this variable only for the child, so its presence picks the
        // child's branch.
        const QByteArray target = qgetenv("ROZ_SIGNAL_SAVE_TARGET");
        if (!target.isEmpty()) {
            WindowFixture fx;
            fx.SetTrains({QuietTrain("1")});
            fx.SetModified(true);
            fx.Form->SaveDialog.FileName = QString::fromLocal8Bit(target);
            fx.Fake.QuestionAnswers = {true};
            // As in the editor's main(): Qt Test's own handlers of these signals are put away first.
            for (const int signal : {SIGINT, SIGTERM, SIGHUP})
                std::signal(signal, SIG_DFL);
            InstallSaveSignalHandlers();
            // Armed only now, so that nothing Qt writes before the save meets the signal.
            qputenv("ROZ_TEST_SIGNAL_AT", qgetenv("ROZ_SIGNAL_SAVE_AT"));
            fx.Click("SaveButton");
            // Reaching this line means the save returned instead of the process ending by the
            // signal. The log of dialogs is added to the failure text.
            QFAIL(qPrintable(QStringLiteral("the save was not ended: ") + Kinds(fx.Fake).join(u',')));
        }
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("rozklad.roz"));
        // Each moment tells the preloaded library when to raise the signal, and whether to act as
        // a file system without unnamed files.
        const struct {
            const char* At;
            bool WithoutUnnamedFiles;
        } moments[] = {{"close", false}, {"close", true}, {"write", true}};
        // Every signal is tried at every moment, nine children in all, and each starts with
        // "former" in the file.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            for (const auto& moment : moments) {
                const QByteArray row = QByteArray(strsignal(signal)) + " at " + moment.At +
                                       (moment.WithoutUnnamedFiles ? ", without unnamed files" : "");
                WriteBytes(file, "former");
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                // LD_PRELOAD loads the library named by the ROZ_SIGNAL_PRELOAD macro into the
                // child before its other libraries.
                environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ROZ_SIGNAL_PRELOAD));
                environment.insert(QStringLiteral("ROZ_TEST_SIGNAL"), QString::number(signal));
                environment.insert(QStringLiteral("ROZ_SIGNAL_SAVE_AT"), QString::fromLatin1(moment.At));
                environment.insert(QStringLiteral("ROZ_SIGNAL_SAVE_TARGET"), file);
                // The offscreen platform lets the child build its window without a display.
                environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                // A sanitized build would refuse a library loaded before the sanitizer's own.
                environment.insert(QStringLiteral("ASAN_OPTIONS"),
                                   environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                       QStringLiteral(":verify_asan_link_order=0"));
                if (moment.WithoutUnnamedFiles)
                    environment.insert(QStringLiteral("ROZ_TEST_NO_TMPFILE"), "1");
                QProcess child;
                child.setProcessEnvironment(environment);
                // The child is this same test executable, given only this test function's name, so
                // it runs the branch above.
                child.start(QCoreApplication::applicationFilePath(),
                            {QString::fromLatin1(QTest::currentTestFunction())});
                // waitForFinished waits at most 60000 milliseconds, that is one minute, for the
                // child to end.
                QVERIFY2(child.waitForFinished(60000), row.constData());
                const QByteArray output =
                    row + ": " + child.readAllStandardOutput() + child.readAllStandardError();
                // On Unix, QProcess reports death by a signal as CrashExit with the signal's
                // number as the exit code.
                QVERIFY2(child.exitStatus() == QProcess::CrashExit && child.exitCode() == signal,
                         output.constData());
                QVERIFY2(ReadBytes(file) == "former", output.constData());
                QCOMPARE(
                    QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                    QStringList{"rozklad.roz"});
            }
        }
    }

    // Five header boxes are typed in, including Polish letters and spaces, and three trains are
    // added through the form. The document is saved as "trasa" under filter 1, then opened in a
    // second window and saved again, which must give identical bytes.
    void roundTripThroughTheWindow() {
        WindowFixture fx;
        const QString file = fx.Folder.filePath(QStringLiteral("trasa"));
        const QString header[] = {"Ab", "2014", "06.01.2014", "Żaneta Łódź", "Rozkład próbny"};
        const char* boxes[] = {"StationEdit", "YearEdit", "WeekStartDateEdit", "AuthorEdit",
                               "DescriptionEdit"};
        for (int i = 0; i < 5; ++i) {
            fx.Edit(boxes[i])->clear();
            TypeText(fx.Edit(boxes[i]), header[i]);
        }
        fx.Edit("RouteDefinitionEdit")->setText(QStringLiteral("Sl,5;Ls,4,Bk,5"));
        const char* numbers[] = {"101", "102", "103"};
        const char* departures[] = {"8:05", "9:10", "10:15"};
        for (int i = 0; i < 3; ++i) {
            // FillValidTrain is given each number, and the name, departure, target post and
            // next-station arrival are then set over its values before "AddButton".
            fx.FillValidTrain(numbers[i], "");
            fx.Edit("TrainNameEdit")->setText(QStringLiteral("Ślązak nr %1").arg(i));
            fx.Edit("DepartureEdit")->setText(QString::fromLatin1(departures[i]));
            fx.Edit("ToPostEdit")->setText(QStringLiteral("Ls"));
            fx.Edit("NextStationArrivalEdit")->setText(QStringLiteral("%1:20").arg(8 + i));
            fx.Click("AddButton");
        }
        QCOMPARE(fx.Form->Doc->Trains().size(), std::size_t(3));
        QVERIFY(fx.Form->Doc->Modified());
        fx.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        // A "Kontynuuj" is queued so that any warnings the trains raise do not stop the save. The
        // failure message lists the dialogs if the save did not happen.
        fx.Fake.WarningsAnswers = {true};
        fx.Click("SaveAsButton");
        QVERIFY2(!fx.Form->Doc->Modified(), qPrintable(Kinds(fx.Fake).join(QLatin1Char(','))));
        const QByteArray written = ReadBytes(file + QStringLiteral(".roz"));
        // When a week start date is given, it takes the header's second field. The author and the
        // description are written in code page 1250 with their spaces turned into underscores.
        QVERIFY(written.startsWith("info Ab 06.01.2014 \xAF"
                                   "aneta_\xA3\xF3"
                                   "d\x9F Rozk\xB3"
                                   "ad_pr\xF3"
                                   "bny\r\n"));

        WindowFixture again;
        // The first answer is used by the open dialog and the second by the save-as dialog.
        again.Fake.FileAnswers = {FileDialogAnswer{file + QStringLiteral(".roz"), 1},
                                  FileDialogAnswer{file + QStringLiteral("2.roz"), 1}};
        again.Fake.WarningsAnswers = {true};
        again.Click("OpenButton");
        QCOMPARE(again.Form->Doc->Trains(), fx.Form->Doc->Trains());
        QCOMPARE(HeaderBoxes(again), HeaderBoxes(fx));
        QVERIFY(!again.Form->Doc->Modified());
        QCOMPARE(again.Form->TrainList->rowCount(), 3);
        again.Click("SaveAsButton");
        // Equal bytes from the second window show that everything loaded from the file is written
        // back unchanged.
        QCOMPARE(ReadBytes(file + QStringLiteral("2.roz")), written);
    }

  private:
    // The child's part: a changed timetable saved over a file in a folder it may not write.
    void SaveIntoUnwritableFolder(const QString& folder) {
        // The child closes a changed window whose current file lies in a folder it cannot write.
        // It answers Yes to the close question and Yes to the overwrite question, then expects an
        // error quoting the file and "brak dostępu", and the window stays open with its changes.
        WindowFixture fx;
        fx.SetTrains({QuietTrain("1")});
        fx.SetModified(true);
        fx.Form->SaveDialog.FileName = folder + QStringLiteral("/rozklad.roz");
        fx.Fake.QuestionAnswers = {true, true};
        QVERIFY(!fx.Form->close());
        QCOMPARE(Kinds(fx.Fake), (QStringList{"question", "question", "error"}));
        const QString error = fx.Fake.Log[2].Text;
        QVERIFY2(error.contains(QStringLiteral("rozklad.roz")) &&
                     error.contains(QStringLiteral("brak dostępu")),
                 qPrintable(error));
        QVERIFY(fx.Form->Doc->Modified());
        QVERIFY(fx.Form->isVisible());
    }
};

// QTEST_MAIN supplies main() for this test class. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
