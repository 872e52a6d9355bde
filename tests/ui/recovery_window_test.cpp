// A day's work kept safe, against the real window: an editor killed with SIGKILL after a series
// of commands is recovered in a new one byte for byte; two editors and their locks; the file
// changed on disk while open; "Porównaj z plikiem na dysku". Every test has its own recovery
// folder (XDG_STATE_HOME) and configuration folder.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <functional>
#include <map>

#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "recovery/recovery_store.h"
#include "ui/diff_window.h"
#include "window_fixture.h"

using namespace roz;
using namespace Qt::StringLiterals;

namespace {

// A timetable of three trains of station Ab.
const QByteArray kFile =
    "info Ab 2016 Autor_pliku Opis_pliku\r\n"
    "1 0 1-5 none none 100 2 10 5 120 777 4 none none 0 none none none 12:05 none none "
    "none none none none Sl none none 0 ROJ none 12:00 2 12:11 Tw Sl D none 1 0 none none "
    "none none 0 0 0 none ph\r\n"
    "1 0 1-5 none none 100 2 10 5 120 778 4 none none 0 none none none 11:05 none none "
    "none none none none Sl none none 0 ROJ none 11:00 2 11:11 Tw Sl D none 1 0 none none "
    "none none 0 0 0 none ph\r\n"
    "1 0 1-5 none none 100 2 10 5 120 779 4 none none 0 none none none 10:05 none none "
    "none none none none Sl none none 0 ROJ none 10:00 2 10:11 Tw Sl D none 1 0 none none "
    "none none 0 0 0 none ph\r\n";

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray SavedText(const Document& document) {
    return QByteArray::fromStdString(BuildTimetableText({document.Header(), document.Trains()}));
}

// The commands of the series, each a step of the document's history.
using Step = std::function<void(Document&)>;
const std::map<QString, Step>& Steps() {
    static const std::map<QString, Step> steps = {
        {u"add"_s, [](Document& d) { d.AddTrain(MakeTrain("1001", "9:30")); }},
        {u"update"_s,
         [](Document& d) {
             TTrain train = d.Trains().at(static_cast<size_t>(d.CurrentTrain()));
             train.Departure = "12:07";
             train.MaxEarly = "-7"; // kept with its sign, which the timetable file would not give back
             train.TrainName = "none";
             d.UpdateTrain(train);
         }},
        {u"delete"_s, [](Document& d) { d.DeleteTrain(); }},
        {u"sort"_s, [](Document& d) { d.SortByTime(); }},
        {u"header"_s,
         [](Document& d) {
             d.SetHeaderValue(HeaderField::Author, "Jan Kowalski");
             d.EndHeaderEdit();
         }},
        {u"undo"_s, [](Document& d) { d.History().undo(); }},
    };
    return steps;
}

// The environment of one test's editors: their own data and configuration folders.
struct PrivateFolders {
    QTemporaryDir Root;
    QString State() const { return Root.filePath(u"state"_s); }
    QString RecoveryFolder() const { return State() + u"/zevo-rozklad-test/odzyskiwanie"_s; }
    void Apply() const {
        qputenv("XDG_STATE_HOME", QFile::encodeName(State()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Root.filePath(u"config"_s)));
    }
    QStringList RecoveryFiles() const {
        return QDir(RecoveryFolder()).entryList({u"*.odzysk"_s}, QDir::Files);
    }
};

// The child's part of the kill test: open the file, run the series, write what a save would
// write, wait until the recovery file holds the document, say so, and wait to be killed.
int RunChild(const QString& series, const QString& folder) {
    RecoveryStore store;
    FakeDialogs fake;
    MainWindow form(fake, folder + u"/szlaki.tmp"_s);
    form.EnableRecovery(store);
    fake.FileAnswers = {FileDialogAnswer{folder + u"/rozklad.roz"_s, 1}};
    form.Open();
    form.Doc->SetCurrentTrain(1);
    for (const QString& step : series.split(u','))
        Steps().at(step)(*form.Doc);
    if (!WriteBytes(folder + u"/expected.roz"_s, SavedText(*form.Doc))) return 3;
    // The writer works on its own: at most about two seconds after the last change.
    QElapsedTimer clock;
    clock.start();
    const bool unsaved = form.Doc->Modified();
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!unsaved) break;
        if (QFile::exists(store.OwnFile()) &&
            store.Read(store.OwnFile()).Document == Timetable{form.Doc->Header(), form.Doc->Trains()})
            break;
    }
    std::printf("gotowe %lld\n", static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    for (;;)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

class RecoveryWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void killedEditorIsRecoveredByteForByte_data() {
        QTest::addColumn<QString>("series");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("fileChangedMeanwhile");
        QTest::newRow("add") << "add" << true << false;
        QTest::newRow("update") << "update" << true << false;
        QTest::newRow("delete") << "delete" << true << false;
        QTest::newRow("sort") << "sort" << true << false;
        QTest::newRow("header edit") << "header" << true << false;
        QTest::newRow("add, update, sort") << "add,update,sort" << true << false;
        QTest::newRow("delete, header edit, undo") << "delete,header,undo" << true << false;
        QTest::newRow("add, undo: nothing unsaved") << "add,undo" << false << false;
        QTest::newRow("update, the file changed by another program") << "update" << true << true;
    }
    void killedEditorIsRecoveredByteForByte() {
        QFETCH(QString, series);
        QFETCH(bool, unsaved);
        QFETCH(bool, fileChangedMeanwhile);
        PrivateFolders folders;
        const QString folder = folders.Root.path();
        const QString file = folder + u"/rozklad.roz"_s;
        QVERIFY(WriteBytes(file, kFile));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_STATE_HOME"_s, folders.State());
        environment.insert(u"XDG_CONFIG_HOME"_s, folders.Root.filePath(u"config"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"ROZ_RECOVERY_CHILD"_s, series);
        environment.insert(u"ROZ_RECOVERY_FOLDER"_s, folder);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).startsWith("gotowe") ||
                                     child.state() != QProcess::Running,
                                 20000);
        QCOMPARE(child.state(), QProcess::Running);
        child.kill(); // SIGKILL: no destructor, no clean-up
        QVERIFY(child.waitForFinished());
        const QByteArray expected = ReadBytes(folder + u"/expected.roz"_s);
        QVERIFY(!expected.isEmpty());
        QVERIFY2(folders.RecoveryFiles().size() == (unsaved ? 1 : 0),
                 qPrintable(QString::fromUtf8(said) + u" / "_s + folders.RecoveryFiles().join(u' ')));

        QByteArray newer = kFile;
        newer.replace("info Ab", "info Kr");
        if (fileChangedMeanwhile) QVERIFY(WriteBytes(file, newer));

        folders.Apply();
        RecoveryStore store; // outlives the window, whose writer uses it
        WindowFixture fx;
        fx.Form->EnableRecovery(store);
        fx.Fake.ChoiceAnswers = {0};
        fx.Form->OfferRecoveries();
        if (!unsaved) {
            QCOMPARE(Kinds(fx.Fake), QStringList{});
            return;
        }
        QCOMPARE(Kinds(fx.Fake), QStringList{u"choice"_s});
        const QRegularExpression offer(
            u"^Znaleziono niezapisane zmiany rozkładu rozklad\\.roz z \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d\\. Odzyskać\\?$"_s);
        QVERIFY2(offer.match(fx.Fake.Log[0].Text).hasMatch(), qPrintable(fx.Fake.Log[0].Text));
        QCOMPARE(fx.Fake.ChoiceButtons.back(), (QStringList{u"Odzyskaj"_s, u"Odrzuć"_s, u"Później"_s}));

        // The document before the kill: unsaved, under its file's name, the same bytes.
        QVERIFY(fx.Form->Doc->Modified());
        QCOMPARE(fx.Form->Doc->FileName(), file);
        QCOMPARE(SavedText(*fx.Form->Doc), expected);
        // The recovered file is this editor's own now, no longer another's to offer.
        QCOMPARE(folders.RecoveryFiles().size(), 1);
        RecoveryStore other;
        QVERIFY(other.TakeOrphans().empty());

        if (fileChangedMeanwhile) {
            // The file is not the one the killed editor had loaded: "Zapisz" asks, and No keeps it.
            fx.Fake.QuestionAnswers = {true, false};
            fx.Fake.WarningsAnswers = {true};
            fx.Form->Save();
            QCOMPARE(fx.Fake.Log.back().Text,
                     u"Plik rozklad.roz został zmieniony na dysku przez inny program. Nadpisać go?"_s);
            QCOMPARE(ReadBytes(file), newer);
            QVERIFY(fx.Form->Doc->Modified());
            return;
        }
        // "Zapisz" writes it to the file it came from, and the recovery file goes.
        fx.Fake.QuestionAnswers = {true};
        fx.Fake.WarningsAnswers = {true};
        fx.Form->Save();
        QCOMPARE(ReadBytes(file), expected);
        QVERIFY(!fx.Form->Doc->Modified());
        QTRY_COMPARE(folders.RecoveryFiles().size(), 0);
    }

    void rejectedAndPostponedRecoveries() {
        PrivateFolders folders;
        folders.Apply();
        {
            // An editor that stopped leaving its recovery file: its store goes, the file stays.
            RecoveryStore gone;
            RecoveredDocument left;
            left.FileName = "/tmp/inny.roz";
            left.SavedAt = "2026-12-17T05:00:00Z";
            left.Document.Trains = {MakeTrain("5")};
            QVERIFY(WriteBytes(gone.OwnFile(), QByteArray::fromStdString(BuildRecoveryText(left))));
        }
        {
            RecoveryStore store;
            WindowFixture fx;
            fx.Form->EnableRecovery(store);
            fx.Fake.ChoiceAnswers = {2}; // Później
            fx.Form->OfferRecoveries();
            QCOMPARE(Kinds(fx.Fake), QStringList{u"choice"_s});
            QVERIFY(fx.Fake.Log[0].Text.startsWith(u"Znaleziono niezapisane zmiany rozkładu inny.roz z "_s));
            QCOMPARE(fx.Form->Doc->Trains().size(), size_t(0));
            QCOMPARE(folders.RecoveryFiles().size(), 1);
        }
        RecoveryStore store; // outlives the window, whose writer uses it
        WindowFixture fx;
        fx.Form->EnableRecovery(store);
        fx.Fake.ChoiceAnswers = {1}; // Odrzuć
        fx.Form->OfferRecoveries();
        QCOMPARE(Kinds(fx.Fake), QStringList{u"choice"_s});
        QCOMPARE(folders.RecoveryFiles().size(), 0);
        QVERIFY(!fx.Form->Doc->Modified());
    }

    void secondEditorIsToldTheFileIsOpen() {
        PrivateFolders folders;
        folders.Apply();
        const QString file = folders.Root.filePath(u"rozklad.roz"_s);
        QVERIFY(WriteBytes(file, kFile));
        RecoveryStore firstStore;
        WindowFixture first;
        first.Form->EnableRecovery(firstStore);
        first.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        first.Form->Open();
        QCOMPARE(first.Form->Doc->Trains().size(), size_t(3));

        RecoveryStore secondStore;
        WindowFixture second;
        second.Form->EnableRecovery(secondStore);
        // Both run: neither takes the other's recovery file.
        QVERIFY(secondStore.TakeOrphans().empty());
        second.Fake.FileAnswers = {FileDialogAnswer{file, 1}, FileDialogAnswer{file, 1}};
        second.Fake.QuestionAnswers = {false, true};
        second.Form->Open();
        QCOMPARE(Kinds(second.Fake), (QStringList{u"open"_s, u"question"_s}));
        QCOMPARE(
            second.Fake.Log[1].Text,
            u"Plik rozklad.roz jest otwarty w innym oknie edytora. Zmiany zapisane w jednym oknie zastąpią "
            "zmiany zapisane w drugim. Otworzyć go mimo to?"_s);
        QCOMPARE(second.Form->Doc->Trains().size(), size_t(0));
        second.Form->Open(); // "Tak": opened anyway
        QCOMPARE(second.Form->Doc->Trains().size(), size_t(3));

        // Once the first editor has another file, the second, which still has this one open,
        // takes its lock over: a third editor is told too.
        const QString other = folders.Root.filePath(u"inny.roz"_s);
        QVERIFY(WriteBytes(other, kFile));
        first.Fake.FileAnswers = {FileDialogAnswer{other, 1}};
        first.Form->Open();
        QTRY_VERIFY_WITH_TIMEOUT(!secondStore.WaitsForDocumentLock(), 10000);
        RecoveryStore thirdStore;
        WindowFixture third;
        third.Form->EnableRecovery(thirdStore);
        third.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        third.Fake.QuestionAnswers = {false};
        third.Form->Open();
        QCOMPARE(Kinds(third.Fake), (QStringList{u"open"_s, u"question"_s}));

        // With no editor left holding it, the file opens without the question.
        const QString another = folders.Root.filePath(u"jeszcze.roz"_s);
        QVERIFY(WriteBytes(another, kFile));
        second.Fake.FileAnswers = {FileDialogAnswer{another, 1}};
        second.Form->Open();
        third.Fake.Log.clear();
        third.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        third.Form->Open();
        QCOMPARE(Kinds(third.Fake), QStringList{u"open"_s});
    }

    void fileChangedOnDiskWhileOpen_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("load");
        QTest::newRow("rewritten in place, loaded") << "inplace" << false << true;
        QTest::newRow("rewritten in place, kept") << "inplace" << false << false;
        QTest::newRow("replaced by rename, unsaved changes, loaded") << "rename" << true << true;
        QTest::newRow("replaced by rename, unsaved changes, kept") << "rename" << true << false;
        QTest::newRow("deleted") << "delete" << false << false;
    }
    void fileChangedOnDiskWhileOpen() {
        QFETCH(QString, change);
        QFETCH(bool, unsaved);
        QFETCH(bool, load);
        PrivateFolders folders;
        folders.Apply();
        const QString file = folders.Root.filePath(u"rozklad.roz"_s);
        QVERIFY(WriteBytes(file, kFile));
        RecoveryStore store; // outlives the window, whose writer uses it
        WindowFixture fx;
        fx.Form->EnableRecovery(store);
        fx.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        fx.Form->Open();
        if (unsaved) fx.Form->Doc->DeleteTrain();
        const size_t trainsBefore = fx.Form->Doc->Trains().size();
        fx.Fake.Log.clear();

        QByteArray newer = kFile;
        newer.replace("info Ab", "info Kr");
        if (change == u"inplace") {
            QVERIFY(WriteBytes(file, newer));
        } else if (change == u"rename") {
            QVERIFY(WriteBytes(file + u".nowy"_s, newer));
            QCOMPARE(std::rename(QFile::encodeName(file + u".nowy"_s).constData(),
                                 QFile::encodeName(file).constData()),
                     0);
        } else {
            QVERIFY(QFile::remove(file));
        }
        fx.Fake.QuestionAnswers = {load};
        QTRY_COMPARE_WITH_TIMEOUT(fx.Fake.Log.size(), size_t(1), 10000);
        if (change == u"delete") {
            QCOMPARE(fx.Fake.Log[0].Kind, u"message"_s);
            QCOMPARE(fx.Fake.Log[0].Text,
                     u"Plik rozklad.roz został usunięty lub przeniesiony przez inny program. "
                     "Rozkład pozostaje w edytorze; „Zapisz” utworzy plik na nowo."_s);
            QVERIFY(fx.Form->Doc->Modified()); // closing asks now
            return;
        }
        QCOMPARE(fx.Fake.Log[0].Kind, u"question"_s);
        const QString question =
            u"Plik rozklad.roz został zmieniony na dysku przez inny program. Wczytać nową wersję?"_s;
        QCOMPARE(fx.Fake.Log[0].Text,
                 unsaved ? question + u" Niezapisane zmiany w edytorze zostaną utracone; aby je zachować, "
                                      "odpowiedz „Nie” i zapisz rozkład pod inną nazwą („Zapisz jako...”)."_s
                         : question);
        if (load) {
            QCOMPARE(fx.Form->Doc->Header().Station, std::string("Kr"));
            QCOMPARE(fx.Form->Doc->Trains().size(), size_t(3));
            QVERIFY(!fx.Form->Doc->Modified());
            QVERIFY(!fx.Form->Doc->History().canUndo()); // a load: a new history
        } else {
            QCOMPARE(fx.Form->Doc->Header().Station, std::string("Ab"));
            QCOMPARE(fx.Form->Doc->Trains().size(), trainsBefore);
            // The same version is not asked about again; a save over it still asks.
            QTest::qWait(400);
            QCOMPARE(fx.Fake.Log.size(), size_t(1));
            fx.Fake.QuestionAnswers = {true, false};
            fx.Fake.WarningsAnswers = {true};
            fx.Form->Save();
            QCOMPARE(fx.Fake.Log.back().Text,
                     u"Plik rozklad.roz został zmieniony na dysku przez inny program. Nadpisać go?"_s);
            QCOMPARE(ReadBytes(file), newer);
        }
    }

    void comparisonWithTheFileOnDisk() {
        PrivateFolders folders;
        folders.Apply();
        const QString file = folders.Root.filePath(u"rozklad.roz"_s);
        QVERIFY(WriteBytes(file, kFile));
        WindowFixture fx;
        // The entry of menu "Plik" waits for a document that has a file.
        auto* compare = fx.Form->findChild<QAction*>(u"Porownajzplikiemnadysku"_s);
        QVERIFY(compare);
        QCOMPARE(compare->text(), u"Po&równaj z plikiem na dysku"_s);
        QVERIFY(!compare->isEnabled());
        fx.Fake.FileAnswers = {FileDialogAnswer{file, 1}};
        fx.Form->Open();
        QVERIFY(compare->isEnabled());
        fx.Form->Doc->SetCurrentTrain(0);
        TTrain changed = fx.Form->Doc->Trains()[2];
        changed.Departure = "10:06";
        fx.Form->Doc->SetCurrentTrain(2);
        fx.Form->Doc->UpdateTrain(changed);
        fx.Form->Doc->SetCurrentTrain(0);
        fx.Form->Doc->SetHeaderValue(HeaderField::Author, "Anna");

        compare->trigger();
        auto* window = fx.Form->findChild<DiffWindow*>(u"DiffWindow"_s);
        QVERIFY(window && window->isVisible());
        QStringList lines;
        for (int i = 0; i < window->ChangesList->count(); ++i)
            lines << window->ChangesList->item(i)->text();
        QCOMPARE(lines, (QStringList{u"autor: Autor pliku → Anna"_s, u"ROJ 779: odj.: 10:05 → 10:06"_s}));
        // Choosing the train's line (Enter, as a double click does) makes it current.
        window->ChangesList->setCurrentRow(1);
        QTest::keyClick(window->ChangesList, Qt::Key_Return);
        QCOMPARE(fx.Form->Doc->CurrentTrain(), 2);

        // A change of the document leaves the lines, which no longer select: their positions may
        // name other trains now. "Porównaj ponownie" compares the document as it is.
        fx.Form->Doc->SetCurrentTrain(0);
        fx.Form->Doc->DeleteTrain();
        QVERIFY(window->SummaryLabel->text().startsWith(u"Rozkład zmienił się od tego porównania."_s));
        fx.Form->Doc->SetCurrentTrain(0);
        QTest::keyClick(window->ChangesList, Qt::Key_Return);
        QCOMPARE(fx.Form->Doc->CurrentTrain(), 0);
        QTest::mouseClick(window->CompareAgainButton, Qt::LeftButton);
        QCOMPARE(window->ChangesList->count(), 3);
        QVERIFY(window->SummaryLabel->text().startsWith(u"Zmiany od pliku rozklad.roz na dysku"_s));
    }
};

int main(int argc, char** argv) {
    QApplication::setApplicationName(u"zevo-rozklad-test"_s);
    if (qEnvironmentVariableIsSet("ROZ_RECOVERY_CHILD")) {
        QApplication application(argc, argv);
        return RunChild(qEnvironmentVariable("ROZ_RECOVERY_CHILD"),
                        qEnvironmentVariable("ROZ_RECOVERY_FOLDER"));
    }
    QApplication application(argc, argv);
    RecoveryWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "recovery_window_test.moc"
