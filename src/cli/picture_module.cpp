// Finding and loading roz-chart.so.
#include "cli/picture_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "cli/commands.h"
#include "cli/output.h"

using namespace Qt::StringLiterals;

namespace roz::cli {
namespace {

// Where the module may be, in this order: beside the program (the build folder, a portable
// copy), then where the package installs it, found from the program's own folder. Nothing
// from the environment or the working folder takes part.
std::vector<std::filesystem::path> ModuleCandidates() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) return {};
    const std::filesystem::path folder = program.parent_path();
    return {folder / kPictureModuleName,
            (folder / ROZ_PICTURE_MODULE_FROM_PROGRAM / kPictureModuleName).lexically_normal()};
}

} // namespace

int RunPictureCommand(int& argc, char** argv, const Options& options) {
    QString reason = u"brak pliku"_s;
    for (const std::filesystem::path& path : ModuleCandidates()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        // Stays loaded until the process ends: Qt keeps objects made in it until exit.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reason = QString::fromLocal8Bit(dlerror());
            break;
        }
        if (auto entry = reinterpret_cast<PictureEntry>(dlsym(module, kPictureEntryName)))
            return entry(argc, argv, options);
        reason = u"%1 nie jest modułem roz"_s.arg(QString::fromLocal8Bit(path.c_str()));
        break;
    }
    PrintError(
        u"Nie można wczytać modułu rysunków %1: %2."_s.arg(QString::fromLatin1(kPictureModuleName), reason));
    return kExitError;
}

} // namespace roz::cli
