// The editor's command line: the help and the version without a display, mistakes refused, and
// a timetable named on it opened at start-up exactly as "Wczytaj..." opens a chosen one.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/start.h"
#include "app/window_size.h"
#include "fake_dialogs.h"
#include "qtcore/file_names.h"
#include "ui/main_window.h"

namespace roz {

class StartTest : public QObject {
    Q_OBJECT
  private slots:
    void ArgumentsTable() {
        const struct {
            QStringList arguments;
            bool help, version;
            QString file, error;
        } cases[] = {
            {{}, false, false, {}, {}},
            {{QStringLiteral("plan.roz")}, false, false, QStringLiteral("plan.roz"), {}},
            {{QStringLiteral("--help")}, true, false, {}, {}},
            {{QStringLiteral("-h"), QStringLiteral("plan.roz")}, true, false, QStringLiteral("plan.roz"), {}},
            {{QStringLiteral("--version")}, false, true, {}, {}},
            {{QStringLiteral("-V")}, false, true, {}, {}},
            {{QStringLiteral("-v")}, false, false, {}, QStringLiteral("Nieznana opcja: -v")},
            // Qt's own options pass, with their values, in every form Qt reads them.
            {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("plan.roz")},
             false,
             false,
             QStringLiteral("plan.roz"),
             {}},
            {{QStringLiteral("--style=fusion"), QStringLiteral("-reverse"), QStringLiteral("plan.roz")},
             false,
             false,
             QStringLiteral("plan.roz"),
             {}},
            {{QStringLiteral("-platform")},
             false,
             false,
             {},
             QStringLiteral("Opcja -platform wymaga wartości.")},
            {{QStringLiteral("--bogus=1")}, false, false, {}, QStringLiteral("Nieznana opcja: --bogus")},
            {{QStringLiteral("--"), QStringLiteral("-plan.roz")},
             false,
             false,
             QStringLiteral("-plan.roz"),
             {}},
            {{QStringLiteral("--"), QStringLiteral("--help")}, false, false, QStringLiteral("--help"), {}},
            {{QStringLiteral("--verbose")}, false, false, {}, QStringLiteral("Nieznana opcja: --verbose")},
            {{QStringLiteral("a.roz"), QStringLiteral("b.roz")},
             false,
             false,
             QStringLiteral("a.roz"),
             QStringLiteral("Edytor otwiera jeden plik naraz: b.roz")},
        };
        for (const auto& c : cases) {
            const StartArguments start = ParseStartArguments(c.arguments);
            const QByteArray where = c.arguments.join(QLatin1Char(' ')).toUtf8();
            QVERIFY2(start.Help == c.help, where);
            QVERIFY2(start.Version == c.version, where);
            QVERIFY2(start.File == c.file, where);
            QVERIFY2(start.Error == c.error, where);
        }
    }

    // The help and the version come before the application starts: no display is needed.
    void HelpAndVersionWithoutADisplay() {
        const struct {
            QString argument;
            QByteArray start;
        } cases[] = {
            {QStringLiteral("--help"), "Użycie: zevo-rozklad [OPCJE] [PLIK.roz]\n"},
            {QStringLiteral("--version"), "zevo-rozklad " ROZ_VERSION " (Qt "},
        };
        for (const auto& c : cases) {
            QProcess editor;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
            editor.setProcessEnvironment(environment);
            editor.start(QStringLiteral(ROZ_EDITOR), {c.argument});
            QVERIFY(editor.waitForFinished(30000));
            QCOMPARE(editor.exitCode(), 0);
            QCOMPARE(editor.readAllStandardOutput().left(c.start.size()), c.start);
        }
    }

    // A mistake is reported before the application starts: without a display (a platform
    // that needs one would end the program with Qt's English message and 134) it is the
    // Polish message alone and status 2.
    void MistakeEndsWithStatusTwoBeforeADisplay() {
        QProcess editor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        editor.setProcessEnvironment(environment);
        for (const QString& argument : {QStringLiteral("--verbose"), QStringLiteral("-v")}) {
            editor.start(QStringLiteral(ROZ_EDITOR), {argument});
            QVERIFY(editor.waitForFinished(30000));
            QCOMPARE(editor.exitCode(), 2);
            QCOMPARE(editor.readAllStandardError(),
                     "Nieznana opcja: " + argument.toUtf8() + "\nPomoc: zevo-rozklad --help\n");
        }
    }

    // A name given by its bytes is opened by them, even when it is no UTF-8 or shows U+FFFD
    // itself, whatever else the folder holds.
    void FileNameKeepsItsBytes() {
        for (const std::string name : {"dir/\xb9.roz", "dir/\xef\xbf\xbd.roz"}) {
            const StartArguments start = ParseStartArguments({FileNameFromBytes(name)});
            QVERIFY(start.Error.isEmpty());
            QCOMPARE(FileNamePath(start.File).native(), name);
        }
    }

