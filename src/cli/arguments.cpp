// Parsing roz's command line by hand, so that every message and help text is Polish.
#include "cli/arguments.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace roz::cli {
namespace {

struct CommandInfo {
    Command command;
    const char* name;
    int minFiles;
    int maxFiles; // -1: no limit
};

constexpr std::array<CommandInfo, 7> kCommands = {{
    {Command::Check, "check", 1, -1},
    {Command::Conflicts, "conflicts", 1, -1},
    {Command::List, "list", 1, 1},
    {Command::Chart, "chart", 1, 1},
    {Command::Tracks, "tracks", 1, 1},
    {Command::Resave, "resave", 2, 2},
    {Command::Diff, "diff", 2, 2},
}};

const CommandInfo& InfoOf(Command command) {
    for (const CommandInfo& info : kCommands)
        if (info.command == command) return info;
    return kCommands[0];
}

// An argument as a message quotes it: its first 60 characters and "…" when longer.
QString Quoted(const QString& argument) {
    constexpr qsizetype kLongest = 60;
    if (argument.size() <= kLongest) return argument;
    const qsizetype cut = argument[kLongest - 1].isHighSurrogate() ? kLongest - 1 : kLongest;
    return argument.left(cut) + u'…';
}

[[noreturn]] void Fail(const QString& message) {
    throw UsageError((message + u"\nPomoc: roz --help"_s).toStdString());
}

bool Accepts(Command command, const QString& option) {
    if (option == u"--route")
        return command == Command::Check || command == Command::Conflicts || command == Command::Chart;
    if (option == u"--unsorted") return command == Command::Check || command == Command::Conflicts;
    if (option == u"--segments") return command == Command::Chart;
    if (option == u"-o" || option == u"--format" || option == u"--pages")
        return command == Command::Chart || command == Command::Tracks;
    return false;
}

QString FilesMessage(const CommandInfo& info) {
    switch (info.command) {
    case Command::Check:
        return u"Komenda check wymaga co najmniej jednego pliku."_s;
    case Command::Conflicts:
        return u"Komenda conflicts wymaga co najmniej jednego pliku."_s;
    case Command::Resave:
        return u"Komenda resave wymaga dwóch plików: WEJŚCIE i WYJŚCIE."_s;
    case Command::Diff:
        return u"Komenda diff wymaga dwóch plików: STARY i NOWY."_s;
    default:
        return u"Komenda %1 wymaga dokładnie jednego pliku."_s.arg(QString::fromLatin1(info.name));
    }
}

} // namespace

Options ParseArguments(const QStringList& arguments) {
    Options options;
    if (arguments.size() == 1 && (arguments.front() == u"--version" || arguments.front() == u"-V")) {
        options.version = true;
        return options;
    }
    qsizetype i = 0;
    if (!arguments.isEmpty() && !arguments.front().startsWith(u'-')) {
        for (const CommandInfo& info : kCommands)
            if (arguments.front() == QLatin1String(info.name)) options.command = info.command;
        if (!options.command) Fail(u"Nieznana komenda: %1"_s.arg(Quoted(arguments.front())));
        i = 1;
    }
    bool optionsEnded = false;
    for (; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            options.files.append(argument);
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        if (argument == u"--help" || argument == u"-h") {
            options.help = true;
            return options;
        }
        if (!options.command) Fail(u"Najpierw podaj komendę, potem opcję %1."_s.arg(Quoted(argument)));
        std::optional<QString> inlineValue;
        if (argument.startsWith(u"--") && argument.contains(u'=')) {
            const qsizetype equals = argument.indexOf(u'=');
            inlineValue = argument.mid(equals + 1);
            argument.truncate(equals);
        }
        const bool known = argument == u"--route" || argument == u"--unsorted" || argument == u"--segments" ||
                           argument == u"-o" || argument == u"--format" || argument == u"--pages";
        if (!known) Fail(u"Nieznana opcja: %1"_s.arg(Quoted(argument)));
        if (!Accepts(*options.command, argument))
            Fail(u"Opcja %1 nie dotyczy komendy %2."_s.arg(argument,
                                                           QLatin1String(InfoOf(*options.command).name)));
        const bool takesValue =
            argument == u"--route" || argument == u"-o" || argument == u"--format" || argument == u"--pages";
        if (!takesValue) {
            if (inlineValue) Fail(u"Opcja %1 nie przyjmuje wartości."_s.arg(argument));
            (argument == u"--unsorted" ? options.unsorted : options.segments) = true;
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size()) Fail(u"Opcja %1 wymaga wartości."_s.arg(argument));
            inlineValue = arguments[++i];
        }
        if (argument == u"--route")
            options.route = *inlineValue;
        else if (argument == u"-o")
            options.image = *inlineValue;
        else if (argument == u"--format")
            options.format = *inlineValue;
        else
            options.pages = *inlineValue;
    }
    if (!options.command) Fail(u"Podaj komendę: check, conflicts, list, chart, tracks, resave lub diff."_s);
    const CommandInfo& info = InfoOf(*options.command);
    const auto count = options.files.size();
    if (count < info.minFiles || (info.maxFiles >= 0 && count > info.maxFiles)) Fail(FilesMessage(info));
    if (options.command == Command::Chart && !options.segments && !options.image)
        Fail(u"Komenda chart wymaga opcji --segments lub -o OBRAZ."_s);
    if (options.format) {
        const QString format = options.format->toLower();
        if (format != u"bmp" && format != u"png" && format != u"svg" && format != u"pdf")
            Fail(u"Nieznany format: %1 (do wyboru: bmp, png, svg, pdf)."_s.arg(Quoted(*options.format)));
        if (!options.image) Fail(u"Opcja --format wymaga opcji -o PLIK."_s);
    }
    if (options.pages) {
        const QString pages = options.pages->toLower();
        if (pages != u"a4" && pages != u"a3" && pages != u"jedna")
            Fail(u"Nieznany podział na strony: %1 (do wyboru: a4, a3, jedna)."_s.arg(Quoted(*options.pages)));
        if (!options.format || options.format->toLower() != u"pdf")
            Fail(u"Opcja --pages dotyczy tylko formatu pdf."_s);
    }
    return options;
}

