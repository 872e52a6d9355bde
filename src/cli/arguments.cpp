// Parsing roz's command line by hand, so that every message and help text is Polish.
#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cli/output.h"

namespace roz::cli {
namespace {

// One row of the command table: the enum value, the word typed on the command line, and the bounds
// on the file count that ParseArguments checks after the loop.
struct CommandInfo {
    Command command;
    const char* name;
    int minFiles;
    int maxFiles; // -1: no limit
};

// The table has one row for each of the seven Command values. ParseArguments scans it by name, and
// InfoOf scans it by value. Check and conflicts take one file or more (maxFiles -1). List, chart
// and tracks take exactly one file, and resave and diff take exactly two.
constexpr std::array<CommandInfo, 7> kCommands = {{
    {Command::Check, "check", 1, -1},
    {Command::Conflicts, "conflicts", 1, -1},
    {Command::List, "list", 1, 1},
    {Command::Chart, "chart", 1, 1},
    {Command::Tracks, "tracks", 1, 1},
    {Command::Resave, "resave", 2, 2},
    {Command::Diff, "diff", 2, 2},
}};

// Linear search by value. Every Command value has a row, so the fallback to the first row is
// reached only for a value outside the enum.
const CommandInfo& InfoOf(Command command) {
    for (const CommandInfo& info : kCommands)
        if (info.command == command) return info;
    return kCommands[0];
}

// Every usage error ends with a line that points to the help. Being [[noreturn]] lets callers use
// Fail as a plain statement after a failed check, with no return after it.
[[noreturn]] void Fail(const std::string& message) {
    throw UsageError(message + "\nPomoc: roz --help");
}

bool StartsWith(const std::string& text, std::string_view start) {
    return text.starts_with(start);
}

// Lower case of the ASCII letters: enough for names compared with ASCII words.
std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Called only for names already found in ParseArguments' list of known options, so the last line
// only ever sees --label, which every command accepts. For example, --segments passes only for
// chart, and --format passes for every command except resave.
bool Accepts(Command command, const std::string& option) {
    if (option == "--route")
        return command == Command::Check || command == Command::Conflicts || command == Command::Chart;
    if (option == "--unsorted") return command == Command::Check || command == Command::Conflicts;
    if (option == "--segments") return command == Command::Chart;
    if (option == "-o" || option == "--pages") return command == Command::Chart || command == Command::Tracks;
    if (option == "--format") return command != Command::Resave;
    return option == "--label";
}

// The commands whose output --format json writes as JSON.
bool WritesJson(Command command) {
    // True for check, conflicts, list, tracks and diff.
    return command != Command::Chart && command != Command::Resave;
}

// Checks --format: a picture's format for chart and for tracks with -o, json or tekst for the
// commands that print lines.
void ReadFormat(Options& options) {
    // Lower case is used only for comparing. options.format keeps the text as typed, so the error
    // below quotes what the user wrote.
    const std::string format = AsciiLower(*options.format);
    const Command command = *options.command;
    const bool picture = format == "bmp" || format == "png" || format == "svg" || format == "pdf";
    // A picture format stays in options.format for the command to read later. It needs -o, because
    // there is no file to write otherwise.
    if (picture && (command == Command::Chart || command == Command::Tracks)) {
        if (!options.image) Fail("Opcja --format wymaga opcji -o PLIK.");
        return;
    }
    // The text formats are turned into the json flag, and options.format is emptied, so afterwards
    // options.format names only a picture's format. For example, "roz tracks --format JSON PLIK"
    // leaves json true and format empty. A picture format given to list, or json given to chart,
    // falls through to the error below.
    if ((format == "json" || format == "tekst") && WritesJson(command)) {
        if (options.image) Fail("Opcja --format " + format + " nie dotyczy obrazu (-o).");
        options.json = format == "json";
        options.format.reset();
        return;
    }
    // The choices shown depend on the command. For example, "roz list --format png" lists only
    // "tekst, json".
    const char* choices = command == Command::Chart    ? "bmp, png, svg, pdf"
                          : command == Command::Tracks ? "png, bmp, svg, pdf, json, tekst"
                                                       : "tekst, json";
    Fail("Nieznany format: " + Quoted(*options.format) + " (do wyboru: " + choices + ").");
}

// The message for a wrong file count. The default case covers list, chart and tracks, whose bounds
// are both one.
std::string FilesMessage(const CommandInfo& info) {
    switch (info.command) {
    case Command::Check:
        return "Komenda check wymaga co najmniej jednego pliku.";
    case Command::Conflicts:
        return "Komenda conflicts wymaga co najmniej jednego pliku.";
    case Command::Resave:
        return "Komenda resave wymaga dwóch plików: WEJŚCIE i WYJŚCIE.";
    case Command::Diff:
        return "Komenda diff wymaga dwóch plików: STARY i NOWY.";
    default:
        return "Komenda " + std::string(info.name) + " wymaga dokładnie jednego pliku.";
    }
}

} // namespace

// Fails by throwing UsageError through Fail, and returns early for --version and for help.
Options ParseArguments(const std::vector<std::string>& arguments) {
    Options options;
    // --version counts only as the sole argument. After a command it is reported as an unknown
    // option, and before other arguments it is an option with no command.
    if (arguments.size() == 1 && (arguments.front() == "--version" || arguments.front() == "-V")) {
        options.version = true;
        return options;
    }
    std::size_t i = 0;
    // The first argument is the command unless it starts with '-'. That lets "roz --help" come
    // back with no command, and in that case a leading "-" becomes a file.
    if (!arguments.empty() && !StartsWith(arguments.front(), "-")) {
        for (const CommandInfo& info : kCommands)
            if (arguments.front() == info.name) options.command = info.command;
        if (!options.command) Fail("Nieznana komenda: " + Quoted(arguments.front()));
        i = 1;
    }
    // After "--", every argument is a file, even one that starts with '-'.
    bool optionsEnded = false;
    for (; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // A lone "-" (standard input) and anything without a leading '-' is a file, so files and
        // options may come in any order.
        if (optionsEnded || argument == "-" || !StartsWith(argument, "-")) {
            options.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Help returns at once, skipping every later check. A command seen before it stays set, so
        // the caller can show that command's help.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        }
        // Options are checked against the command, so the command must come first.
        if (!options.command) Fail("Najpierw podaj komendę, potem opcję " + Quoted(argument) + ".");
        std::optional<std::string> inlineValue;
        // Only long options split at the first '='. "--format=png" becomes "--format" with the
        // value "png", and "--label=a=b" gets the value "a=b". "-o=x" keeps its text and fails as
        // an unknown option.
        if (const std::size_t equals = argument.find('=');
            StartsWith(argument, "--") && equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
            argument.resize(equals);
        }
        const bool known = argument == "--route" || argument == "--unsorted" || argument == "--segments" ||
                           argument == "-o" || argument == "--format" || argument == "--pages" ||
                           argument == "--label";
        if (!known) Fail("Nieznana opcja: " + Quoted(argument));
        if (!Accepts(*options.command, argument))
            Fail("Opcja " + argument + " nie dotyczy komendy " + InfoOf(*options.command).name + ".");
        // --unsorted and --segments are the only flags; every other known option needs a value.
        const bool takesValue = argument != "--unsorted" && argument != "--segments";
        if (!takesValue) {
            if (inlineValue) Fail("Opcja " + argument + " nie przyjmuje wartości.");
            (argument == "--unsorted" ? options.unsorted : options.segments) = true;
            continue;
        }
        if (!inlineValue) {
            // The next argument is taken as the value even if it starts with '-'. For example, "-o
            // --unsorted" names the picture "--unsorted".
            if (i + 1 >= arguments.size()) Fail("Opcja " + argument + " wymaga wartości.");
            inlineValue = arguments[++i];
        }
        // A repeated option overwrites the earlier value, except --label, which accumulates in
        // order.
        if (argument == "--route")
            options.route = *inlineValue;
        else if (argument == "-o")
            options.image = *inlineValue;
        else if (argument == "--format")
            options.format = *inlineValue;
        else if (argument == "--label")
            options.labels.push_back(*inlineValue);
        else
            options.pages = *inlineValue;
    }
    // Reached only when no help was requested, so a missing command is reported only here.
    if (!options.command) Fail("Podaj komendę: check, conflicts, list, chart, tracks, resave lub diff.");
    const CommandInfo& info = InfoOf(*options.command);
    const auto count = static_cast<int>(options.files.size());
    // For example, diff with one file fails because 1 < 2. Check with ten files passes because
    // maxFiles is -1.
    if (count < info.minFiles || (info.maxFiles >= 0 && count > info.maxFiles)) Fail(FilesMessage(info));
    // Chart with neither --segments nor -o would produce no output.
    if (options.command == Command::Chart && !options.segments && !options.image)
        Fail("Komenda chart wymaga opcji --segments lub -o OBRAZ.");
    for (const std::string& file : options.files)
        if (file.empty()) Fail("Pusta nazwa pliku.");
    if (options.image && options.image->empty()) Fail("Opcja -o: pusta nazwa pliku.");
    // Counts only arguments exactly equal to "-", including any given after "--".
    if (std::count(options.files.begin(), options.files.end(), "-") > 1)
        Fail("Standardowe wejście (-) można czytać tylko raz.");
    // files[1] exists here because the count check above made resave have exactly two files.
    if (options.command == Command::Resave && options.files[1] == "-")
        Fail("Komenda resave zapisuje plik, nie standardowe wyjście: podaj nazwę pliku WYJŚCIE.");
    // Labels pair with files by position, so there may be fewer labels than files but not more.
    if (options.labels.size() > options.files.size()) Fail("Opcji --label jest więcej niż plików.");
    // Runs after the loop so that ReadFormat knows whether -o was given, whatever the order of the
    // options.
    if (options.format) ReadFormat(options);
    // The value is checked first, then the format. Because ReadFormat empties options.format for
    // json and tekst, "--format json --pages a4" fails here.
    if (options.pages) {
        const std::string pages = AsciiLower(*options.pages);
        if (pages != "a4" && pages != "a3" && pages != "jedna")
            Fail("Nieznany podział na strony: " + Quoted(*options.pages) + " (do wyboru: a4, a3, jedna).");
        if (!options.format || AsciiLower(*options.format) != "pdf")
            Fail("Opcja --pages dotyczy tylko formatu pdf.");
    }
    return options;
}

std::string GeneralHelp() {
    return "Użycie: roz KOMENDA [OPCJE] PLIK...\n"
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
           "Każdy wiersz, który dotyczy pliku, zaczyna się od jego nazwy i \":\" (\"PLIK: \"\n"
           "albo \"PLIK:WIERSZ: \"), przy jednym pliku tak jak przy wielu. \"-\" zamiast pliku\n"
           "czyta rozkład ze standardowego wejścia; --label NAZWA nadaje plikowi nazwę w wyniku.\n"
           "--format json: wynik check, conflicts, tracks, diff i list jako tablica JSON.\n"
           "\n"
           "Opis komendy: roz KOMENDA --help; wersja: roz --version (-V)\n"
           "Kod wyjścia: 0 powodzenie, 1 ostrzeżenia (check), konflikty (conflicts) lub różnice (diff),\n"
           "2 błąd.\n";
}

// Every Command value returns inside the switch, so the general help after it is reached only for
// a value outside the enum.
std::string CommandHelp(Command command) {
    switch (command) {
    case Command::Check:
        return "Użycie: roz check [--route DEFINICJA] [--unsorted] [--format json] [--label NAZWA]... "
               "PLIK...\n"
               "Wczytuje pliki tak jak edytor, sprawdza je tak jak przed zapisem i wypisuje\n"
               "ostrzeżenia, po jednym w wierszu, posortowane jak w oknie ostrzeżeń.\n"
               "\n"
               "  --route DEFINICJA  definicja szlaku, np. Sl,5;Ls,4,Bk,5; bez niej ta, którą\n"
               "                     edytor pokazałby po wczytaniu pliku (szlaki.tmp edytora)\n"
               "  --unsorted         ostrzeżenia w kolejności sprawdzania\n"
               "  --format json      wynik jako tablica JSON (zob. roz(1))\n"
               "  --label NAZWA      nazwa pliku w wyniku (dla \"-\": standardowe wejście)\n"
               "\n"
               "Każdy wiersz zaczyna się od nazwy pliku i \": \"; błąd w wierszu pliku od\n"
               "\"PLIK:WIERSZ: \".\n"
               "Znaki sterujące i \\ z pól rozkładu są wypisywane jako \\t, \\n, \\r, \\\\ i \\xNN\n"
               "(np. \\x1b), więc ostrzeżenie zajmuje zawsze jeden wiersz.\n"
               "Kod wyjścia: 0 bez ostrzeżeń, 1 są ostrzeżenia, 2 plik nie dał się wczytać\n"
               "(najgorszy z wyników wszystkich plików).\n";
    case Command::Conflicts:
        return "Użycie: roz conflicts [--route DEFINICJA] [--unsorted] [--format json] [--label NAZWA]... "
               "PLIK...\n"
               "Wczytuje pliki tak jak edytor i wypisuje konflikty, po jednym w wierszu,\n"
               "posortowane jak w oknie ostrzeżeń na bieżąco:\n"
               "- dwa pociągi na jednym torze stacyjnym w tym samym czasie,\n"
               "- dwa pociągi, których linie na wykresie ruchu spotykają się na jednym\n"
               "  torze szlakowym (jazda naprzeciw siebie lub wyprzedzanie).\n"
               "\n"
               "  --route DEFINICJA  definicja szlaku, np. Sl,5;Ls,4,Bk,5; bez niej ta, którą\n"
               "                     edytor pokazałby po wczytaniu pliku (szlaki.tmp edytora)\n"
               "  --unsorted         konflikty w kolejności wyszukiwania\n"
               "  --format json      wynik jako tablica JSON (zob. roz(1))\n"
               "  --label NAZWA      nazwa pliku w wyniku (dla \"-\": standardowe wejście)\n"
               "\n"
               "Każdy wiersz zaczyna się od nazwy pliku i \": \".\n"
               "Kod wyjścia: 0 bez konfliktów, 1 są konflikty, 2 plik nie dał się wczytać\n"
               "lub definicja szlaku nie daje wykresu (najgorszy z wyników wszystkich plików).\n";
    case Command::List:
        return "Użycie: roz list [--format json] [--label NAZWA] PLIK\n"
               "Wypisuje listę pociągów jak w oknie edytora: wiersz nagłówków, potem jeden\n"
               "wiersz na pociąg, dziesięć kolumn rozdzielonych tabulatorem.\n"
               "Znaki sterujące i \\ z pól są wypisywane jako \\t, \\n, \\r, \\\\ i \\xNN (np. \\x1b),\n"
               "więc każdy pociąg to jeden wiersz o dokładnie dziesięciu kolumnach.\n"
               "Zamknięty potok (np. roz list PLIK | head -1) kończy wypisywanie bez komunikatu.\n"
               "Kod wyjścia: 0 powodzenie, 2 błąd.\n";
    case Command::Chart:
        return "Użycie: roz chart [--route DEFINICJA] [--segments] [-o OBRAZ [--format FORMAT]] PLIK\n"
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
               "Kod wyjścia: 0 powodzenie, 2 błąd.\n";
    case Command::Tracks:
        return "Użycie: roz tracks [-o OBRAZ] [--format FORMAT] [--pages PODZIAŁ] [--label NAZWA] PLIK\n"
               "Zajętość torów stacji: jeden wiersz na tor, jeden pasek na pociąg od przyjazdu\n"
               "do odjazdu, nakładające się postoje na czerwono.\n"
               "\n"
               "Bez -o wypisuje postoje: tor, numer pociągu, pozycja pociągu (od 0), od, do,\n"
               "rozdzielone tabulatorem; konflikty w wierszach zaczynających się od \"konflikt\";\n"
               "z --format json jako tablica JSON.\n"
               "  -o OBRAZ           zapisuje obraz; bez rozszerzenia w nazwie dopisuje je\n"
               "  --format FORMAT    png (domyślnie), bmp, svg albo pdf; bez -o: json\n"
               "  --pages PODZIAŁ    dla pdf: a4 (domyślnie), a3 albo jedna\n"
               "\n"
               "Kod wyjścia: 0 powodzenie, 2 błąd.\n";
    case Command::Resave:
        return "Użycie: roz resave WEJŚCIE WYJŚCIE\n"
               "Wczytuje WEJŚCIE tak jak edytor i zapisuje WYJŚCIE tak jak zapis edytora\n"
               "(ta sama postać nagłówka, 49 pól w wierszu, CR LF), bez sprawdzania i bez pytań.\n"
               "Plik jest zapisywany w całości albo wcale.\n"
               "Kod wyjścia: 0 powodzenie, 2 błąd (nic nie zostaje zapisane).\n";
    case Command::Diff:
        return "Użycie: roz diff [--format json] [--label NAZWA [--label NAZWA]] STARY NOWY\n"
               "Wypisuje różnice między dwoma rozkładami, po jednej w wierszu: zmienione pola\n"
               "nagłówka, pociągi dodane, usunięte, przesunięte i każde zmienione pole pociągu\n"
               "(np. \"ROJ 10014: odj.: 6:08 → 6:10\"). Pociągi są dobierane w pary po rodzaju\n"
               "i numerze, powtórzone numery po kolei; sortowanie to jeden wiersz\n"
               "\"kolejność pociągów zmieniona\". /dev/null oznacza pusty plik (nowy lub usunięty\n"
               "plik w git difftool). Każdy wiersz zaczyna się od nazwy pliku NOWY (przy\n"
               "usuniętym pliku: STARY) i \": \"; pierwsza --label nazywa STARY, druga NOWY.\n"
               "Kod wyjścia: 0 rozkłady równe, 1 są różnice, 2 błąd.\n";
    }
    return GeneralHelp();
}

} // namespace roz::cli
