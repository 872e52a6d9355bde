// Reading the editor's command line and opening the timetable it names.
#include "app/start.h"

#include <QFileInfo>

#include "ui/main_window.h"

namespace roz {

namespace {

// Qt's own options, which QApplication takes from the command line itself; it reads them with
// one dash or two, and the value after the option or after "=".
struct QtOption {
    const char* Name;
    bool TakesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowicon", true},
    {"icon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"visual", true},
    {"reverse", false},
    {"nograb", false},
    {"dograb", false},
    {"widgetcount", false},
    {"sync", false},
};

const QtOption* QtOptionNamed(const QString& name) {
    for (const QtOption& option : kQtOptions)
        if (name == QLatin1String(option.Name)) return &option;
    return nullptr;
}

} // namespace

StartArguments ParseStartArguments(const QStringList& arguments) {
    StartArguments start;
    const auto fail = [&](const QString& error) {
        if (start.Error.isEmpty()) start.Error = error;
    };
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool option = !optionsEnd && argument.startsWith(QLatin1Char('-')) && argument.size() > 1;
        if (!option) {
            if (start.File.isEmpty())
                start.File = argument;
            else
                fail(QStringLiteral("Edytor otwiera jeden plik naraz: %1").arg(argument));
        } else if (argument == QStringLiteral("--")) {
            optionsEnd = true;
        } else if (argument == QStringLiteral("-h") || argument == QStringLiteral("--help")) {
            start.Help = true;
        } else if (argument == QStringLiteral("-V") || argument == QStringLiteral("--version")) {
            start.Version = true;
        } else {
            const QString written = argument.section(QLatin1Char('='), 0, 0);
            const QtOption* qt = QtOptionNamed(written.mid(written.startsWith(QStringLiteral("--")) ? 2 : 1));
            if (!qt)
                fail(QStringLiteral("Nieznana opcja: %1").arg(written));
            else if (qt->TakesValue && !argument.contains(QLatin1Char('=')) && ++i >= arguments.size())
                fail(QStringLiteral("Opcja %1 wymaga wartości.").arg(written));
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
                          "  -V, --version  wypisuje wersję programu\n"
                          "\n"
                          "Przyjmuje też opcje biblioteki Qt, np. -platform i -style.\n"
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
