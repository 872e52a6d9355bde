// roz's modules: what needs Qt lives in shared objects that roz loads only when a command needs
// them, so that the other commands start as a program of the standard library alone. At start-up
// a program linked to Qt resolves every symbol of Qt and of the libraries it needs (ICU, GLib,
// PCRE2, …), which costs several times more than reading a file of a thousand trains.
#pragma once

#include <stdexcept>
#include <string>

#include "cli/arguments.h"

namespace roz::cli {

// roz-chart.so: the chart and the track diagram, with Qt Gui.
inline constexpr char kPictureModuleName[] = "roz-chart.so";
inline constexpr char kPictureEntryName[] = "RozRunPictureCommand";

// What the picture module exports: runs `options.command` (chart or tracks) with a
// QGuiApplication of its own and returns the exit status; errors are printed, never thrown.
using PictureEntry = int (*)(int& argc, char** argv, const Options& options);

// roz-locale.so: the decimal separator and the order of the warnings under the user's locale,
// with Qt Core, the same as the editor's.
inline constexpr char kLocaleModuleName[] = "roz-locale.so";
inline constexpr char kLocaleEntryName[] = "RozLocaleServices";

struct LocaleServices {
    char (*decimalSeparator)();
    // Sorts code page 1250 texts as the warnings window does: by the locale, ignoring case, stable.
    void (*sortWarnings)(std::vector<std::string>& warnings);
};
using LocaleEntry = const LocaleServices* (*)();

// A module that cannot be loaded; what() is the UTF-8 message for the user.
class ModuleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The entry `entryName` of the module `fileName`, loaded from beside the program, else from where
// the package installs it; nothing from the environment or the working folder takes part. Throws
// ModuleError naming the module (`what`, e.g. "rysunków") when it is missing or broken.
void* ModuleEntry(const char* fileName, const char* entryName, const char* what);

// Loads roz-chart.so and runs the command; a missing or broken module is an error with a message.
int RunPictureCommand(int& argc, char** argv, const Options& options);

} // namespace roz::cli
