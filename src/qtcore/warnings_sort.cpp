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
    // Sort keys are built once per text; a save of a large timetable may warn many thousand times.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(warnings.size());
    for (const std::string& warning : warnings)
        keys.push_back(collator.sortKey(FromCp1250(warning)));
    std::vector<size_t> order(warnings.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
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
