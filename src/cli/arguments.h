// The command line of roz: its commands, options and Polish help texts.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace roz::cli {

enum class Command { Check, Conflicts, List, Chart, Tracks, Resave, Diff };

struct Options {
    std::optional<Command> command; // none only for "roz --help"
    bool help = false;
    bool version = false; // "roz --version"
    std::optional<QString> route;
    bool unsorted = false;
    bool segments = false;
    std::optional<QString> image;
    std::optional<QString> format; // --format as given
    std::optional<QString> pages;  // --pages as given
    QStringList files;
};

// A command line that cannot be run; what() is UTF-8 Polish text for the user.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments that follow the program's name. A request for help is not checked any
// further, so that "roz check --help" works without a file.
Options ParseArguments(const QStringList& arguments);

QString GeneralHelp();
QString CommandHelp(Command command);

} // namespace roz::cli
