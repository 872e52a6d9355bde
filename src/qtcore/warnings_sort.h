// Ordering the pre-save warnings for display: by the user's language, ignoring case; and the
// user's decimal separator that the warnings' averages are written with.
#pragma once

#include <QLocale>
#include <string>
#include <vector>

#include "model/warning.h"

namespace roz {

// Ascending, case-insensitive, by the locale (the system's unless given); equal texts are
// kept in their order (stable). The texts are code page 1250 bytes.
std::vector<std::string> SortWarnings(std::vector<std::string> warnings,
                                      const QLocale& locale = QLocale::system());

// The same order for warnings that name their trains, sorted by their texts.
std::vector<Warning> SortWarnings(std::vector<Warning> warnings, const QLocale& locale = QLocale::system());

// The locale's decimal separator as a code page 1250 byte; "." when it is not one such byte.
char DecimalSeparator(const QLocale& locale);

inline char SystemDecimalSeparator() {
    return DecimalSeparator(QLocale::system());
}

} // namespace roz
