// Lines of differences: the core's code page 1250 texts joined with the arrow, which code page
// 1250 cannot hold.
#include "qtcore/change_text.h"

#include "qtcore/cp1250.h"

using namespace Qt::StringLiterals;

namespace roz {

QString ChangeText(const TimetableChange& change) {
    const QString subject = FromCp1250(change.Subject);
    const QString oldPosition = QString::number(change.OldPosition + 1);
    const QString newPosition = QString::number(change.NewPosition + 1);
    switch (change.Kind) {
    case ChangeKind::Header:
        return FromCp1250(change.Label) + u' ' + FromCp1250(change.Before) + u" → "_s +
               FromCp1250(change.After);
    case ChangeKind::Order:
        return u"kolejność pociągów zmieniona"_s;
    case ChangeKind::Added:
        return subject + u": dodany (pozycja %1)"_s.arg(newPosition);
    case ChangeKind::Removed:
        return subject + u": usunięty (był na pozycji %1)"_s.arg(oldPosition);
    case ChangeKind::Moved:
        return subject + u": przesunięty z pozycji %1 na %2"_s.arg(oldPosition, newPosition);
    case ChangeKind::Changed:
        return subject + u": "_s + FromCp1250(change.Label) + u' ' + FromCp1250(change.Before) + u" → "_s +
               FromCp1250(change.After);
    }
    return {};
}

} // namespace roz
