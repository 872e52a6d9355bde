// The editor's names for the choice of szlaki.tmp; the choice itself is file/route_file_location's.
#include "qtcore/route_file_location.h"

#include <QDir>
#include <QStandardPaths>

#include "model/route_file_location.h"
#include "qtcore/file_names.h"

namespace roz {

namespace {

// The native bytes go through FileNameFromBytes, so bytes that are not UTF-8 come back unchanged
// when FileNamePath reads the name again.
QString FromPath(const std::filesystem::path& path) {
    return FileNameFromBytes(path.native());
}

} // namespace

QString RouteFileLocation(const QString& programFolder, bool programFolderWritable,
                          const QString& dataFolder) {
    // Both folders become the system's bytes first; RouteFilePath makes the choice.
    return FromPath(
        RouteFilePath(FileNamePath(programFolder), programFolderWritable, FileNamePath(dataFolder)));
}

QString EditorDataFolder() {
    // Only a path under the user's generic data location; nothing is created here.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("zevo-rozklad"));
}

bool MayWriteBesideProgram(const QString& programFolder) {
    return MayWriteBesideProgramFolder(FileNamePath(programFolder));
}

QString RouteFileLocation() {
    // Taken once, so the write check and the choice see the same folder.
    const std::filesystem::path programFolder = RunningProgramFolder();
    return FromPath(RouteFilePath(programFolder, MayWriteBesideProgramFolder(programFolder),
                                  FileNamePath(EditorDataFolder())));
}

} // namespace roz
