// The choice between szlaki.tmp beside the executable and the one in the user's data folder.
#include "model/route_file_location.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace roz {
namespace {

namespace fs = std::filesystem;

constexpr char kRouteFileName[] = "szlaki.tmp";

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Renames without replacing what is already there: another run may have made its copy meanwhile.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without renameat2: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Two names of one folder: the same folder when both exist, else the same absolute clean name.
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code errorA;
    std::error_code errorB;
    const fs::path canonicalA = fs::canonical(a, errorA);
    const fs::path canonicalB = fs::canonical(b, errorB);
    if (!errorA && !errorB) return canonicalA == canonicalB;
    std::error_code error;
    return fs::absolute(a, error).lexically_normal() == fs::absolute(b, error).lexically_normal();
}

} // namespace

fs::path RouteFilePath(const fs::path& programFolder, bool programFolderWritable,
                       const fs::path& dataFolder) {
    const fs::path beside = programFolder / kRouteFileName;
    if (programFolderWritable) return beside;
    const fs::path own = dataFolder / kRouteFileName;
    if (Exists(own) || !Exists(beside)) return own;
    // First start of this user: the data folder starts from the definitions shipped or kept
    // beside the program. A copy is made through a temporary name so that a run stopped half
    // way never leaves a truncated szlaki.tmp that would be taken as the user's own.
    std::error_code error;
    fs::create_directories(dataFolder, error);
    if (error || !fs::is_directory(dataFolder, error)) return beside;
    fs::path part = own;
    part += ".part";
    fs::remove(part, error);
    if (!fs::copy_file(beside, part, error) || error) {
        fs::remove(part, error);
        return beside;
    }
    fs::permissions(
        part, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
        fs::perm_options::replace, error);
    if (!RenameNoReplace(part, own)) {
        fs::remove(part, error);
        return Exists(own) ? own : beside;
    }
    return own;
}

bool MayWriteBesideProgramFolder(const fs::path& programFolder) {
    if (SameFolder(programFolder, ROZ_INSTALLED_PROGRAM_FOLDER)) return false;
    // An install under another prefix (cmake --install build --prefix ~/.local) put the menu
    // entry where it belongs from there: the programs' folder is an installed one too.
    std::error_code error;
    if (fs::exists(programFolder / ROZ_DESKTOP_ENTRY_FROM_PROGRAM, error)) return false;
    return ::access(programFolder.c_str(), W_OK) == 0;
}

fs::path RunningProgramFolder() {
    std::error_code error;
    const fs::path program = fs::canonical("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

fs::path UserEditorDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) return fs::path(dataHome) / "zevo-rozklad";
    const char* home = std::getenv("HOME");
    // Qt cleans the home folder's name (no "..", no doubled "/") and takes "/" without one.
    fs::path folder = home && *home ? fs::path(home).lexically_normal() : fs::path("/");
    return folder / ".local/share/zevo-rozklad";
}

fs::path RunningRouteFilePath() {
    const fs::path programFolder = RunningProgramFolder();
    return RouteFilePath(programFolder, MayWriteBesideProgramFolder(programFolder), UserEditorDataFolder());
}

} // namespace roz
