// Lines of differences for the editor's window: the core's UTF-8 lines as QString.
#include "qtcore/change_text.h"

#include "model/change_text.h"

namespace roz {

QString ChangeText(const TimetableChange& change) {
    return QString::fromStdString(ChangeTextUtf8(change));
}

} // namespace roz
