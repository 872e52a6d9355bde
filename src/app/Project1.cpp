// The program: initialises the application, creates the three windows and runs the loop.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zevo-rozklad"));

    // Qt's own texts (Tak, Nie, OK, Anuluj, the colour and file dialogs) in Polish. The
    // default locale stays the user's: the warnings use its decimal separator.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    roz::QtDialogs dialogs;
    roz::TForm1 form1(dialogs);
    dialogs.SetParent(&form1);

    // Hidden until the chart is first drawn; owned by the main window, so it stays above it.
    roz::TForm2 form2(&form1);
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    form1.AttachChartWindow(&form2);

    roz::TForm3 form3;
    form3.setAttribute(Qt::WA_QuitOnClose, false);
    dialogs.SetWarningsWindow(&form3);

    form1.show();
    return QApplication::exec();
}
