// The options of roz shift and roz series, their checks and their help.
#include "cli/edit_options.h"

#include <charconv>

#include "cli/output.h"

namespace roz::cli {
namespace {

// A whole number of 32 bits in decimal: an optional sign and digits, nothing else.
std::optional<int32_t> ReadInteger(std::string_view text) {
    // std::from_chars accepts a leading '-' but not a '+', so a single '+' is dropped first; it
    // stays when a '-' follows, so "+-5" fails instead of reading as -5, and a lone "+" is not
    // shortened and fails. Example: "+15" becomes "15" and gives 15.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int32_t value = 0;
    // A value outside 32 bits sets an error, so "2147483648" gives nothing rather than a wrapped
    // number; leading spaces are not skipped and fail too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "5m", and the empty check refuses "" (a bare "+"
    // stays one character and fails in from_chars).
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The numbers of a comma-separated list; nothing when an entry is empty.
std::optional<std::vector<std::string>> ReadNumbers(std::string_view text) {
    // Entries are kept exactly as typed, with no trimming and with duplicates: "101,103" gives
    // {"101", "103"}, while "101, 103" gives "101" and " 103".
    std::vector<std::string> numbers;
    for (;;) {
        const size_t comma = text.find(',');
        const std::string_view number = text.substr(0, comma);
        // An empty entry refuses the whole list, so "", ",101", "101," and "101,,103" all give
        // nothing.
        if (number.empty()) return std::nullopt;
        numbers.emplace_back(number);
        // No comma left means this entry was the last one.
        if (comma == std::string_view::npos) return numbers;
        text.remove_prefix(comma + 1);
    }
}

// The message for a value that ReadInteger refuses, with the value quoted as given.
std::string NoIntegerMessage(std::string_view option, const std::string& value) {
    return "Opcja " + std::string(option) + " wymaga liczby całkowitej (podano: " + Quoted(value) + ").";
}

} // namespace

// -o is left out because the picture commands use it too; only the six options of shift and series
// count here.
bool IsEditOption(std::string_view option) {
    return option == "--minutes" || option == "--trains" || option == "--train" || option == "--count" ||
           option == "--every" || option == "--number-step";
}

// Any command other than Shift is taken as Series, so it accepts only the four series options
// besides -o.
bool EditCommandAccepts(EditCommand command, std::string_view option) {
    if (option == "-o") return true;
    if (command == EditCommand::Shift) return option == "--minutes" || option == "--trains";
    return option == "--train" || option == "--count" || option == "--every" || option == "--number-step";
}

// An option matched by no branch is dropped without a message, and a repeated option keeps its
// last value because each one overwrites.
void SetEditOption(EditOptions& options, std::string_view option, std::string value) {
    if (option == "-o")
        options.Output = std::move(value);
    else if (option == "--minutes")
        options.MinutesText = std::move(value);
    else if (option == "--trains")
        options.TrainsText = std::move(value);
    else if (option == "--train")
        options.Train = std::move(value);
    else if (option == "--count")
        options.CountText = std::move(value);
    else if (option == "--every")
        options.EveryText = std::move(value);
    else if (option == "--number-step")
        options.NumberStepText = std::move(value);
}

// Checks run in a fixed order and the first failure is the only message returned: the needed
// options in usage order, then -o, then the series limits, then the --trains list. On success the
// numeric fields hold the parsed values.
std::optional<std::string> FinishEditOptions(EditCommand command, EditOptions& options) {
    const std::string name = command == EditCommand::Shift ? "shift" : "series";
    // Each needed option in the order of the usage line, with the value it names there.
    struct Needed {
        // Pointers into `options` let one loop test whether an option is there and also store its
        // parsed number.
        const std::optional<std::string>* text;
        const char* option;
        const char* value;
        int32_t* number; // nullptr: not a number
    };
    const std::vector<Needed> needed =
        command == EditCommand::Shift
            ? std::vector<Needed>{{&options.MinutesText, "--minutes", "N", &options.Minutes}}
            : std::vector<Needed>{{&options.Train, "--train", "NUMER", nullptr},
                                  {&options.CountText, "--count", "K", &options.Count},
                                  {&options.EveryText, "--every", "M", &options.Every},
                                  {&options.NumberStepText, "--number-step", "S", &options.NumberStep}};
    for (const Needed& each : needed) {
        // Example: series without --count gives "Komenda series wymaga opcji --count K.".
        if (!*each.text) return "Komenda " + name + " wymaga opcji " + each.option + " " + each.value + ".";
        // --train stays text: its number is matched against the file's train numbers later.
        if (!each.number) continue;
        const std::optional<int32_t> value = ReadInteger(**each.text);
        if (!value) return NoIntegerMessage(each.option, **each.text);
        *each.number = *value;
    }
    // -o is checked only after the needed options, so a missing --minutes is reported before a
    // missing -o.
    if (!options.Output) return "Komenda " + name + " wymaga opcji -o WYJŚCIE.";
    if (options.Output->empty()) return std::string("Opcja -o: pusta nazwa pliku.");
    // "-" is refused because these commands always write a file.
    if (*options.Output == "-")
        return "Komenda " + name + " zapisuje plik, nie standardowe wyjście: podaj nazwę pliku WYJŚCIE.";
    if (command == EditCommand::Series) {
        // Train is present here, since the needed loop returned when it was absent.
        if (options.Train->empty()) return std::string("Opcja --train wymaga numeru pociągu.");
        // Only --count has a lower bound; --every and --number-step may be zero or negative.
        if (options.Count < 1)
            return "Opcja --count wymaga liczby co najmniej 1 (podano: " + Quoted(*options.CountText) + ").";
    }
    // --trains is optional; without it Trains stays empty.
    if (command == EditCommand::Shift && options.TrainsText) {
        std::optional<std::vector<std::string>> numbers = ReadNumbers(*options.TrainsText);
        if (!numbers)
            return "Opcja --trains wymaga numerów pociągów rozdzielonych przecinkami (podano: " +
                   Quoted(*options.TrainsText) + ").";
        options.Trains = std::move(*numbers);
    }
    return std::nullopt;
}

// The Shift help text; any other command gets the series help below.
std::string EditCommandHelp(EditCommand command) {
    if (command == EditCommand::Shift)
        return "Użycie: roz shift PLIK --minutes N [--trains NUMERY] -o WYJŚCIE\n"
               "Wczytuje PLIK tak jak edytor, przesuwa czasy pociągów o N minut i zapisuje\n"
               "WYJŚCIE tak jak zapis edytora, bez sprawdzania i bez pytań.\n"
               "\n"
               "  --minutes N        o ile minut; ujemna liczba przesuwa wstecz\n"
               "  --trains NUMERY    numery pociągów rozdzielone przecinkami, np. 101,103;\n"
               "                     bez tej opcji wszystkie pociągi\n"
               "  -o WYJŚCIE         plik wynikowy; PLIK jest nadpisywany tylko wtedy, gdy\n"
               "                     -o podaje właśnie jego\n"
               "\n"
               "Przesuwa czasy \"odj. s.\", \"przyj.\", \"odj.\", \"przyj. s.\" i \"odj.post.z.\",\n"
               "które są godzinami, z przejściem przez północ. Godzina zapisana bez sekund\n"
               "zostaje bez nich, z sekundami je zachowuje, zero na początku godziny zostaje;\n"
               "tekst, który nie jest godziną, zostaje bez zmian.\n"
               "Plik jest zapisywany w całości albo wcale.\n"
               "Kod wyjścia: 0 powodzenie, 2 błąd, np. nieznany numer pociągu (nic nie zostaje\n"
               "zapisane).\n";
    return "Użycie: roz series PLIK --train NUMER --count K --every M --number-step S -o WYJŚCIE\n"
           "Wczytuje PLIK tak jak edytor, wstawia K kopii pierwszego pociągu o numerze NUMER\n"
           "zaraz za nim i zapisuje WYJŚCIE tak jak zapis edytora, bez sprawdzania i bez pytań.\n"
           "Kopia k ma czasy przesunięte o k × M minut (jak w roz shift) i numer większy\n"
           "o k × S; pozostałe pola są takie jak w pociągu, z którego powstała.\n"
           "\n"
           "  --train NUMER      numer pociągu, który jest kopiowany\n"
           "  --count K          liczba kopii, co najmniej 1\n"
           "  --every M          odstęp w minutach; ujemny cofa czasy\n"
           "  --number-step S    krok numeru; ujemny zmniejsza numery\n"
           "  -o WYJŚCIE         plik wynikowy; PLIK jest nadpisywany tylko wtedy, gdy\n"
           "                     -o podaje właśnie jego\n"
           "\n"
           "Numer pociągu musi być liczbą całkowitą, a numery kopii muszą mieścić się\n"
           "w zakresie liczb 32-bitowych.\n"
           "Plik jest zapisywany w całości albo wcale.\n"
           "Kod wyjścia: 0 powodzenie, 2 błąd, np. nieznany numer pociągu (nic nie zostaje\n"
           "zapisane).\n";
}

} // namespace roz::cli