QString GeneralHelp() {
    return u"Użycie: roz KOMENDA [OPCJE] PLIK...\n"
           "Praca wsadowa na rozkładach jazdy ZEVO (pliki .roz) z logiką edytora.\n"
           "\n"
           "Komendy:\n"
           "  check      sprawdza rozkłady tak jak edytor przed zapisem i wypisuje ostrzeżenia\n"
           "  conflicts  wypisuje konflikty na torach stacyjnych i szlakowych\n"
           "  list       wypisuje listę pociągów\n"
           "  chart      rysuje wykres ruchu (odcinki lub obraz BMP, PNG, SVG, PDF)\n"
           "  tracks     rysuje zajętość torów stacji (lista postojów lub obraz)\n"
           "  resave     wczytuje rozkład i zapisuje go tak jak edytor\n"
           "  diff       wypisuje różnice między dwoma rozkładami\n"
           "\n"
           "Opis komendy: roz KOMENDA --help; wersja: roz --version\n"
           "Kod wyjścia: 0 powodzenie, 1 ostrzeżenia (check), konflikty (conflicts) lub różnice (diff),\n"
           "2 błąd.\n"_s;
}

QString CommandHelp(Command command) {
    switch (command) {
    case Command::Check:
        return u"Użycie: roz check [--route DEFINICJA] [--unsorted] PLIK...\n"
               "Wczytuje pliki tak jak edytor, sprawdza je tak jak przed zapisem i wypisuje\n"
               "ostrzeżenia, po jednym w wierszu, posortowane jak w oknie ostrzeżeń.\n"
               "\n"
               "  --route DEFINICJA  definicja szlaku, np. Sl,5;Ls,4,Bk,5; bez niej ta, którą\n"
               "                     edytor pokazałby po wczytaniu pliku (szlaki.tmp edytora)\n"
               "  --unsorted         ostrzeżenia w kolejności sprawdzania\n"
               "\n"
               "Przy kilku plikach każdy wiersz zaczyna się od nazwy pliku i \": \".\n"
               "Znaki sterujące i \\ z pól rozkładu są wypisywane jako \\t, \\n, \\r, \\\\ i \\xNN\n"
               "(np. \\x1b), więc ostrzeżenie zajmuje zawsze jeden wiersz.\n"
               "Kod wyjścia: 0 bez ostrzeżeń, 1 są ostrzeżenia, 2 plik nie dał się wczytać\n"
               "(najgorszy z wyników wszystkich plików).\n"_s;
    case Command::Conflicts:
        return u"Użycie: roz conflicts [--route DEFINICJA] [--unsorted] PLIK...\n"
               "Wczytuje pliki tak jak edytor i wypisuje konflikty, po jednym w wierszu,\n"
               "posortowane jak w oknie ostrzeżeń na bieżąco:\n"
               "- dwa pociągi na jednym torze stacyjnym w tym samym czasie,\n"
               "- dwa pociągi, których linie na wykresie ruchu spotykają się na jednym\n"
               "  torze szlakowym (jazda naprzeciw siebie lub wyprzedzanie).\n"
               "\n"
               "  --route DEFINICJA  definicja szlaku, np. Sl,5;Ls,4,Bk,5; bez niej ta, którą\n"
               "                     edytor pokazałby po wczytaniu pliku (szlaki.tmp edytora)\n"
               "  --unsorted         konflikty w kolejności wyszukiwania\n"
               "\n"
               "Przy kilku plikach każdy wiersz zaczyna się od nazwy pliku i \": \".\n"
               "Kod wyjścia: 0 bez konfliktów, 1 są konflikty, 2 plik nie dał się wczytać\n"
               "lub definicja szlaku nie daje wykresu (najgorszy z wyników wszystkich plików).\n"_s;
    case Command::List:
        return u"Użycie: roz list PLIK\n"
               "Wypisuje listę pociągów jak w oknie edytora: wiersz nagłówków, potem jeden\n"
               "wiersz na pociąg, dziesięć kolumn rozdzielonych tabulatorem.\n"
               "Znaki sterujące i \\ z pól są wypisywane jako \\t, \\n, \\r, \\\\ i \\xNN (np. \\x1b),\n"
               "więc każdy pociąg to jeden wiersz o dokładnie dziesięciu kolumnach.\n"
               "Kod wyjścia: 0 powodzenie, 2 błąd.\n"_s;
    case Command::Chart:
        return u"Użycie: roz chart [--route DEFINICJA] [--segments] [-o OBRAZ [--format FORMAT]] PLIK\n"
               "Rysuje wykres ruchu tak jak przycisk \"Wykres ruchu\" edytora.\n"
               "\n"
               "  --route DEFINICJA  definicja szlaku; bez niej ta, którą edytor pokazałby\n"
               "                     po wczytaniu pliku (szlaki.tmp edytora)\n"
               "  --segments         wypisuje odcinki linii pociągów: X1 Y1 X2 Y2 NrPociągu\n"
               "                     (pozycja pociągu w rozkładzie, od 0)\n"
               "  -o OBRAZ           zapisuje obraz jako 24-bitowy BMP; bez \".bmp\" w nazwie\n"
               "                     dopisuje \".bmp\"\n"
               "  --format FORMAT    bmp (domyślnie), png, svg albo pdf; bez rozszerzenia\n"
               "                     w nazwie dopisuje je\n"
               "  --pages PODZIAŁ    dla pdf: a4 (domyślnie), a3 albo jedna (jedna wysoka\n"
               "                     strona); nazwy posterunków i godziny na każdej stronie\n"
               "\n"
               "Działa bez ekranu (platforma offscreen, gdy QT_QPA_PLATFORM nie jest ustawione).\n"
               "Kod wyjścia: 0 powodzenie, 2 błąd.\n"_s;
    case Command::Tracks:
        return u"Użycie: roz tracks [-o OBRAZ] [--format FORMAT] [--pages PODZIAŁ] PLIK\n"
               "Zajętość torów stacji: jeden wiersz na tor, jeden pasek na pociąg od przyjazdu\n"
               "do odjazdu, nakładające się postoje na czerwono.\n"
               "\n"
               "Bez -o wypisuje postoje: tor, numer pociągu, pozycja pociągu (od 0), od, do,\n"
               "rozdzielone tabulatorem; konflikty w wierszach zaczynających się od \"konflikt\".\n"
               "  -o OBRAZ           zapisuje obraz; bez rozszerzenia w nazwie dopisuje je\n"
               "  --format FORMAT    png (domyślnie), bmp, svg albo pdf\n"
               "  --pages PODZIAŁ    dla pdf: a4 (domyślnie), a3 albo jedna\n"
               "\n"
               "Kod wyjścia: 0 powodzenie, 2 błąd.\n"_s;
    case Command::Resave:
        return u"Użycie: roz resave WEJŚCIE WYJŚCIE\n"
               "Wczytuje WEJŚCIE tak jak edytor i zapisuje WYJŚCIE tak jak zapis edytora\n"
               "(ta sama postać nagłówka, 49 pól w wierszu, CR LF), bez sprawdzania i bez pytań.\n"
               "Plik jest zapisywany w całości albo wcale.\n"
               "Kod wyjścia: 0 powodzenie, 2 błąd (nic nie zostaje zapisane).\n"_s;
    case Command::Diff:
        return u"Użycie: roz diff STARY NOWY\n"
               "Wypisuje różnice między dwoma rozkładami, po jednej w wierszu: zmienione pola\n"
               "nagłówka, pociągi dodane, usunięte, przesunięte i każde zmienione pole pociągu\n"
               "(np. \"ROJ 10014: odj.: 6:08 → 6:10\"). Pociągi są dobierane w pary po rodzaju\n"
               "i numerze, powtórzone numery po kolei; sortowanie to jeden wiersz\n"
               "\"kolejność pociągów zmieniona\". /dev/null oznacza pusty plik (nowy lub usunięty\n"
               "plik w git difftool).\n"
               "Kod wyjścia: 0 rozkłady równe, 1 są różnice, 2 błąd.\n"_s;
    }
    return GeneralHelp();
}

} // namespace roz::cli
