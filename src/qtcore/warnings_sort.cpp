// The display order of the warnings and the decimal separator of the user's locale.
#include "qtcore/warnings_sort.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

#include "qtcore/cp1250.h"

namespace roz {

namespace {

// The stable order of the texts, each read through `text`.
template <class Item, class Text>
std::vector<Item> Sorted(std::vector<Item> warnings, const QLocale& locale, Text text) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Comparing directly measured faster than building ICU sort keys: the warnings mostly
    // differ early, and a key costs a full pass over the text.
    std::vector<QString> texts;
    texts.reserve(warnings.size());
    for (const Item& warning : warnings)
        texts.push_back(FromCp1250(text(warning)));
    std::vector<size_t> order(warnings.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return collator.compare(texts[a], texts[b]) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(warnings.size());
    for (size_t i : order)
        sorted.push_back(std::move(warnings[i]));
    return sorted;
}

} // namespace

std::vector<std::string> SortWarnings(std::vector<std::string> warnings, const QLocale& locale) {
    return Sorted(std::move(warnings), locale, [](const std::string& w) -> const std::string& { return w; });
}

std::vector<Warning> SortWarnings(std::vector<Warning> warnings, const QLocale& locale) {
    return Sorted(std::move(warnings), locale, [](const Warning& w) -> const std::string& { return w.Text; });
}

char DecimalSeparator(const QLocale& locale) {
    const std::optional<std::string> bytes = ToCp1250(locale.decimalPoint());
    return bytes && bytes->size() == 1 ? (*bytes)[0] : '.';
}

} // namespace roz
