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
            {{QStringLiteral("-v")}, false, true, {}, {}},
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

    void MistakeEndsWithStatusTwo() {
        QProcess editor;
        editor.start(QStringLiteral(ROZ_EDITOR), {QStringLiteral("--verbose")});
        QVERIFY(editor.waitForFinished(30000));
        QCOMPARE(editor.exitCode(), 2);
        // Qt may remark on the environment first; the message is the last thing written.
        QVERIFY(editor.readAllStandardError().endsWith(
            "Nieznana opcja: --verbose\nPomoc: zevo-rozklad --help\n"));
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
