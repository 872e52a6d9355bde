// Lines of differences: the core's code page 1250 texts joined with the arrow, which code page
// 1250 cannot hold, so the line is UTF-8.
#include "model/change_text.h"

#include "model/cp1250.h"

namespace roz {

std::string ChangeTextUtf8(const TimetableChange& change) {
    const std::string subject = Cp1250ToUtf8(change.Subject);
    const std::string oldPosition = std::to_string(change.OldPosition + 1);
    const std::string newPosition = std::to_string(change.NewPosition + 1);
    const auto fieldChange = [&] {
        return Cp1250ToUtf8(change.Label) + ' ' + Cp1250ToUtf8(change.Before) + " → " +
               Cp1250ToUtf8(change.After);
    };
    switch (change.Kind) {
    case ChangeKind::Header:
        return fieldChange();
    case ChangeKind::Order:
        return "kolejność pociągów zmieniona";
    case ChangeKind::Added:
        return subject + ": dodany (pozycja " + newPosition + ")";
    case ChangeKind::Removed:
        return subject + ": usunięty (był na pozycji " + oldPosition + ")";
    case ChangeKind::Moved:
        return subject + ": przesunięty z pozycji " + oldPosition + " na " + newPosition;
    case ChangeKind::Changed:
        return subject + ": " + fieldChange();
    }
    return {};
}

} // namespace roz
