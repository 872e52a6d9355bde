// The command line of roz: its commands, options and Polish help texts. Arguments keep the
// bytes the system gave them; texts are UTF-8.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace roz::cli {

enum class Command { Check, Conflicts, List, Chart, Tracks, Resave, Diff };

struct Options {
    std::optional<Command> command; // none only for "roz --help"
    bool help = false;
    bool version = false; // "roz --version"
    std::optional<std::string> route;
    bool unsorted = false;
    bool segments = false;
    std::optional<std::string> image;
    std::optional<std::string> format; // --format as given, when it names a picture's format
    bool json = false;                 // --format json
    std::optional<std::string> pages;  // --pages as given
    std::vector<std::string> labels;   // --label, in order: the first names the first file
    std::vector<std::string> files;    // "-" is standard input
};

// A command line that cannot be run; what() is UTF-8 Polish text for the user.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments that follow the program's name. A request for help is not checked any
// further, so that "roz check --help" works without a file.
Options ParseArguments(const std::vector<std::string>& arguments);

std::string GeneralHelp();
std::string CommandHelp(Command command);

} // namespace roz::cli
