// The program: reads its command line, initialises the application, creates the three windows,
// opens the timetable it was given and runs the loop.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "app/start.h"
#include "app/window_size.h"
#include "file/atomic_file.h"
#include "qtcore/file_names.h"
#include "ui/chart_window.h"
#include "ui/main_window.h"
#include "ui/save_warnings_window.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
}

} // namespace

int main(int argc, char* argv[]) {
    // The command line is read before the application starts: the help, the version and a
    // mistake need no display. The file keeps the bytes it was given.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << roz::FileNameFromBytes(argv[i]);
    const roz::StartArguments start = roz::ParseStartArguments(raw);
    if (start.Help || start.Version) {
        Print(stdout, start.Help ? roz::StartHelp() : roz::VersionText());
        return 0;
    }
    if (!start.Error.isEmpty()) {
        Print(stderr, start.Error + QStringLiteral("\nPomoc: zevo-rozklad --help\n"));
        return 2;
    }

    // A signal that ends the editor during a save leaves no temporary file, and a save over
    // the file-size limit fails with a message.
    roz::InstallSaveSignalHandlers();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zevo-rozklad"));
    QApplication::setOrganizationName(QStringLiteral("zevo-rozklad"));
    QApplication::setApplicationVersion(QStringLiteral(ROZ_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("pl.zevo.rozklad"));

    // Qt's own texts (Tak, Nie, OK, Anuluj, the colour and file dialogs) in Polish. The
    // default locale stays the user's: the warnings use its decimal separator.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // Outlives the window, whose recovery writer writes into it until the window is gone.
    roz::RecoveryStore recovery;
    roz::QtDialogs dialogs;
    roz::MainWindow window(dialogs);
    dialogs.SetParent(&window);

    // Hidden until the chart is first drawn; owned by the main window, so it stays above it.
    roz::ChartWindow chart(&window);
    chart.setAttribute(Qt::WA_QuitOnClose, false);
    chart.RememberZoom = true;
    chart.RestoreZoom();
    window.AttachChartWindow(&chart);

    roz::SaveWarningsWindow saveWarnings;
    saveWarnings.setAttribute(Qt::WA_QuitOnClose, false);
    dialogs.SetWarningsWindow(&saveWarnings);

    // Settings live in the user's configuration folder (~/.config/zevo-rozklad/).
    QSettings settings;
    roz::RestoreWindowSize(window, settings);
    window.EnableRecovery(recovery);
    window.show();
    // Once the loop runs, so that the questions stand over the shown window: first the work of
    // editors that stopped, then the file of the command line, unless a recovered document,
    // which has no other copy, is in the window now.
    QTimer::singleShot(0, &window, [&] {
        window.OfferRecoveries();
        if (!start.File.isEmpty() && !window.Doc->Modified()) roz::OpenAtStart(window, start.File);
    });
    const int status = QApplication::exec();
    roz::RememberWindowSize(window, settings);
    return status;
}
