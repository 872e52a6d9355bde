// The file commands of the main window: "Wczytaj...", "Zapisz", "Zapisz jako...", the save with
// its checks and warnings, the question about unsaved changes on closing, and the user's edits
// of the header, which are steps of the document's history.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>

#include "file/atomic_file.h"
#include "file/checks.h"
#include "file/route_file.h"
#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "model/train_entry.h"
#include "qtcore/cp1250.h"
#include "qtcore/file_names.h"
#include "qtcore/warnings_sort.h"
#include "ui/chart_window.h"
#include "ui/main_window.h"

namespace roz {

namespace {

// Only ASCII capitals count as the same letter; the end of the whole name (folders included)
// is what is looked at.
bool EndsWithRozExtension(const QString& name) {
    if (name.size() < 4) return false;
    QString tail = name.right(4);
    for (QChar& character : tail)
        if (character >= QLatin1Char('A') && character <= QLatin1Char('Z'))
            character = QChar(character.unicode() + ('a' - 'A'));
    return tail == QLatin1String(".roz");
}

} // namespace

void MainWindow::ConnectHeaderEdits() {
    for (const HeaderFieldRow& row : kHeaderFields) {
        const HeaderField field = row.Field;
        QLineEdit* box = HeaderBox(field);
        // Every change of a box that the document did not make is the user's edit. A character
        // that code page 1250 lacks is not taken; the save names it.
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (showingHeader_) return;
            Guarded([&] {
                if (const auto bytes = ToCp1250(text)) Doc->SetHeaderValue(field, *bytes);
            });
        });
        // Leaving the box (or Enter) ends the step of typing into it.
        connect(box, &QLineEdit::editingFinished, Doc, &Document::EndHeaderEdit);
    }
}

void MainWindow::LoadTimetable(const QString& fileName) {
    // Read whole before anything changes: a file that cannot be read or a malformed line
    // leaves the document, the header boxes and the history as they were.
    LoadedFile read = TimetableSession::ReadFile(fileName);
    // The route box takes what the station's passing through the file's header lines found.
    const std::string stationBefore = ToCp1250(StationEdit->text()).value_or(std::string());
    if (const auto route = RouteDefinitionAfterLoad(stationBefore, read.Stations, Routes.Entries)) {
        RouteDefinitionEdit->setText(FromCp1250(*route));
        RouteDefinitionEdit->setCursorPosition(0);
    }
    const QSignalBlocker quiet(StationEdit); // the lookups are done
    Session->Take(std::move(read), fileName);
}

bool MainWindow::AskToSaveBeforeOpening() {
    if (!Doc->Modified()) return true;
    if (Dialog.Question(QStringLiteral("Dokonano zmian, czy zapisać rozkład przed wczytaniem innego pliku?"),
                        QStringLiteral("Potwierdzenie"))) {
        Save();
        if (Doc->Modified()) return false; // the save did not complete; the changes stay
    }
    return true;
}

void MainWindow::OpenTimetable(const QString& fileName, int filterIndex) {
    if (!FileNameExists(fileName)) throw std::runtime_error("Nie znaleziono wybranego pliku.");
    if (!Session->MayOpen(fileName)) return;
    // A shown chart is drawn again by the load; a route definition it refuses is reported, but
    // the load stands.
    LoadTimetable(fileName);
    OpenDialog.FileName = fileName;
    OpenDialog.FilterIndex = filterIndex;
    SaveDialog.FilterIndex = filterIndex;
    SaveDialog.FileName = fileName;
    RememberRecentFile(fileName);
}

void MainWindow::Open() {
    if (!AskToSaveBeforeOpening()) return;
    const auto answer = Dialog.OpenFile(OpenDialog);
    if (!answer || answer->FileName.isEmpty()) return;
    OpenTimetable(answer->FileName, answer->FilterIndex);
}

void MainWindow::Save() {
    if (!SaveDialog.FileName.isEmpty())
        SaveTimetable(SaveDialog.FileName);
    else
        SaveAs();
}

void MainWindow::SaveAs() {
    const auto answer = Dialog.SaveFile(SaveDialog);
    if (!answer || answer->FileName.isEmpty()) return;
    SaveDialog.FileName = answer->FileName;
    SaveDialog.FilterIndex = answer->FilterIndex;
    if (SaveDialog.FilterIndex == 1 && !EndsWithRozExtension(SaveDialog.FileName))
        SaveDialog.FileName += QStringLiteral(".roz");
    SaveTimetable(SaveDialog.FileName);
}

void MainWindow::SaveTimetable(const QString& fileName) {
    // Every text must be storable before the checks read it: nothing may be written with a
    // character replaced.
    if (!HeaderStorable()) return;
    const auto route = ToCp1250(RouteDefinitionEdit->text());
    if (!route) {
        Dialog.Message(OutsideCp1250Message(QStringLiteral("definicja szlaku"),
                                            FirstCharacterOutsideCp1250(RouteDefinitionEdit->text())));
        return;
    }
    // A copy: the list keeps reading the document while the modal windows below are open.
    const Timetable document{Doc->Header(), Doc->Trains()};

    const auto warnings = CheckTimetable(document, *route, SystemDecimalSeparator());
    if (!warnings.empty()) {
        QStringList texts;
        for (const std::string& warning : SortWarnings(warnings))
            texts << FromCp1250(warning);
        if (!Dialog.ShowWarnings(texts)) {
            SaveCancelled = true;
            return;
        }
    }

    if (!Session->Write(fileName, BuildTimetableText(document))) return;
    RememberRecentFile(fileName);
    SaveRouteDefinitions(Routes, FileNamePath(RouteFile), document.Header.Station, *route);
}

void MainWindow::FormClose(bool& allowClose) {
    allowClose = true;
    if (!Doc->Modified()) return;
    if (!Dialog.Question(QStringLiteral("Dokonano zmian, czy zapisać rozkład przed zamknięciem programu?"),
                         QStringLiteral("Koniec pracy")))
        return;
    SaveCancelled = false;
    // Kept open until the save has completed: a cancelled dialog, "Anuluj" in the warnings, No
    // to overwriting or a failed write all leave the changes in the window.
    allowClose = false;
    Save();
    allowClose = !Doc->Modified();
}

} // namespace roz
