// The program: initialises the application, creates the three windows and runs the loop.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/Unit1.h"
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

    // The chart window takes this place once it exists; hidden until the chart is drawn.
    QWidget form2;
    form2.setObjectName(QStringLiteral("Form2"));
    form2.setWindowTitle(QStringLiteral("Wykres ruchu"));
    form2.setAttribute(Qt::WA_QuitOnClose, false);

    roz::TForm3 form3;
    form3.setAttribute(Qt::WA_QuitOnClose, false);

    form1.show();
    return QApplication::exec();
}
