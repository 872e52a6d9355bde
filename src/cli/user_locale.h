// The user's locale as roz needs it: the decimal separator of the warnings' averages and the
// order of the warnings, the same as the editor's (Qt's QLocale::system() and QCollator). Under
// the C locale both are known without Qt; any other locale loads roz-locale.so, and only when a
// command has warnings to write or to sort.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace roz::cli {

// Whether Qt takes a locale name (as LANG or LC_ALL hold it) for its C locale: empty, "C" or
// "POSIX", with or without a code set or modifier ("C.UTF-8", "POSIX@euro"). Qt takes a few
// more names for C (unknown languages); those are left to Qt.
bool IsCLocaleName(std::string_view name);

// The names Qt reads: the numbers' (LC_ALL, else LC_NUMERIC, else LANG) and the one of the
// system locale's language, which picks the collation (LC_ALL, else LC_MESSAGES, else LANG).
bool NumbersUseCLocale();
bool CollationUsesCLocale();

// The C locale's order of code page 1250 texts, ignoring case: Qt compares the case folding of
// each character, and a text before every longer one it begins.
bool CLocaleLess(std::string_view a, std::string_view b);

// The warnings in the C locale's order (CLocaleLess), equal texts in their order.
std::vector<std::string> SortInCLocale(std::vector<std::string> warnings);

// The user's decimal separator as a code page 1250 byte ("." when it is not one such byte).
// Throws ModuleError when the locale needs the module and it cannot be loaded.
char UserDecimalSeparator();

// The warnings in the order of the warnings window: by the user's locale, ignoring case, equal
// texts in their order. Throws ModuleError as UserDecimalSeparator does.
std::vector<std::string> SortWarningsForUser(std::vector<std::string> warnings);

} // namespace roz::cli
