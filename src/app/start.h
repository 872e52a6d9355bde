// The editor's command line: a timetable to open at start-up, the help and the version.
#pragma once

#include <QString>
#include <QStringList>

namespace roz {

class MainWindow;

struct StartArguments {
    bool Help = false;
    bool Version = false;
    QString File;  // the timetable to open, empty for none
    QString Error; // a mistake on the command line, in Polish; empty when there is none
};

// The arguments after the program's name, read before the application starts, so that a
// mistake is reported without a display: Qt's own options (-platform, -style, ...) are let
// through for QApplication, anything else that starts with "-" is a mistake. The names are
// made by FileNameFromBytes, so that the file is opened by the exact bytes it was given.
StartArguments ParseStartArguments(const QStringList& arguments);

QString StartHelp();
QString VersionText();

// Opens the file as "Wczytaj..." does once a file is chosen; a file that cannot be read is
// reported in the error box and leaves the editor empty.
void OpenAtStart(MainWindow& form, const QString& file);

} // namespace roz
