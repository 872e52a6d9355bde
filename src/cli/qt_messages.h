// What roz's modules let through of Qt's own messages.
#pragma once

#include <QString>
#include <QtGlobal>

#include "cli/output.h"

namespace roz::cli {

// Qt's own remarks (a missing runtime folder, font substitutions, a locale without collation
// data) are not the user's business; only its serious messages reach standard error.
inline void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) PrintError(message.toStdString());
}

} // namespace roz::cli
