// Reading the editor's command line and opening the timetable it names.
#include "app/start.h"

#include <QFileInfo>

#include "ui/main_window.h"

namespace roz {

StartArguments ParseStartArguments(const QStringList& arguments) {
    StartArguments start;
    bool optionsEnd = false;
    for (const QString& argument : arguments) {
        if (!optionsEnd && argument == QStringLiteral("--")) {
            optionsEnd = true;
        } else if (!optionsEnd &&
                   (argument == QStringLiteral("-h") || argument == QStringLiteral("--help"))) {
            start.Help = true;
        } else if (!optionsEnd &&
                   (argument == QStringLiteral("-v") || argument == QStringLiteral("--version"))) {
            start.Version = true;
        } else if (!optionsEnd && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (start.Error.isEmpty()) start.Error = QStringLiteral("Nieznana opcja: %1").arg(argument);
        } else if (start.File.isEmpty()) {
            start.File = argument;
        } else if (start.Error.isEmpty()) {
            start.Error = QStringLiteral("Edytor otwiera jeden plik naraz: %1").arg(argument);
        }
    }
    return start;
}

QString StartHelp() {
    return QStringLiteral("Użycie: zevo-rozklad [OPCJE] [PLIK.roz]\n"
                          "Edytor rozkładu jazdy jednej stacji dla symulatora ZEVO.\n"
                          "\n"
                          "  PLIK.roz       rozkład wczytywany przy starcie, tak jak przez \"Wczytaj...\"\n"
                          "  -h, --help     wypisuje tę pomoc\n"
                          "  -v, --version  wypisuje wersję programu\n"
                          "\n"
                          "Praca wsadowa na wielu plikach (sprawdzanie, lista, wykres, zapis): roz --help\n");
}

QString VersionText() {
    return QStringLiteral("zevo-rozklad %1 (Qt %2)\n")
        .arg(QStringLiteral(ROZ_VERSION), QString::fromLatin1(qVersion()));
}

void OpenAtStart(MainWindow& form, const QString& file) {
    // The filter entry the open dialog would have shown the file under: "*.roz" for a name
    // ending so, else all files, so that "Zapisz jako..." treats the name as after "Wczytaj...".
    const int filter = file.endsWith(QStringLiteral(".roz"), Qt::CaseInsensitive) ? 1 : 2;
    const QString absolute = QFileInfo(file).absoluteFilePath();
    form.Guarded([&] { form.OpenTimetable(absolute, filter); });
}

} // namespace roz
