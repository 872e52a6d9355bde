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

// How often an editor that opened a file another editor holds asks again for its lock.
constexpr int kDocumentLockRetryMs = 2000;

QString ShortName(const QString& file) {
    return QFileInfo(file).fileName();
}

} // namespace

void MainWindow::EnableRecovery(RecoveryStore& store, int delayMs) {
    Recovery = &store;
    RecoveryWriter::Source source{[this]() -> const TrainVector& { return Doc->Trains(); },
                                  [this] { return Doc->Header(); }, [this] { return Doc->FileName(); },
                                  [this] { return DocumentFile; }};
    Writer = new RecoveryWriter(store, std::move(source), delayMs, this);
    // Nothing unsaved (a load, a save, an undo back to the saved state): no recovery file.
    auto follow = [this] {
        if (takingRecovered_) return; // its file is on disk already, and must stay there
        if (Doc->Modified())
            Writer->DocumentChanged();
        else
            Writer->DocumentSaved();
    };
    connect(Doc, &Document::Changed, this, [follow](const DocumentChange& change) {
        if (change.What != DocumentChange::Scope::CurrentTrain) follow();
    });
    connect(Doc, &Document::ModifiedChanged, this, follow);
    connect(Doc, &Document::FileNameChanged, this, follow);
    if (!Doc->FileName().isEmpty()) Recovery->LockDocument(Doc->FileName());
}

void MainWindow::OfferRecoveries() {
    if (!Recovery) return;
    bool recovered = false;
    for (const QString& file : Recovery->TakeOrphans()) {
        // One document per window: the others wait for the next start of an editor.
        if (recovered) {
            Recovery->Release(file);
            continue;
        }
        RecoveredDocument found;
        try {
            found = Recovery->Read(file);
        } catch (const std::exception& error) {
            Dialog.Message(
                u"Nie można odczytać pliku odzyskiwania %1: %2"_s.arg(file, FromCp1250(error.what())));
            Recovery->Release(file);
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
            Recovery->Adopt(file);
            TakeRecoveredDocument(std::move(found.Document), fileName, found.FileState);
            recovered = true;
        } else if (answer == 1) {
            Recovery->Discard(file);
        } else {
            Recovery->Release(file);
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
    takingRecovered_ = true;
    {
        const QSignalBlocker quiet(StationEdit);
        Doc->Load(std::move(document), fileName);
    }
    // Unsaved, as it was when the editor stopped; "Zapisz" writes the file it came from.
    Doc->History().resetClean();
    takingRecovered_ = false;
    SaveDialog.FileName = fileName;
    OpenDialog.FileName = fileName;
    // The file as the stopped editor knew it: "Zapisz" asks before it overwrites what another
    // program wrote there meanwhile.
    DocumentFile = fileName.isEmpty() ? FileIdentity{} : fileState;
    DocumentFileName = fileName;
    FollowDocumentFile();
    // The watch asks only about what changes from now on.
    if (!fileName.isEmpty()) Watch->Acknowledge(CurrentIdentity(FileNamePath(fileName)));
}

void MainWindow::FollowDocumentFile() {
    const QString file = Doc->FileName();
    if (Recovery) {
        if (file.isEmpty())
            Recovery->UnlockDocument();
        else
            Recovery->LockDocument(file);
        if (!DocumentLockRetry) {
            DocumentLockRetry = new QTimer(this);
            DocumentLockRetry->setInterval(kDocumentLockRetryMs);
            connect(DocumentLockRetry, &QTimer::timeout, this, [this] {
                if (Recovery->RetryDocumentLock() || !Recovery->WaitsForDocumentLock())
                    DocumentLockRetry->stop();
            });
        }
        if (Recovery->WaitsForDocumentLock())
            DocumentLockRetry->start();
        else
            DocumentLockRetry->stop();
    }
    if (!Watch) {
        Watch = new FileWatch(this);
        connect(Watch, &FileWatch::ChangedOnDisk, this, [this] { Guarded([&] { AskAboutChangedFile(); }); });
        connect(Watch, &FileWatch::Removed, this, [this] { Guarded([&] { TellRemovedFile(); }); });
    }
    Watch->Watch(file, DocumentFile);
}

bool MainWindow::MayOpenFileOpenElsewhere(const QString& file) {
    if (!Recovery || !Recovery->OpenElsewhere(file)) return true;
    return Dialog.Question(u"Plik %1 jest otwarty w innym oknie edytora. Zmiany zapisane w jednym oknie "
                           "zastąpią zmiany zapisane w drugim. Otworzyć go mimo to?"_s.arg(ShortName(file)),
                           u"Potwierdzenie"_s);
}

void MainWindow::AskAboutChangedFile() {
    // One question at a time; a change that comes while another window asks is looked at again
    // once that is answered.
    if (askingAboutFile_) return;
    askingAboutFile_ = true;
    if (Differences) Differences->MarkOutdated(); // it compared with the former content
    const QString file = Doc->FileName();
    QString question =
        u"Plik %1 został zmieniony na dysku przez inny program. Wczytać nową wersję?"_s.arg(ShortName(file));
    if (Doc->Modified())
        question +=
            u" Niezapisane zmiany w edytorze zostaną utracone; aby je zachować, odpowiedz „Nie” i zapisz "
            "rozkład pod inną nazwą („Zapisz jako...”)."_s;
    const bool load = Dialog.Question(question, u"Potwierdzenie"_s);
    askingAboutFile_ = false;
    if (load) LoadTimetable(file);
}

void MainWindow::TellRemovedFile() {
    const QString file = Doc->FileName();
    // The document is in no file any more: closing must not lose it without a question.
    Doc->History().resetClean();
    Dialog.Message(
        u"Plik %1 został usunięty lub przeniesiony przez inny program. Rozkład pozostaje w edytorze; "
        "„Zapisz” utworzy plik na nowo."_s.arg(ShortName(file)));
}

void MainWindow::FinishRecoveryOnClose() {
    if (!Writer) return;
    // Closed without unsaved changes: nothing to recover. Closed with changes the user chose
    // not to save: the file stays, up to date, and the next start offers it.
    if (!Doc->Modified()) Writer->DocumentSaved();
    Writer->Flush();
}

void MainWindow::AddCompareAction(QMenu* menu) {
    QAction* compare = AddAction(menu, "Porownajzplikiemnadysku1", u"Po&równaj z plikiem na dysku"_s, {},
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
        connect(Doc, &Document::Changed, Differences, [this](const DocumentChange& change) {
            if (change.What != DocumentChange::Scope::CurrentTrain) Differences->MarkOutdated();
        });
    }
    Differences->ShowChanges(file, DiffTimetables(onDisk, current));
    Differences->show();
    Differences->raise();
}

} // namespace roz
