// Where szlaki.tmp lives, for the editor and for roz alike.
#pragma once

#include <QString>

namespace roz {

// szlaki.tmp beside the executable when its folder may be written (a portable copy, a build
// folder); otherwise the one in the user's data folder, which starts as a copy of the one beside
// the executable when there is one. When that copy cannot be made, the one beside the executable
// is read and left as it is (its writes fail, so the run remembers only in memory).
QString RouteFileLocation(const QString& programFolder, bool programFolderWritable,
                          const QString& dataFolder);

// Whether szlaki.tmp may be written beside a program in this folder: not where the programs
// are installed (the system's folder of programs, even for root), else when the user may write
// the folder.
bool MayWriteBesideProgram(const QString& programFolder);

// The place for the running program: its own folder and the editor's data folder.
QString RouteFileLocation();

// The editor's data folder; roz uses the editor's, not one of its own.
QString EditorDataFolder();

} // namespace roz