    // "O programie" names the program's version and, apart from it, the edition in the title.
    void AboutShowsBothVersions() {
        QTemporaryDir folder;
        FakeDialogs fake;
        MainWindow form(fake, folder.filePath(QStringLiteral("szlaki.tmp")));
        QCoreApplication::setApplicationVersion(QStringLiteral(ROZ_VERSION));
        form.ShowAbout();
        QCOMPARE(fake.Log.size(), size_t{1});
        const QString text = fake.Log.front().Text;
        QVERIFY2(text.startsWith(QStringLiteral("zevo-rozklad, wersja " ROZ_VERSION "\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Edytor rozkładu jazdy dla ZEVO (wersja 2014.05.11)")),
                 qPrintable(text));
        QCOMPARE(form.windowTitle(), QStringLiteral("Edytor rozkładu jazdy dla ZEVO (wersja 2014.05.11)"));
    }

    // A readable file: its trains and header in the window, and the file dialogs hold its name
    // as after "Wczytaj...", so "Zapisz" writes it back.
    void OpensTheFileAsWczytajDoes() {
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("PLAN.ROZ"));
        QVERIFY(QFile::copy(QStringLiteral(ROZ_FIXTURES "/file_example.roz"), copy));
        FakeDialogs fake;
        MainWindow form(fake, folder.filePath(QStringLiteral("szlaki.tmp")));

        OpenAtStart(form, copy);

        QVERIFY(fake.Log.empty());
        QVERIFY(!form.Doc->Trains().empty());
        QVERIFY(!form.Doc->Modified());
        QCOMPARE(form.SaveDialog.FileName, copy);
        QCOMPARE(form.OpenDialog.FileName, copy);
        QCOMPARE(form.SaveDialog.FilterIndex, 1);
    }

    // A name given relative to the working folder is kept whole, and a name without ".roz"
    // stands under "*.*" so that "Zapisz jako..." adds nothing to it.
    void RelativeNameWithoutExtension() {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(ROZ_FIXTURES "/file_example.roz"),
                            folder.filePath(QStringLiteral("plan"))));
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        FakeDialogs fake;
        MainWindow form(fake, folder.filePath(QStringLiteral("szlaki.tmp")));
        OpenAtStart(form, QStringLiteral("plan"));
        QDir::setCurrent(before);
        QVERIFY(!form.Doc->Trains().empty());
        QCOMPARE(form.SaveDialog.FileName,
                 QFileInfo(folder.filePath(QStringLiteral("plan"))).absoluteFilePath());
        QCOMPARE(form.SaveDialog.FilterIndex, 2);
    }

    // A missing or unreadable file: the error box, an empty editor and no file name.
    void FileThatCannotBeReadLeavesTheEditorEmpty() {
        QTemporaryDir folder;
        const QString broken = folder.filePath(QStringLiteral("zly.roz"));
        {
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("info Tw 2014\r\nROJ 1 2 3\r\n");
        }
        const struct {
            QString file;
            QString error;
        } cases[] = {
            {folder.filePath(QStringLiteral("brak.roz")), QStringLiteral("Nie znaleziono wybranego pliku.")},
            {broken, {}},
        };
        for (const auto& c : cases) {
            FakeDialogs fake;
            MainWindow form(fake, folder.filePath(QStringLiteral("szlaki.tmp")));
            OpenAtStart(form, c.file);
            QCOMPARE(fake.Log.size(), size_t(1));
            QCOMPARE(fake.Log.front().Kind, QStringLiteral("error"));
            if (!c.error.isEmpty()) QCOMPARE(fake.Log.front().Text, c.error);
            QVERIFY(form.Doc->Trains().empty());
            QVERIFY(form.SaveDialog.FileName.isEmpty());
            QVERIFY(!form.Doc->Modified());
        }
    }

    // The size the user left the main window at comes back at the next start, within the
    // smallest size and the screen; without a stored size the start-up size stays.
    void WindowSizeTable() {
        QTemporaryDir folder;
        FakeDialogs fake;
        MainWindow fresh(fake, folder.filePath(QStringLiteral("szlaki.tmp")));
        const QSize screen = fresh.screen()->availableGeometry().size();
        const QSize startSize = fresh.size();
        const struct {
            const char* name;
            QSize left; // the size at the end of the last run, invalid for a first start
            QSize expected;
        } cases[] = {
            {"first start", QSize(), startSize},
            {"chosen size", QSize(640, 520), QSize(640, 520)},
            {"beyond the screen", screen + QSize(500, 500), screen},
        };
        for (const auto& c : cases) {
            QSettings settings(folder.filePath(QStringLiteral("%1.conf").arg(QLatin1String(c.name))),
                               QSettings::IniFormat);
            if (c.left.isValid()) {
                MainWindow last(fake, folder.filePath(QStringLiteral("szlaki.tmp")));
                last.setMinimumSize(1, 1); // as if the settings came from elsewhere
                last.resize(c.left);
                RememberWindowSize(last, settings);
            }
            MainWindow next(fake, folder.filePath(QStringLiteral("szlaki.tmp")));
            RestoreWindowSize(next, settings);
            QVERIFY2(next.size() == c.expected, c.name);
            QVERIFY2(!next.isMaximized(), c.name);
        }
    }
};

} // namespace roz

QTEST_MAIN(roz::StartTest)
#include "start_test.moc"
