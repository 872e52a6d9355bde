// The open timetable: its file read and written, the lock, the watch and the recovery file.
#include "document/timetable_session.h"

#include <QFileInfo>
#include <QTimer>

#include "file/atomic_file.h"
#include "file/timetable_reader.h"
#include "qtcore/file_names.h"
#include "recovery/file_watch.h"
#include "recovery/recovery_store.h"

using namespace Qt::StringLiterals;

namespace roz {

namespace {

// How often an editor that opened a file another editor holds asks again for its lock.
constexpr int kDocumentLockRetryMs = 2000;

QString ShortName(const QString& file) {
    return QFileInfo(file).fileName();
}

} // namespace

TimetableSession::TimetableSession(SessionQuestions& questions, QObject* parent)
    : QObject(parent), questions_(questions), doc_(new Document(this)) {}

// The writer reads the document until it is gone; it goes first.
TimetableSession::~TimetableSession() {
    delete writer_;
    writer_ = nullptr;
}

bool TimetableSession::IsDocumentFile(const QString& fileName) const {
    const QString& own = FileName();
    if (own.isEmpty()) return false;
    if (fileName == own) return true;
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(own).canonicalFilePath();
}

LoadedFile TimetableSession::ReadFile(const QString& fileName) {
    LoadedFile read;
    read.Content = LoadTimetableFile(FileNamePath(fileName), read.Identity, &read.Stations);
    return read;
}

void TimetableSession::Take(LoadedFile read, const QString& fileName) {
    fileState_ = read.Identity;
    doc_->Load(std::move(read.Content), fileName);
    FollowFile();
}

bool TimetableSession::MayOpen(const QString& fileName) {
    if (!recovery_ || !recovery_->OpenElsewhere(fileName)) return true;
    return questions_.Question(
        u"Plik %1 jest otwarty w innym oknie edytora. Zmiany zapisane w jednym oknie "
        "zastąpią zmiany zapisane w drugim. Otworzyć go mimo to?"_s.arg(ShortName(fileName)),
        u"Potwierdzenie"_s);
}

bool TimetableSession::Write(const QString& fileName, const std::string& text) {
    if (FileNameExists(fileName) && !questions_.Question(u"Plik istnieje, nadpisać?"_s, u"Potwierdzenie"_s))
        return false;
    // Asked last, right before the write, so that the answer is about the file as it is now.
    if (IsDocumentFile(fileName) && ChangedOnDisk(fileState_, FileNamePath(fileName)) &&
        !questions_.Question(
            u"Plik %1 został zmieniony na dysku przez inny program. Nadpisać go?"_s.arg(ShortName(fileName)),
            u"Potwierdzenie"_s))
        return false;
    WriteFileAtomically(FileNamePath(fileName), text);
    fileState_ = IdentityOfContent(FileNamePath(fileName), text);
    doc_->MarkSaved(fileName);
    FollowFile();
    return true;
}

void TimetableSession::EnableRecovery(RecoveryStore& store, int delayMs) {
    recovery_ = &store;
    RecoveryWriter::Source source{[this]() -> const TrainVector& { return doc_->Trains(); },
                                  [this] { return doc_->Header(); }, [this] { return doc_->FileName(); },
                                  [this] { return fileState_; }};
    writer_ = new RecoveryWriter(store, std::move(source), delayMs, this);
    // Nothing unsaved (a load, a save, an undo back to the saved state): no recovery file.
    auto follow = [this] {
        if (takingRecovered_) return; // its file is on disk already, and must stay there
        if (doc_->Modified())
            writer_->DocumentChanged();
        else
            writer_->DocumentSaved();
    };
    connect(doc_, &Document::Changed, this, [follow](const DocumentChange& change) {
        if (change.What != DocumentChange::Scope::CurrentTrain) follow();
    });
    connect(doc_, &Document::ModifiedChanged, this, follow);
    connect(doc_, &Document::FileNameChanged, this, follow);
    if (!doc_->FileName().isEmpty()) recovery_->LockDocument(doc_->FileName());
}

void TimetableSession::TakeRecovered(Timetable document, const QString& fileName,
                                     const FileIdentity& fileState) {
    takingRecovered_ = true;
    doc_->Load(std::move(document), fileName);
    // Unsaved, as it was when the editor stopped; "Zapisz" writes the file it came from.
    doc_->History().resetClean();
    takingRecovered_ = false;
    // The file as the stopped editor knew it: "Zapisz" asks before it overwrites what another
    // program wrote there meanwhile.
    fileState_ = fileName.isEmpty() ? FileIdentity{} : fileState;
    FollowFile();
    // The watch asks only about what changes from now on.
    if (!fileName.isEmpty()) watch_->Acknowledge(CurrentIdentity(FileNamePath(fileName)));
}

void TimetableSession::FinishOnClose() {
    if (!writer_) return;
    if (!doc_->Modified()) writer_->DocumentSaved();
    writer_->Flush();
}

void TimetableSession::FollowFile() {
    const QString file = doc_->FileName();
    if (recovery_) {
        if (file.isEmpty())
            recovery_->UnlockDocument();
        else
            recovery_->LockDocument(file);
        if (!lockRetry_) {
            lockRetry_ = new QTimer(this);
            lockRetry_->setInterval(kDocumentLockRetryMs);
            connect(lockRetry_, &QTimer::timeout, this, [this] {
                if (recovery_->RetryDocumentLock() || !recovery_->WaitsForDocumentLock()) lockRetry_->stop();
            });
        }
        if (recovery_->WaitsForDocumentLock())
            lockRetry_->start();
        else
            lockRetry_->stop();
    }
    if (!watch_) {
        watch_ = new FileWatch(this);
        connect(watch_, &FileWatch::ChangedOnDisk, this, [this] { AskAboutChangedFile(); });
        connect(watch_, &FileWatch::Removed, this, [this] { TellRemovedFile(); });
    }
    watch_->Watch(file, fileState_);
}

void TimetableSession::AskAboutChangedFile() {
    // One question at a time; a change that comes while another window asks is looked at again
    // once that is answered.
    if (askingAboutFile_) return;
    askingAboutFile_ = true;
    emit FileChangedOnDisk();
    const QString file = doc_->FileName();
    QString question =
        u"Plik %1 został zmieniony na dysku przez inny program. Wczytać nową wersję?"_s.arg(ShortName(file));
    if (doc_->Modified())
        question +=
            u" Niezapisane zmiany w edytorze zostaną utracone; aby je zachować, odpowiedz „Nie” i zapisz "
            "rozkład pod inną nazwą („Zapisz jako...”)."_s;
    const bool load = questions_.Question(question, u"Potwierdzenie"_s);
    askingAboutFile_ = false;
    if (load) emit ReloadChosen(file);
}

void TimetableSession::TellRemovedFile() {
    const QString file = doc_->FileName();
    // The document is in no file any more: closing must not lose it without a question.
    doc_->History().resetClean();
    questions_.Message(
        u"Plik %1 został usunięty lub przeniesiony przez inny program. Rozkład pozostaje w edytorze; "
        "„Zapisz” utworzy plik na nowo."_s.arg(ShortName(file)));
}

} // namespace roz
