// Finding and loading roz's modules.
#include "cli/modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"

namespace roz::cli {
namespace {

// Where a module may be, in this order: beside the program (the build folder, a portable copy),
// then where the package installs it, found from the program's own folder.
std::vector<std::filesystem::path> ModuleCandidates(const char* fileName) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) return {};
    const std::filesystem::path folder = program.parent_path();
    return {folder / fileName, (folder / ROZ_MODULES_FROM_PROGRAM / fileName).lexically_normal()};
}

} // namespace

void* ModuleEntry(const char* fileName, const char* entryName, const char* what) {
    std::string reason = "brak pliku";
    for (const std::filesystem::path& path : ModuleCandidates(fileName)) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        // Stays loaded until the process ends: Qt keeps objects made in it until exit.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reason = DisplayText(dlerror());
            break;
        }
        if (void* entry = dlsym(module, entryName)) return entry;
        reason = DisplayText(path.native()) + " nie jest modułem roz";
        break;
    }
    throw ModuleError("Nie można wczytać modułu " + std::string(what) + " " + fileName + ": " + reason + ".");
}

int RunPictureCommand(int& argc, char** argv, const Options& options) {
    try {
        const auto entry =
            reinterpret_cast<PictureEntry>(ModuleEntry(kPictureModuleName, kPictureEntryName, "rysunków"));
        return entry(argc, argv, options);
    } catch (const ModuleError& error) {
        PrintError(error.what());
        return kExitError;
    }
}

} // namespace roz::cli
