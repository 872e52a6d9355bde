// What keeps a day's work safe in the main window: the recovery file kept after every change
// and offered at start-up, the watch over the document's file, the lock that tells a second
// editor the file is open here, and "Porównaj z plikiem na dysku".
#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include "file/timetable_diff.h"
#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "model/route_definitions.h"
#include "model/train_entry.h"
#include "qtcore/cp1250.h"
#include "qtcore/file_names.h"
#include "recovery/file_watch.h"
#include "recovery/recovery_store.h"
#include "recovery/recovery_writer.h"
#include "ui/diff_window.h"
#include "ui/main_window.h"

using namespace Qt::StringLiterals;

namespace roz {

namespace {

QString ShortName(const QString& file) {
    return QFileInfo(file).fileName();
}

} // namespace

void MainWindow::EnableRecovery(RecoveryStore& store, int delayMs) {
    Session->EnableRecovery(store, delayMs);
}

void MainWindow::OfferRecoveries() {
    RecoveryStore* const store = Session->Recovery();
    if (!store) return;
    bool recovered = false;
    for (const QString& file : store->TakeOrphans()) {
        // One document per window: the others wait for the next start of an editor.
        if (recovered) {
            store->Release(file);
            continue;
        }
        RecoveredDocument found;
        try {
            found = store->Read(file);
        } catch (const std::exception& error) {
            Dialog.Message(
                u"Nie można odczytać pliku odzyskiwania %1: %2"_s.arg(file, FromCp1250(error.what())));
            store->Release(file);
            continue;
        }
        const QString fileName = FileNameFromBytes(found.FileName);
        const QString name = fileName.isEmpty() ? u"bez nazwy"_s : ShortName(fileName);
        const QDateTime when = QDateTime::fromString(QString::fromStdString(found.SavedAt), Qt::ISODate);
        const QString date = when.isValid() ? when.toLocalTime().toString(u"dd.MM.yyyy HH:mm"_s) : u"?"_s;
        const int answer =
            Dialog.Choose(u"Znaleziono niezapisane zmiany rozkładu %1 z %2. Odzyskać?"_s.arg(name, date),
                          u"Odzyskiwanie"_s, {u"Odzyskaj"_s, u"Odrzuć"_s, u"Później"_s});
        if (answer == 0) {
            store->Adopt(file);
            TakeRecoveredDocument(std::move(found.Document), fileName, found.FileState);
            recovered = true;
        } else if (answer == 1) {
            store->Discard(file);
        } else {
            store->Release(file);
        }
    }
}

void MainWindow::TakeRecoveredDocument(Timetable document, const QString& fileName,
                                       const FileIdentity& fileState) {
    const std::string stationBefore = ToCp1250(StationEdit->text()).value_or(std::string());
    if (const auto route =
            RouteDefinitionAfterLoad(stationBefore, {document.Header.Station}, Routes.Entries)) {
        RouteDefinitionEdit->setText(FromCp1250(*route));
        RouteDefinitionEdit->setCursorPosition(0);
    }
    const QSignalBlocker quiet(StationEdit);
    Session->TakeRecovered(std::move(document), fileName, fileState);
    SaveDialog.FileName = fileName;
    OpenDialog.FileName = fileName;
}

void MainWindow::AddCompareAction(QMenu* menu) {
    QAction* compare = AddAction(menu, "Porownajzplikiemnadysku", u"Po&równaj z plikiem na dysku"_s, {},
                                 &MainWindow::CompareWithFileOnDisk);
    // A document that has no file yet has nothing to be compared with.
    compare->setEnabled(!Doc->FileName().isEmpty());
    connect(Doc, &Document::FileNameChanged, compare,
            [compare](const QString& name) { compare->setEnabled(!name.isEmpty()); });
}

void MainWindow::CompareWithFileOnDisk() {
    const QString file = Doc->FileName();
    if (file.isEmpty()) {
        Dialog.Message(u"Rozkład nie ma jeszcze pliku na dysku."_s);
        return;
    }
    const Timetable onDisk = LoadTimetableFile(FileNamePath(file));
    // What "Zapisz" would store: the values as the file gives them back.
    Timetable current{Doc->Header(), Doc->Trains()};
    try {
        current = ReadTimetable(BuildTimetableText(current));
    } catch (const std::exception&) {
        // A value the file cannot carry: shown as it is held.
    }
    if (!Differences) {
        Differences = new DiffWindow(this);
        connect(Differences, &DiffWindow::TrainChosen, this, [this](int32_t position) {
            Guarded([&] {
                ShowTrain(position, false);
                BringRowIntoView();
            });
        });
        connect(Differences, &DiffWindow::CompareAgain, this,
                [this] { Guarded([&] { CompareWithFileOnDisk(); }); });
    }
    Differences->ShowChanges(file, DiffTimetables(onDisk, current));
    Differences->show();
    Differences->raise();
}

} // namespace roz
