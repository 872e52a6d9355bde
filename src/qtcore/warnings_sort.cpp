// The display order of the warnings and the decimal separator of the user's locale.
#include "qtcore/warnings_sort.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

#include "qtcore/cp1250.h"

namespace roz {

std::vector<std::string> SortWarnings(std::vector<std::string> warnings, const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Comparing directly measured faster than building ICU sort keys: the warnings mostly
    // differ early, and a key costs a full pass over the text.
    std::vector<QString> texts;
    texts.reserve(warnings.size());
    for (const std::string& warning : warnings)
        texts.push_back(FromCp1250(warning));
    std::vector<size_t> order(warnings.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return collator.compare(texts[a], texts[b]) < 0; });
    std::vector<std::string> sorted;
    sorted.reserve(warnings.size());
    for (size_t i : order)
        sorted.push_back(std::move(warnings[i]));
    return sorted;
}

char DecimalSeparator(const QLocale& locale) {
    const std::optional<std::string> bytes = ToCp1250(locale.decimalPoint());
    return bytes && bytes->size() == 1 ? (*bytes)[0] : '.';
}

} // namespace roz
