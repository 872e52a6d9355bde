// The file commands of the main window: "Wczytaj...", "Zapisz", "Zapisz jako...", the save with
// its checks and warnings, the question about unsaved changes on closing, and what sets Modified
// when the user edits the header.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "file/atomic_file.h"
#include "file/checks.h"
#include "file/route_file.h"
#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "qtcore/cp1250.h"
#include "qtcore/warnings_sort.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace roz {

namespace {

std::filesystem::path FilePath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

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

bool TForm1::IsDocumentFile(const QString& fileName) const {
    if (DocumentFileName.isEmpty()) return false;
    if (fileName == DocumentFileName) return true;
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(DocumentFileName).canonicalFilePath();
}

void TForm1::ConnectHeaderEdits() {
    // Only what the user types counts as a change; a load sets the boxes with setText, which
    // raises no textEdited.
    for (QLineEdit* box : {Edit42, Edit39, Edit43, Edit40, Edit41})
        connect(box, &QLineEdit::textEdited, this, [this] { Modified = true; });
}

void TForm1::LoadTimetable(const QString& fileName) {
    // Read whole before anything changes: a file that cannot be read or a malformed line
    // leaves the document, the header boxes and Modified as they were.
    FileIdentity identity;
    Timetable loaded = LoadTimetableFile(FilePath(fileName), identity);
    Trains = std::move(loaded.Trains);
    DocumentFile = identity;
    DocumentFileName = fileName;
    // The station passes through its reset value as the file is read, and each change looks
    // the route definition up.
    Edit42->setText(QStringLiteral("Tw"));
    SetHeader(loaded.Header);
    RefreshTrainGrid();
    Modified = false;
}

void TForm1::Button5Click() {
    if (Modified) {
        if (Dialog.Question(
                QStringLiteral("Dokonano zmian, czy zapisać rozkład przed wczytaniem innego pliku?"),
                QStringLiteral("Potwierdzenie"))) {
            Button4Click();
            if (Modified) return; // the save did not complete; the changes stay
        }
    }
    const auto answer = Dialog.OpenFile(OpenDialog1);
    if (!answer || answer->FileName.isEmpty()) return;
    OpenTimetable(answer->FileName, answer->FilterIndex);
}

void TForm1::OpenTimetable(const QString& fileName, int filterIndex) {
    if (!QFileInfo::exists(fileName)) throw std::runtime_error("Nie znaleziono wybranego pliku.");
    LoadTimetable(fileName);
    OpenDialog1.FileName = fileName;
    OpenDialog1.FilterIndex = filterIndex;
    SaveDialog1.FilterIndex = filterIndex;
    SaveDialog1.FileName = fileName;
    // Last: a route definition the chart refuses is reported, but the load stands.
    RedrawShownChart();
}

void TForm1::Button4Click() {
    if (!SaveDialog1.FileName.isEmpty())
        SaveTimetable(SaveDialog1.FileName);
    else
        Button11Click();
}

void TForm1::Button11Click() {
    const auto answer = Dialog.SaveFile(SaveDialog1);
    if (!answer || answer->FileName.isEmpty()) return;
    SaveDialog1.FileName = answer->FileName;
    SaveDialog1.FilterIndex = answer->FilterIndex;
    if (SaveDialog1.FilterIndex == 1 && !EndsWithRozExtension(SaveDialog1.FileName))
        SaveDialog1.FileName += QStringLiteral(".roz");
    SaveTimetable(SaveDialog1.FileName);
}

void TForm1::SaveTimetable(const QString& fileName) {
    // Every text must be storable before the checks read it: nothing may be written with a
    // character replaced.
    const auto header = ReadHeader();
    if (!header) return;
    const auto route = ToCp1250(Edit22->text());
    if (!route) {
        Dialog.Message(OutsideCp1250Message(QStringLiteral("definicja szlaku"),
                                            FirstCharacterOutsideCp1250(Edit22->text())));
        return;
    }
    // A copy: the list keeps reading Trains while the modal windows below are open.
    const Timetable document{*header, Trains};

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

    const std::string text = BuildTimetableText(document);
    if (QFileInfo::exists(fileName) &&
        !Dialog.Question(QStringLiteral("Plik istnieje, nadpisać?"), QStringLiteral("Potwierdzenie")))
        return;
    // Asked last, right before the write, so that the answer is about the file as it is now.
    if (IsDocumentFile(fileName) && ChangedOnDisk(DocumentFile, FilePath(fileName)) &&
        !Dialog.Question(QStringLiteral("Plik %1 został zmieniony na dysku przez inny program. Nadpisać go?")
                             .arg(QFileInfo(fileName).fileName()),
                         QStringLiteral("Potwierdzenie")))
        return;
    WriteFileAtomically(FilePath(fileName), text);
    DocumentFile = IdentityOfContent(FilePath(fileName), text);
    DocumentFileName = fileName;
    Modified = false;
    SaveRouteDefinitions(Routes, FilePath(RouteFile), header->Station, *route);
}

void TForm1::FormClose(bool& allowClose) {
    allowClose = true;
    if (!Modified) return;
    if (!Dialog.Question(QStringLiteral("Dokonano zmian, czy zapisać rozkład przed zamknięciem programu?"),
                         QStringLiteral("Koniec pracy")))
        return;
    SaveCancelled = false;
    // Kept open until the save has completed: a cancelled dialog, "Anuluj" in the warnings, No
    // to overwriting or a failed write all leave the changes in the window.
    allowClose = false;
    Button4Click();
    allowClose = !Modified;
}

} // namespace roz
