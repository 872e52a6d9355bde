// Where szlaki.tmp lives, for the editor and for roz alike; standard library only, so that roz finds it
// without loading Qt; the editor's Qt wrappers (qtcore/route_file_location.h) call these.
#pragma once

#include <filesystem>

namespace roz {

// szlaki.tmp beside the executable when its folder may be written (a portable copy, a build
// folder); otherwise the one in the user's data folder, which starts as a copy of the one beside
// the executable when there is one. When that copy cannot be made, the one beside the executable
// is read and left as it is (its writes fail, so the run remembers only in memory).
std::filesystem::path RouteFilePath(const std::filesystem::path& programFolder, bool programFolderWritable,
                                    const std::filesystem::path& dataFolder);

// Whether szlaki.tmp may be written beside a program in this folder: not where the programs
// are installed (the system's folder of programs, even for root), else when the user may write
// the folder.
bool MayWriteBesideProgramFolder(const std::filesystem::path& programFolder);

// The folder of the running executable, its links resolved.
std::filesystem::path RunningProgramFolder();

// The editor's data folder as Qt's QStandardPaths names it on Linux: $XDG_DATA_HOME/zevo-rozklad
// when that is set, else ~/.local/share/zevo-rozklad ($HOME, or "/" without it).
std::filesystem::path UserEditorDataFolder();

// The place for the running program: its own folder and the editor's data folder.
std::filesystem::path RunningRouteFilePath();

} // namespace roz
