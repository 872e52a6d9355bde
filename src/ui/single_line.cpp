// A paste into a text box ends at its first line break.
#include "ui/single_line.h"

#include <algorithm>

namespace roz {

QValidator::State SingleLineValidator::validate(QString& input, int& pos) const {
    auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    const auto first = std::find_if(input.cbegin(), input.cend(), isBreak);
    if (first == input.cend()) return Acceptable;
    // The box held no line break before, so the first one lies in the text just inserted,
    // which ends at the cursor: the rest of that insertion goes.
    const int start = int(first - input.cbegin());
    if (pos > start) {
        input.remove(start, pos - start);
        pos = start;
    }
    input.removeIf(isBreak);
    return Acceptable;
}

} // namespace roz
