// The choice between szlaki.tmp beside the executable and the one in the user's data folder.
#include "qtcore/route_file_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace roz {

namespace {

const QString kRouteFileName = QStringLiteral("szlaki.tmp");

} // namespace

QString RouteFileLocation(const QString& programFolder, bool programFolderWritable,
                          const QString& dataFolder) {
    const QString beside = QDir(programFolder).filePath(kRouteFileName);
    if (programFolderWritable) return beside;
    const QString own = QDir(dataFolder).filePath(kRouteFileName);
    if (QFileInfo::exists(own) || !QFileInfo::exists(beside)) return own;
    // First start of this user: the data folder starts from the definitions shipped or kept
    // beside the program. A copy is made through a temporary name so that a run stopped half
    // way never leaves a truncated szlaki.tmp that would be taken as the user's own.
    if (!QDir().mkpath(dataFolder)) return beside;
    const QString part = own + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(beside, part)) return beside;
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(part, own)) {
        QFile::remove(part);
        return QFileInfo::exists(own) ? own : beside;
    }
    return own;
}

QString EditorDataFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("zevo-rozklad"));
}

bool MayWriteBesideProgram(const QString& programFolder) {
    if (QDir(programFolder) == QDir(QStringLiteral(ROZ_INSTALLED_PROGRAM_FOLDER))) return false;
    return QFileInfo(programFolder).isWritable();
}

QString RouteFileLocation() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    return RouteFileLocation(programFolder, MayWriteBesideProgram(programFolder), EditorDataFolder());
}

} // namespace roz
